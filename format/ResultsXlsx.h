#pragma once

#include "ExamModel.h"
#include "Failure.h"
#include "Provenance.h"

#include <QByteArray>
#include <QString>

// The finished record as a spreadsheet, for people who open it in Excel, LibreOffice or
// Gnumeric: a sheet of answers with the CSV's columns as typed cells (numbers, dates, text that
// never runs as a formula) and a sheet with the examination's details.
namespace ResultsXlsx {

// The workbook's bytes, or why it could not be made.
TOutcome<QByteArray> Bytes(const TExamModel &model, const TProvenance &provenance);

} // namespace ResultsXlsx
