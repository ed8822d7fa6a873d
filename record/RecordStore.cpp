#include "RecordStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Names <base>-2 … tried before giving up; far more than one second of one subject code sees.
constexpr int MaxNames = 1000;

// Anything of that name, a dangling symbolic link included.
bool NameExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Not *.csv: a glob for finished records never picks it up.
const QString PartialSuffix = QStringLiteral(".csv.partial");

} // namespace

TRecordStore::TRecordStore(const QString &folder, const QString &fallback)
    : Chosen(folder), Fallback(fallback)
{
}

QString TRecordStore::FinalName(const QString &stem)
{
    return stem + QStringLiteral(".csv");
}

QString TRecordStore::CopyName(const QString &stem)
{
    return stem + QStringLiteral(".xlsx");
}

QString TRecordStore::PartialName(const QString &stem)
{
    return stem + PartialSuffix;
}

QString TRecordStore::PartialStem(const QString &fileName)
{
    return fileName.endsWith(PartialSuffix) ? fileName.chopped(PartialSuffix.size()) : QString();
}

void TRecordStore::Continue(const QString &path)
{
    const QFileInfo info(path);
    Chosen = info.absolutePath();
    UseFolder(Chosen);
    Base = Stem = PartialStem(info.fileName());
    Taken = true;
}

void TRecordStore::UseFolder(const QString &folder)
{
    Folder = folder;
    Taken = false;
    // Only a folder that exists already and is meant for its group shares the records with it.
    Access = TAtomicFile::SharedWithGroup(folder) ? TAtomicFile::TAccess::GroupReadable
                                                  : TAtomicFile::TAccess::OwnerOnly;
}

TStoreResult TRecordStore::Begin(const QString &base, const QByteArray &bytes)
{
    Base = base;
    UseFolder(Chosen);
    TStoreResult result;
    result.Error = TAtomicFile::MakeFolder(Folder);
    if (result.Error != 0) {
        result.FolderFailed = true;
        result.Path = Folder;
        return result;
    }
    result.Error = TakeName(bytes);
    result.Path = Target(false);
    return result;
}

TStoreResult TRecordStore::Write(const QByteArray &bytes, bool final)
{
    TStoreResult result;
    result.Error = WriteIn(bytes, final);
    if (TAtomicFile::FolderUnusable(result.Error) && !Fallback.isEmpty() && Folder != Fallback) {
        result.LeftFolder = Folder;
        result.LeftError = result.Error;
        UseFolder(Fallback);
        result.Error = WriteIn(bytes, final);
    }
    result.Path = Target(final);
    if (result.Error == 0 && final) {
        QFile::remove(Target(false));
    }
    return result;
}

int TRecordStore::WriteIn(const QByteArray &bytes, bool final)
{
    if (Taken) {
        const int error = TAtomicFile::Replace(Target(final), bytes, Access);
        if (error == 0 || QFileInfo(Folder).isDir()) {
            return error;
        }
        // The folder went away, and the name with it.
        Taken = false;
    }
    if (const int error = TAtomicFile::MakeFolder(Folder)) {
        return error;
    }
    if (const int error = TakeName(bytes)) {
        return error;
    }
    return TAtomicFile::Replace(Target(final), bytes, Access);
}

int TRecordStore::TakeName(const QByteArray &bytes)
{
    const QDir folder(Folder);
    for (int n = 1; n <= MaxNames; ++n) {
        Stem = n == 1 ? Base : Base + QLatin1Char('-') + QString::number(n);
        // A spreadsheet copy left behind when its record was moved away holds the name too.
        if (NameExists(folder.filePath(FinalName(Stem))) ||
            NameExists(folder.filePath(CopyName(Stem)))) {
            continue;
        }
        // The exclusive creation is what takes the name: two stations writing to one folder
        // cannot both get it.
        const QString partial = folder.filePath(PartialName(Stem));
        const int error = TAtomicFile::Create(partial, bytes, Access);
        if (TAtomicFile::NameTaken(error)) {
            continue;
        }
        if (error != 0) {
            return error;
        }
        // Finished by its holder between the look and the creation.
        if (NameExists(folder.filePath(FinalName(Stem)))) {
            QFile::remove(partial);
            continue;
        }
        Taken = true;
        return 0;
    }
    return TAtomicFile::NameTakenError();
}

int TRecordStore::WriteCopy(const QByteArray &bytes)
{
    return TAtomicFile::Replace(CopyPath(), bytes, Access);
}

QString TRecordStore::CopyPath() const
{
    return QDir(Folder).filePath(CopyName(Stem));
}

QString TRecordStore::Target(bool final) const
{
    return QDir(Folder).filePath(final ? FinalName(Stem) : PartialName(Stem));
}
