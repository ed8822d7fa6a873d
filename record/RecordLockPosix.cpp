#include "RecordLock.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A holder removes the file as it lets go: a lock taken on a file that was removed meanwhile holds
// nothing, and is taken again on the file now there.
constexpr int Attempts = 8;

} // namespace

namespace {

constexpr mode_t SharedFolderMode = S_ISGID | S_IRWXU | S_IRWXG;
constexpr mode_t SharedFileMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP;

} // namespace

void TRecordLock::MakeFolder(const QString &path, bool shared)
{
    const QByteArray native = QFile::encodeName(path);
    if (!shared) {
        ::mkdir(native.constData(), S_IRWXU | S_IRWXG | S_IRWXO); // less the umask
        return;
    }
    // Exactly the group's, whatever the umask; one its owner made before without the group's
    // right to write is mended by the owner's next lock.
    struct stat status = {};
    if ((::mkdir(native.constData(), SharedFolderMode) == 0 ||
         (::lstat(native.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
          status.st_uid == ::geteuid() && (status.st_mode & 07777) != SharedFolderMode))) {
        ::chmod(native.constData(), SharedFolderMode);
    }
}

std::intptr_t TRecordLock::Lock(const QString &path, bool shared, int &error, bool &busy)
{
    const QByteArray native = QFile::encodeName(path);
    busy = false;
    error = EAGAIN;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        // Readable by all who may read the folder: a lock is taken on a file open for reading.
        const int fd =
            ::open(native.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                   shared ? SharedFileMode : 0644);
        if (fd < 0) {
            error = errno;
            return NoHandle;
        }
        if (shared) {
            // Refused, and not needed, on another account's file, which has its mode already.
            ::fchmod(fd, SharedFileMode);
        }
        struct stat opened = {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            error = errno != 0 ? errno : EINVAL;
            ::close(fd);
            return NoHandle;
        }
        int locked = 0;
        do {
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            error = errno;
            busy = errno == EWOULDBLOCK;
            ::close(fd);
            return NoHandle;
        }
        struct stat named = {};
        if (::stat(native.constData(), &named) == 0 && named.st_dev == opened.st_dev &&
            named.st_ino == opened.st_ino) {
            error = 0;
            return fd;
        }
        ::close(fd);
    }
    busy = true;
    return NoHandle;
}

void TRecordLock::Unlock(std::intptr_t handle, const QString &path)
{
    ::unlink(QFile::encodeName(path).constData());
    ::close(static_cast<int>(handle));
}
