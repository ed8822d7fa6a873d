#include "RecordLock.h"

#include "AtomicFile.h"

#include <QDir>
#include <utility>

TRecordLock::~TRecordLock()
{
    Release();
}

TRecordLock::TRecordLock(TRecordLock &&other) noexcept
    : Handle(std::exchange(other.Handle, NoHandle)), Folder(std::move(other.Folder)),
      Path(std::move(other.Path)), Failure(std::move(other.Failure)), Busy(other.Busy)
{
}

TRecordLock &TRecordLock::operator=(TRecordLock &&other) noexcept
{
    if (this != &other) {
        Release();
        Handle = std::exchange(other.Handle, NoHandle);
        Folder = std::move(other.Folder);
        Path = std::move(other.Path);
        Failure = std::move(other.Failure);
        Busy = other.Busy;
    }
    return *this;
}

namespace {

// A folder of its own, so that a glob of the results folder's files never meets a lock; removed
// by the last holder to let go.
const QString LockFolder = QStringLiteral(".tirvane-locks");
// The lock folder removed by one holder just as another makes its lock there.
constexpr int Attempts = 3;

} // namespace

QString TRecordLock::FileName(const QString &stem)
{
    return LockFolder + QLatin1Char('/') + stem + QStringLiteral(".lock");
}

TRecordLock TRecordLock::Take(const QString &folder, const QString &stem)
{
    TRecordLock lock;
    lock.Folder = folder;
    lock.Path = QDir(folder).filePath(FileName(stem));
    const bool shared = TAtomicFile::SharedWithGroup(folder);
    int error = 0;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        // Made as the folder's other contents are, for the other stations' programs too; never
        // the results folder itself.
        MakeFolder(QDir(folder).filePath(LockFolder), shared);
        lock.Handle = Lock(lock.Path, shared, error, lock.Busy);
        if (SystemError::Cause(error) != SystemError::TCause::Missing) {
            break;
        }
    }
    if (error != 0) {
        lock.Failure = SystemError::Failure(error, lock.Path);
    }
    return lock;
}

bool TRecordLock::HeldElsewhere() const
{
    return !Held() && Busy;
}

void TRecordLock::Release()
{
    if (Held()) {
        Unlock(std::exchange(Handle, NoHandle), Path);
        QDir(Folder).rmdir(LockFolder);
    }
}
