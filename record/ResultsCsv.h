#pragma once

#include "ExamModel.h"

#include <QByteArray>
#include <QString>

// The examination record as CSV: UTF-8, RFC 4180, a header row and one row per statement left.
namespace ResultsCsv {

QByteArray Text(const TExamModel &model);
// Brings text, which holds the header and the first `rows` statements (or nothing), up to every
// statement left. A statement once left never changes, so its row is made only once.
void Append(const TExamModel &model, QByteArray &text, int &rows);

// One field, quoted where needed; text that a spreadsheet would run as a formula is defused.
QString Field(const QString &text);

QString IsoDateTime(const TLocalDateTime &at, bool milliseconds);

} // namespace ResultsCsv
