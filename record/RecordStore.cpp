#include "RecordStore.h"

#include "RecordName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// Names <base>-2 … tried before giving up; far more than one second of one subject code sees.
constexpr int MaxNames = 1000;

// Anything of that name, a dangling symbolic link included.
bool NameExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

TRecordStore::TRecordStore(const QString &folder, const QString &fallback,
                           const QStringList &copySuffixes)
    : Chosen(folder), Fallback(fallback), CopySuffixes(copySuffixes)
{
}

void TRecordStore::Continue(const QString &path, TRecordLock lock)
{
    const QFileInfo info(path);
    Chosen = info.absolutePath();
    UseFolder(Chosen);
    Base = Stem = RecordName::PartialStem(info.fileName());
    Taken = true;
    Locks.push_back(std::move(lock));
}

void TRecordStore::Release()
{
    Locks.clear();
}

bool TRecordStore::Leaves(int error)
{
    using SystemError::TCause;
    const TCause cause = SystemError::Cause(error);
    return TAtomicFile::FolderUnusable(error) || cause == TCause::NoSpace || cause == TCause::Quota;
}

QString TRecordStore::MovedName(const QString &stem)
{
    return stem + QStringLiteral(".csv.moved");
}

QString TRecordStore::MovedNoteName(const QString &stem)
{
    return stem + QStringLiteral(".moved.txt");
}

bool TRecordStore::Retire(const QString &stale, const QString &current)
{
    const QFileInfo info(stale);
    const QString stem = RecordName::PartialStem(info.fileName());
    const QDir folder = info.dir();
    // A rename needs no room on the disk: it works on a full one, and the note may then fail.
    if (info.exists() && !QFile::rename(stale, folder.filePath(MovedName(stem)))) {
        return false;
    }
    return NoteMoved(folder.filePath(MovedName(stem)), current);
}

bool TRecordStore::NoteMoved(const QString &moved, const QString &current)
{
    const QFileInfo info(moved);
    const QString stem = info.fileName().chopped(MovedName(QString()).size());
    const QString note = info.dir().filePath(MovedNoteName(stem));
    if (!info.exists() || QFileInfo::exists(note)) {
        return true;
    }
    return TAtomicFile::Replace(
               note, (QDir::toNativeSeparators(current) +
                      QStringLiteral("\r\nЗапись этого обследования продолжена в файле, путь к "
                                     "которому в первой строке; файл %1 рядом — то, что осталось "
                                     "в этой папке до переноса.\r\n")
                          .arg(info.fileName()))
                         .toUtf8()) == 0;
}

void TRecordStore::RetireStale(bool final)
{
    if (!Stale.isEmpty() && Retire(Stale, Target(final))) {
        Stale.clear();
    }
}

void TRecordStore::UseFolder(const QString &folder)
{
    Folder = folder;
    Taken = false;
    Access = TAtomicFile::AccessIn(folder);
}

TStoreResult TRecordStore::Begin(const QString &base, const QByteArray &bytes)
{
    Base = base;
    UseFolder(Chosen);
    TStoreResult result;
    result.Path = Folder;
    if (const int error = TAtomicFile::MakeFolder(Folder)) {
        result.Failure = SystemError::Failure(error, Folder);
        result.FolderFailed = true;
        return result;
    }
    const int error = TakeName(bytes);
    result.Path = Target(false);
    if (error != 0) {
        result.Failure = SystemError::Failure(error, result.Path);
    }
    return result;
}

TStoreResult TRecordStore::Write(const QByteArray &bytes, bool final)
{
    TStoreResult result;
    int error = WriteIn(bytes, final);
    if (Leaves(error) && !Fallback.isEmpty() && Folder != Fallback) {
        const QString left = Folder;
        const QString leftStem = Stem;
        const bool leftTaken = Taken;
        const QString stale = Target(false);
        UseFolder(Fallback);
        const int moved = WriteIn(bytes, final);
        if (moved == 0 || TAtomicFile::FolderUnusable(error)) {
            // Where it cannot go back, the fallback's own failure is the one to tell.
            result.Left = SystemError::Failure(error, left);
            Stale = stale;
            error = moved;
        } else {
            // A full disk with nowhere else to go: the record stays, and space freed there later
            // lets it go on where it was.
            if (Taken) {
                QFile::remove(Target(false));
            }
            UseFolder(left);
            Stem = leftStem;
            Taken = leftTaken;
        }
    }
    result.Path = Target(final);
    if (error != 0) {
        result.Failure = SystemError::Failure(error, result.Path);
    }
    if (error == 0 && final) {
        QFile::remove(Target(false));
    }
    if (error == 0) {
        RetireStale(final);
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
        // A copy left behind when its record was moved away holds the name too.
        if (NameExists(folder.filePath(RecordName::Final(Stem))) ||
            std::any_of(CopySuffixes.begin(), CopySuffixes.end(), [&](const QString &suffix) {
                return NameExists(folder.filePath(Stem + suffix));
            })) {
            continue;
        }
        // The exclusive creation is what takes the name: two stations writing to one folder
        // cannot both get it.
        const QString partial = folder.filePath(RecordName::Partial(Stem));
        const int error = TAtomicFile::Create(partial, bytes, Access);
        if (TAtomicFile::NameTaken(error)) {
            continue;
        }
        if (error != 0) {
            return error;
        }
        // Finished by its holder between the look and the creation.
        if (NameExists(folder.filePath(RecordName::Final(Stem)))) {
            QFile::remove(partial);
            continue;
        }
        Taken = true;
        // Held from the start, so that no other program takes it up while this one writes it.
        Locks.push_back(TRecordLock::Take(Folder, Stem));
        return 0;
    }
    return TAtomicFile::NameTakenError();
}

QString TRecordStore::CopyPath(const QString &suffix) const
{
    return QDir(Folder).filePath(Stem + suffix);
}

QString TRecordStore::Target(bool final) const
{
    return QDir(Folder).filePath(final ? RecordName::Final(Stem) : RecordName::Partial(Stem));
}
