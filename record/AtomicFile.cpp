#include "AtomicFile.h"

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

bool TAtomicFile::NameTaken(int error)
{
    return error != 0 && Cause(error) == TCause::Exists;
}

bool TAtomicFile::FolderUnusable(int error)
{
    switch (Cause(error)) {
    case TCause::Denied:
    case TCause::ReadOnly:
    case TCause::Missing:
    case TCause::NotAFolder:
        return error != 0;
    default:
        return false;
    }
}

QString TAtomicFile::Reason(int error)
{
    switch (Cause(error)) {
    case TCause::NoSpace:
        return QStringLiteral("на диске нет свободного места");
    case TCause::Quota:
        return QStringLiteral("исчерпана дисковая квота пользователя");
    case TCause::Denied:
        return QStringLiteral("нет прав на запись в эту папку или в этот файл");
    case TCause::ReadOnly:
        return QStringLiteral("диск или папка доступны только для чтения");
    case TCause::Missing:
        return QStringLiteral("папка не найдена: её удалили, переименовали или диск отключён");
    case TCause::Exists:
        return QStringLiteral("файл или папка с таким именем уже есть");
    case TCause::NotAFolder:
        return QStringLiteral("на месте одной из папок пути находится файл");
    case TCause::IsAFolder:
        return QStringLiteral("на месте файла находится папка");
    case TCause::NameTooLong:
        return QStringLiteral("слишком длинное имя файла или папки");
    case TCause::DeviceFault:
        return QStringLiteral("ошибка чтения или записи: диск неисправен или отключён");
    case TCause::Busy:
        return QStringLiteral("файл или папка заняты другой программой");
    case TCause::TooManyFiles:
        return QStringLiteral("открыто слишком много файлов");
    case TCause::NoMemory:
        return QStringLiteral("не хватает памяти");
    case TCause::Unknown:
        break;
    }
    return QStringLiteral("системная ошибка № %1").arg(error);
}

int TAtomicFile::Create(const QString &path, const QByteArray &bytes, TAccess access)
{
    return WriteNew(path, bytes, access, false);
}
