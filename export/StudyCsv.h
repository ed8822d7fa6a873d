#pragma once

#include "StudyTable.h"

#include <QByteArray>

// The study's table as the record's CSV is written: UTF-8, RFC 4180, CRLF, the same forms of
// times and numbers, and text that a spreadsheet would run guarded by an apostrophe.
namespace StudyCsv {

QByteArray Bytes(const TStudyTable &table);
// One cell as the CSV writes it.
QString Field(const TStudyTable::TCell &cell, TStudyTable::TKind kind);

} // namespace StudyCsv
