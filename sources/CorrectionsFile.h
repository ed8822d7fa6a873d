#pragma once

#include "CorrectionsCsv.h"

#include <QString>
#include <vector>

// The corrections of a record kept in a folder: <stem>.corrections.csv beside it, however far the
// record itself has got (<stem>.csv.partial or <stem>.csv).
namespace CorrectionsFile {

QString PathFor(const QString &recordPath);

struct TLoaded
{
    std::vector<CorrectionsCsv::TCorrection> Corrections;
    // "FILE, строка N: what is wrong" when the file cannot be used; empty otherwise.
    QString Fault;
};
TLoaded Load(const QString &recordPath);

// The operating system's account of whoever runs the program.
QString Account();

// Adds correction to those of the record at path, whose subject as recorded is model: the file
// is rewritten whole by the atomic route, one writer at a time. Refused when the file kept is
// damaged, when the old value is not what the field holds after the corrections made so far, when
// the new value is no value of the field or the same, and without a reason. Why, or empty.
QString Append(const QString &recordPath, const TExamModel &recorded,
               const CorrectionsCsv::TCorrection &correction);

} // namespace CorrectionsFile
