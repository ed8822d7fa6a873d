/*
 * Turns an errno value into the platform-free TCause, so that wording a failure needs no knowledge
 * of POSIX codes. One switch does it, without state; a code that has no label, 0 included, comes
 * out as Unknown.
 */
#include "SystemError.h"

#include <cerrno>

namespace SystemError {

TCause Cause(int code)
{
    switch (code) {
    case ENOSPC:
        return TCause::NoSpace;
    case EDQUOT:
        return TCause::Quota;
    case EACCES:
    case EPERM:
        return TCause::Denied;
    case EROFS:
        return TCause::ReadOnly;
    case ENOENT:
        return TCause::Missing;
    case EEXIST:
        return TCause::Exists;
    case ENOTDIR:
        return TCause::NotAFolder;
    case EISDIR:
        return TCause::IsAFolder;
    case ENAMETOOLONG:
        return TCause::NameTooLong;
    case EFBIG:
        return TCause::FileTooLarge;
    case EIO:
    case ENXIO:
    case ENODEV:
    case ESTALE:
        return TCause::DeviceFault;
    case EBUSY:
    case ETXTBSY:
    // EAGAIN has this same value on Linux, so a second label for it would not compile there.
    case EWOULDBLOCK:
        return TCause::Busy;
    case EMFILE:
    case ENFILE:
        return TCause::TooManyFiles;
    case ENOMEM:
        return TCause::NoMemory;
    case ELOOP:
        return TCause::Loop;
    default:
        return TCause::Unknown;
    }
}

} // namespace SystemError
