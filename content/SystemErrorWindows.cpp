/*
 * Turns a GetLastError() value into the same TCause that the POSIX side gives for errno, so a
 * caller can word a failure without asking which system it runs on. The switch keeps no state, and
 * none of its codes gives IsAFolder or NotAFile.
 */
#include "SystemError.h"

#include <windows.h>

namespace SystemError {

namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which mingw's headers lack.
constexpr DWORD DiskQuotaExceeded = 1295;

} // namespace

TCause Cause(int code)
{
    // The shared signature carries an int, while GetLastError() gives an unsigned DWORD; the cast
    // restores that type for the labels.
    switch (static_cast<DWORD>(code)) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return TCause::NoSpace;
    case DiskQuotaExceeded:
    case ERROR_NOT_ENOUGH_QUOTA:
        return TCause::Quota;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
        return TCause::Denied;
    case ERROR_WRITE_PROTECT:
        return TCause::ReadOnly;
    case ERROR_FILE_NOT_FOUND:
    // A missing folder on the way, an unreachable server or an absent drive also means that
    // nothing is found at the path.
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_NETNAME_DELETED:
    case ERROR_INVALID_DRIVE:
        return TCause::Missing;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return TCause::Exists;
    case ERROR_DIRECTORY:
        return TCause::NotAFolder;
    case ERROR_FILENAME_EXCED_RANGE:
        return TCause::NameTooLong;
    case ERROR_FILE_TOO_LARGE:
        return TCause::FileTooLarge;
    case ERROR_WRITE_FAULT:
    case ERROR_CRC:
    case ERROR_IO_DEVICE:
    case ERROR_NOT_READY:
    case ERROR_GEN_FAILURE:
        return TCause::DeviceFault;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return TCause::Busy;
    case ERROR_TOO_MANY_OPEN_FILES:
        return TCause::TooManyFiles;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return TCause::NoMemory;
    case ERROR_CANT_RESOLVE_FILENAME:
        return TCause::Loop;
    default:
        return TCause::Unknown;
    }
}

} // namespace SystemError
