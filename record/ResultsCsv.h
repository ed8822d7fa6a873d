#pragma once

#include "ExamModel.h"

#include <QByteArray>
#include <QString>

// The examination record as CSV: UTF-8, RFC 4180, a header row and one row per statement left.
namespace ResultsCsv {

QByteArray Text(const TExamModel &model);

// One field, quoted where needed; text that a spreadsheet would run as a formula is defused.
QString Field(const QString &text);

QString IsoDateTime(const TLocalDateTime &at, bool milliseconds);

} // namespace ResultsCsv
