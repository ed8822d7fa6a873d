#include "AtomicFile.h"

#include "SystemError.h"

#include <QRandomGenerator>

namespace {

// Names taken by chance by another writer in the same folder; more than a few means something
// else keeps making them.
constexpr int TempNameAttempts = 16;

// Beside the file, so the rename stays inside one file system; a name no glob of the record's
// own kind (*.csv, *.xlsx) matches.
QString TempName(const QString &path)
{
    return path + QLatin1Char('.') + QString::number(QRandomGenerator::global()->generate64(), 36) +
           QStringLiteral(".tmp");
}

} // namespace

int TAtomicFile::Replace(const QString &path, const QByteArray &bytes, TAccess access)
{
    int error = 0;
    for (int attempt = 0; attempt < TempNameAttempts; ++attempt) {
        const QString temp = TempName(path);
        error = WriteNew(temp, bytes, access, true);
        if (NameTaken(error)) {
            continue;
        }
        if (error != 0) {
            return error;
        }
        error = Rename(temp, path);
        if (error != 0) {
            // Gone already when the rename itself went through.
            Remove(temp);
        }
        return error;
    }
    return error;
}

std::optional<TFailure> TAtomicFile::Write(const QString &path, const QByteArray &bytes,
                                           TAccess access)
{
    if (const int error = Replace(path, bytes, access)) {
        return SystemError::Failure(error, path);
    }
    return std::nullopt;
}

TAtomicFile::TAccess TAtomicFile::AccessIn(const QString &folder)
{
    return SharedWithGroup(folder) ? TAccess::GroupReadable : TAccess::OwnerOnly;
}

bool TAtomicFile::NameTaken(int error)
{
    return error != 0 && SystemError::Cause(error) == SystemError::TCause::Exists;
}

bool TAtomicFile::FolderUnusable(int error)
{
    using SystemError::TCause;
    switch (SystemError::Cause(error)) {
    case TCause::Denied:
    case TCause::ReadOnly:
    case TCause::Missing:
    case TCause::NotAFolder:
        return error != 0;
    default:
        return false;
    }
}

int TAtomicFile::Create(const QString &path, const QByteArray &bytes, TAccess access)
{
    return WriteNew(path, bytes, access, false);
}
