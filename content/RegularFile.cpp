#include "RegularFile.h"

#include "SystemError.h"

#include <QFileInfo>
#include <algorithm>

namespace RegularFile {

namespace {

QString NotAFile()
{
    return QStringLiteral("это не обычный файл, а канал или устройство: читать из него нельзя");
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

TContents Read(const QString &path, qint64 maxBytes)
{
    TContents contents;
    QFile file;
    contents.Unopened = Open(path, file);
    if (contents.Unopened) {
        return contents;
    }
    if (file.size() > maxBytes) {
        contents.OverSize = file.size();
        return contents;
    }
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        contents.Error = file.error();
    } else if (bytes.size() > maxBytes) {
        contents.OverSize = std::max(file.size(), qint64(bytes.size()));
    } else {
        contents.Bytes = std::move(bytes);
    }
    return contents;
}

} // namespace RegularFile
