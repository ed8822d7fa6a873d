#include "RegularFile.h"

#include "SystemError.h"

#include <QFileInfo>

namespace RegularFile {

namespace {

QString NotAFile()
{
    return QStringLiteral("это не обычный файл, а канал или устройство: читать из него нельзя");
}

// A cap in whole megabytes when it is one ("16 МБ"), else in kilobytes ("64 КБ").
QString Size(qint64 bytes)
{
    constexpr qint64 Megabyte = 1 << 20;
    return bytes % Megabyte == 0 ? QStringLiteral("%1 МБ").arg(bytes / Megabyte)
                                 : QStringLiteral("%1 КБ").arg(bytes / 1024);
}

} // namespace

// The type is checked before the open, for a message that names the problem, and again on what
// was opened: a file may be swapped for a FIFO in between.
std::optional<TFailure> Open(const QString &path, QFile &file)
{
    const QFileInfo info(path);
    const auto refused = [&path](const QString &why, int code = 0) {
        return std::optional<TFailure>(TFailure{why, 0, code, path});
    };
    if (!info.exists()) {
        return refused(info.isSymLink()
                           ? QStringLiteral("символическая ссылка ведёт в никуда: файла, на "
                                            "который она указывает, нет")
                           : QStringLiteral("файл не найден"));
    }
    if (info.isDir()) {
        return refused(QStringLiteral("это папка, а нужен файл"));
    }
    if (!info.isFile()) {
        return refused(NotAFile());
    }
    if (!info.isReadable()) {
        return refused(QStringLiteral("нет прав на чтение файла"));
    }
    const int error = OpenChecked(path, file);
    if (error < 0) {
        return refused(NotAFile());
    }
    if (error > 0) {
        return refused(QStringLiteral("файл не удаётся открыть: ") + SystemError::Reason(error),
                       error);
    }
    return std::nullopt;
}

TOutcome<QByteArray> Read(const QString &path, qint64 maxBytes, const QString &what)
{
    QFile file;
    if (std::optional<TFailure> unopened = Open(path, file)) {
        return std::move(*unopened);
    }
    const auto tooLarge = [&] {
        return TFailure{QStringLiteral("файл больше %1: это не %2").arg(Size(maxBytes), what), 0, 0,
                        path};
    };
    if (file.size() > maxBytes) {
        return tooLarge();
    }
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        return TFailure{QStringLiteral("файл не удаётся прочитать: ") +
                            SystemError::Reason(file.error()),
                        0, 0, path};
    }
    if (bytes.size() > maxBytes) {
        return tooLarge();
    }
    return bytes;
}

} // namespace RegularFile
