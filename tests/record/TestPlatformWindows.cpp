/*
 * Answers the same requests on Windows, where most have no counterpart: the false and null results
 * make the tests that depend on them skip. Only the error codes are real, given as Win32 values
 * and not errno ones, so expected errors must come from here and not from <cerrno>.
 */
#include "TestPlatform.h"

#include <windows.h>

namespace TestPlatform {

bool PosixFiles()
{
    return false;
}

int Mode(const QString & /*path*/)
{
    return 0;
}

bool SetMode(const QString & /*path*/, int /*mode*/)
{
    return false;
}

bool MakeFifo(const QString & /*path*/)
{
    return false;
}

int SetUmask(int /*mask*/)
{
    return 0;
}

int Code(SystemError::TCause cause)
{
    using SystemError::TCause;
    switch (cause) {
    case TCause::NoSpace:
        return ERROR_DISK_FULL;
    case TCause::Quota:
        return ERROR_NOT_ENOUGH_QUOTA;
    case TCause::Denied:
        return ERROR_ACCESS_DENIED;
    case TCause::ReadOnly:
        return ERROR_WRITE_PROTECT;
    case TCause::NotAFolder:
        return ERROR_DIRECTORY;
    case TCause::Busy:
        return ERROR_SHARING_VIOLATION;
    default:
        return 0;
    }
}

int NotPermitted()
{
    return ERROR_PRIVILEGE_NOT_HELD;
}

bool LimitFileSize(long long /*bytes*/)
{
    return false;
}

void *FaultHook()
{
    return nullptr;
}

} // namespace TestPlatform
