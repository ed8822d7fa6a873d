/*
 * Words errors in Russian for the operator, from either of two sources: a system error code, first
 * sorted into a cause, or the error state of a Qt file. The phrases have no capital and no full
 * stop, so callers can put them after a text of their own and a colon. What has no phrase of its
 * own is told by its number, so it can still be looked up.
 */
#include "SystemError.h"

namespace SystemError {

QString Reason(int code)
{
    // The code goes along with its cause because the wording for an unknown cause prints it.
    return Reason(Cause(code), code);
}

TFailure Failure(int code, const QString &path)
{
    // The 0 is the line: a system error concerns the file or folder as a whole. The code is kept
    // beside the words so that a caller can still tell errors apart.
    return {Reason(code), 0, code, path};
}

QString Reason(TCause cause, int code)
{
    // With no default, a compiler that checks switches over enums can point out a cause added
    // without a phrase.
    switch (cause) {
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
    case TCause::FileTooLarge:
        return QStringLiteral("файл больше, чем допускают диск или ограничения системы");
    case TCause::DeviceFault:
        return QStringLiteral("ошибка чтения или записи: диск неисправен или отключён");
    case TCause::Busy:
        return QStringLiteral("файл или папка заняты другой программой");
    case TCause::TooManyFiles:
        return QStringLiteral("открыто слишком много файлов");
    case TCause::NoMemory:
        return QStringLiteral("не хватает памяти");
    case TCause::Loop:
        return QStringLiteral("символические ссылки в пути ведут по кругу");
    case TCause::NotAFile:
        return QStringLiteral("это не обычный файл, а канал или устройство");
    case TCause::Unknown:
        break;
    }
    return QStringLiteral("системная ошибка № %1").arg(code);
}

// Chosen by argument type: a FileError comes here, a plain int goes to the system codes. The two
// numberings are unrelated, so a FileError cast to int before the call would get the wrong words.
QString Reason(QFileDevice::FileError error)
{
    switch (error) {
    case QFileDevice::NoError:
        // No error gives an empty string, so a caller should test for NoError before building a
        // message around it.
        return {};
    case QFileDevice::ReadError:
        return QStringLiteral("ошибка чтения: диск неисправен или отключён");
    case QFileDevice::WriteError:
        return QStringLiteral("ошибка записи: на диске нет места или он неисправен");
    case QFileDevice::OpenError:
        return QStringLiteral("файл не удаётся открыть: его нет или нет прав на него");
    case QFileDevice::PermissionsError:
        return QStringLiteral("нет прав на этот файл");
    case QFileDevice::ResourceError:
        return QStringLiteral("не хватает памяти или места на диске");
    case QFileDevice::RemoveError:
        return QStringLiteral("файл не удаётся удалить");
    case QFileDevice::RenameError:
        return QStringLiteral("файл не удаётся переименовать");
    case QFileDevice::CopyError:
        return QStringLiteral("файл не удаётся скопировать");
    case QFileDevice::ResizeError:
        return QStringLiteral("размер файла не удаётся изменить");
    case QFileDevice::PositionError:
        return QStringLiteral("в файле не удаётся перейти к нужному месту");
    case QFileDevice::TimeOutError:
        return QStringLiteral("файл не ответил вовремя");
    // These say nothing an operator could act on, so they fall through to the numbered message:
    // AbortError reads "(код 6)".
    case QFileDevice::AbortError:
    case QFileDevice::FatalError:
    case QFileDevice::UnspecifiedError:
        break;
    }
    return QStringLiteral("сбой при работе с файлом (код %1)").arg(int(error));
}

} // namespace SystemError
