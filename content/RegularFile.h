#pragma once

#include <QFile>
#include <QString>
#include <string>

// Files read by name from outside the program (a statements file, a record): only a regular file is
// opened, never a pipe, a device or a socket, and opening one never waits.
namespace RegularFile {

// Opens path for reading into file; returns why it cannot be, in Russian words without a capital
// or a full stop ("файл не найден"), or nothing when file is open.
std::string Open(const QString &path, QFile &file);

// The platform's part: opens a path checked as a regular file without waiting on what may have
// taken its place, and checks again what was opened. Returns the code of a system error (see
// SystemError), -1 when what was opened is no regular file.
int OpenChecked(const QString &path, QFile &file);

} // namespace RegularFile
