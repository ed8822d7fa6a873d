#pragma once

#include "Failure.h"
#include "Resource.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <string>

// What a file a person wrote for the program (a statements file, a scale key) goes through before
// it is parsed: read only when it is a regular file no larger than its cap, then split into lines
// that are checked for UTF-8 one by one.
namespace TextFile {

// The bytes of the file at path, as RegularFile::Read reads them, kind naming what it is
// ("файл утверждений"); why not as a sentence of its own, as the file's other faults are.
TOutcome<QByteArray> ReadRegular(const QString &path, qint64 maxBytes, const QString &kind);

// The lines of bytes without their line ends (LF or CRLF) and without a leading byte-order mark.
QList<QByteArray> SplitLines(const QByteArray &bytes);

// Decodes one UTF-8 line into code points; false when the bytes are not valid UTF-8.
bool DecodeUtf8(const QByteArray &line, std::u32string &decoded);

} // namespace TextFile
