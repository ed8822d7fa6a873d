#pragma once

#include "ExamModel.h"
#include "Provenance.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The examination record as CSV: UTF-8, RFC 4180, a header row and one row per statement left.
namespace ResultsCsv {

// The header's column names, in order.
const QStringList &Columns();

QByteArray Text(const TExamModel &model, const TProvenance &provenance);
// Brings text, which holds the header and the first `rows` statements (or nothing), up to every
// statement left. A statement once left never changes, so its row is made only once.
void Append(const TExamModel &model, const TProvenance &provenance, QByteArray &text, int &rows);

// One field, quoted where needed. Text that a spreadsheet would run as a formula, and text that
// begins with an apostrophe, gets a leading apostrophe: removing exactly one leading apostrophe
// from a field that has one gives the text back.
QString Field(const QString &text);

// The forms the record's columns take, shared with its other formats.
QString IsoDate(const TDate &date);
QString IsoDateTime(const TLocalDateTime &at, bool milliseconds);
QString UtcOffset(int minutes);
QString Sex(std::int8_t sex);

} // namespace ResultsCsv
