#pragma once

#include "Failure.h"
#include "Study.h"
#include "StudyTable.h"

#include <QByteArray>
#include <QString>

// The study's table as a workbook: a `study` sheet of typed cells (numbers, dates, text that
// never runs as a formula, codes kept as text) and a `records` sheet listing every input file,
// taken or skipped and why.
namespace StudyXlsx {

// The workbook's bytes, or why it could not be made.
TOutcome<QByteArray> Bytes(const TStudyTable &table, const std::vector<TStudy::TOutcome> &outcomes);

} // namespace StudyXlsx
