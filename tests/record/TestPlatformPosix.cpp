/*
 * Carries out the file tests' platform requests with direct POSIX calls, turning each result into
 * a plain value or a bool. The umask, the file size limit and the ignored signal belong to the
 * whole process, so a test that changes the first two has to put them back.
 */
#include "TestPlatform.h"

#include <QFile>
#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace TestPlatform {

bool PosixFiles()
{
    return true;
}

int Mode(const QString &path)
{
    struct stat status = {};
    // The mask drops the file type and keeps the set-ID and sticky bits along with the
    // permissions.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

bool SetMode(const QString &path, int mode)
{
    return ::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)) == 0;
}

bool MakeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

int SetUmask(int mask)
{
    return static_cast<int>(::umask(static_cast<mode_t>(mask)));
}

int Code(SystemError::TCause cause)
{
    using SystemError::TCause;
    switch (cause) {
    case TCause::NoSpace:
        return ENOSPC;
    case TCause::Quota:
        return EDQUOT;
    case TCause::Denied:
        return EACCES;
    case TCause::ReadOnly:
        return EROFS;
    case TCause::NotAFolder:
        return ENOTDIR;
    case TCause::Busy:
        return EBUSY;
    default:
        return 0;
    }
}

int NotPermitted()
{
    return EPERM;
}

bool LimitFileSize(long long bytes)
{
    // A write past the limit fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) {
        return false;
    }
    // Only the soft limit moves; the hard one stays, so a later call with -1 can raise it again.
    limit.rlim_cur = bytes < 0 ? limit.rlim_max : static_cast<rlim_t>(bytes);
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

void *FaultHook()
{
    return dlsym(RTLD_DEFAULT, "tirvane_fault_writes");
}

} // namespace TestPlatform
