#include "RegularFile.h"

#include "SystemError.h"

#include <QFileInfo>
#include <algorithm>

namespace RegularFile {

namespace {

const char *const NotAFile = "это не обычный файл, а канал или устройство: читать из него нельзя";

} // namespace

// The type is checked before the open, for a message that names the problem, and again on what
// was opened: a file may be swapped for a FIFO in between.
std::string Open(const QString &path, QFile &file)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        return info.isSymLink() ? "символическая ссылка ведёт в никуда: файла, на который она "
                                  "указывает, нет"
                                : "файл не найден";
    }
    if (info.isDir()) {
        return "это папка, а нужен файл";
    }
    if (!info.isFile()) {
        return NotAFile;
    }
    if (!info.isReadable()) {
        return "нет прав на чтение файла";
    }
    const int error = OpenChecked(path, file);
    if (error < 0) {
        return NotAFile;
    }
    if (error > 0) {
        return "файл не удаётся открыть: " + SystemError::Reason(error).toStdString();
    }
    return {};
}

TContents Read(const QString &path, qint64 maxBytes)
{
    TContents contents;
    QFile file;
    contents.Unopened = Open(path, file);
    if (!contents.Unopened.empty()) {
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
