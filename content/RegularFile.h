#pragma once

#include "Failure.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

// Files read by name from outside the program (a statements file, a record): only a regular file is
// opened, never a pipe, a device or a socket, and opening one never waits.
namespace RegularFile {

// Opens path for reading into file; returns why it cannot be, in Russian words without a capital
// or a full stop ("файл не найден"), or nothing when file is open.
std::optional<TFailure> Open(const QString &path, QFile &file);

// Opens path as Open does and reads it whole when it holds at most maxBytes; a larger file is not
// read, nor more than one byte past the cap of a file that grows meanwhile. Every failure is
// worded here, one larger than the cap as not being `what` ("файл настроек").
TOutcome<QByteArray> Read(const QString &path, qint64 maxBytes, const QString &what);

// The platform's part: opens a path checked as a regular file without waiting on what may have
// taken its place, and checks again what was opened. Returns the code of a system error (see
// SystemError), -1 when what was opened is no regular file.
int OpenChecked(const QString &path, QFile &file);

} // namespace RegularFile
