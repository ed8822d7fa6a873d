#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t OwnerOnlyMode = S_IRUSR | S_IWUSR;
constexpr mode_t GroupReadableMode = OwnerOnlyMode | S_IRGRP;
constexpr mode_t OwnerFolderMode = S_IRWXU;
constexpr mode_t NewParentMode = S_IRWXU | S_IRWXG | S_IRWXO; // less the umask
// One call writes at most this much; the loop goes on with the rest.
constexpr size_t MaxWriteChunk = 1 << 30;

QByteArray Native(const QString &path)
{
    return QFile::encodeName(path);
}

int WriteAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    size_t left = static_cast<size_t>(bytes.size());
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left < MaxWriteChunk ? left : MaxWriteChunk);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (written == 0) {
            // No progress and no reason given: the device took nothing.
            return EIO;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return 0;
}

int Sync(int fd)
{
    while (::fsync(fd) != 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

// Makes a rename in the folder durable.
int SyncFolder(const QString &folder)
{
    const int fd = ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    int error = Sync(fd);
    // A file system that cannot flush a folder has nothing more to make durable.
    if (error == EINVAL) {
        error = 0;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

// Makes folder, exactly its owner's when it is the one asked for, and the missing folders above it
// with the usual mode less the umask.
int MakeFolderIn(const QString &folder, bool asked)
{
    const QByteArray native = Native(folder);
    struct stat status = {};
    if (::stat(native.constData(), &status) == 0) {
        return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
    }
    if (errno != ENOENT) {
        return errno;
    }
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent != folder) {
        if (const int error = MakeFolderIn(parent, false)) {
            return error;
        }
    }
    if (::mkdir(native.constData(), asked ? OwnerFolderMode : NewParentMode) != 0) {
        // Made meanwhile by someone else: a folder is all that is wanted.
        const int error = errno;
        const bool folderNow = ::stat(native.constData(), &status) == 0 && S_ISDIR(status.st_mode);
        return error == EEXIST && folderNow ? 0 : error;
    }
    if (asked && ::chmod(native.constData(), OwnerFolderMode) != 0) {
        return errno;
    }
    // The new folder's own name is on the disk only once the folder above it is flushed.
    return SyncFolder(parent);
}

} // namespace

int TAtomicFile::WriteNew(const QString &path, const QByteArray &bytes, TAccess access, bool flush)
{
    const mode_t mode = access == TAccess::GroupReadable ? GroupReadableMode : OwnerOnlyMode;
    const QByteArray native = Native(path);
    // O_EXCL refuses any existing name, a symbolic link included, and never follows one.
    int fd = -1;
    do {
        fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return errno;
    }
    // Exactly the mode asked for, whatever the umask.
    int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
    if (error == 0) {
        error = WriteAll(fd, bytes);
    }
    if (error == 0 && flush) {
        error = Sync(fd);
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        // Ours alone: it was made exclusively above.
        ::unlink(native.constData());
    }
    return error;
}

int TAtomicFile::Rename(const QString &from, const QString &to)
{
    if (::rename(Native(from).constData(), Native(to).constData()) != 0) {
        return errno;
    }
    return SyncFolder(QFileInfo(to).absolutePath());
}

void TAtomicFile::Remove(const QString &path)
{
    ::unlink(Native(path).constData());
}

int TAtomicFile::MakeFolder(const QString &path)
{
    return MakeFolderIn(QDir::cleanPath(QFileInfo(path).absoluteFilePath()), true);
}

bool TAtomicFile::SharedWithGroup(const QString &folder)
{
    struct stat status = {};
    return ::stat(Native(folder).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           (status.st_mode & S_ISGID) != 0;
}

int TAtomicFile::NameTakenError()
{
    return EEXIST;
}
