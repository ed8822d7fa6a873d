#pragma once

#include "Failure.h"
#include "StudyTable.h"

#include <QByteArray>
#include <QString>

// The study's table as an SPSS system file, written with ReadStat: UTF-8 text, each variable
// labelled (an answer with its statement's text), "Да"/"Нет" and the sexes as value labels,
// measurement levels set, dates and times as SPSS dates.
namespace StudySav {

// The format's limit for a variable label, in bytes.
constexpr qsizetype MaxLabelBytes = 255;
// text in UTF-8, cut to at most bytes at a character boundary.
QByteArray Cut(const QString &text, qsizetype bytes);

// The file's bytes, or why it could not be made.
TOutcome<QByteArray> Bytes(const TStudyTable &table);

} // namespace StudySav
