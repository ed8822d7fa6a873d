#pragma once

#include "CorrectionsCsv.h"

#include <QString>
#include <optional>
#include <vector>

// The corrections of a record kept in a folder: <stem>.corrections.csv beside it, however far the
// record itself has got (<stem>.csv.partial or <stem>.csv).
namespace CorrectionsFile {

QString PathFor(const QString &recordPath);

// The corrections kept for the record at recordPath, none when there is no file; when the file
// cannot be used, why: "FILE, строка N: what is wrong".
TOutcome<std::vector<CorrectionsCsv::TCorrection>> Load(const QString &recordPath);

// The operating system's account of whoever runs the program.
QString Account();

// Adds correction to those of the record at path, whose subject as recorded is model: the file
// is rewritten whole by the atomic route, one writer at a time. Refused when the file kept is
// damaged, when the old value is not what the field holds after the corrections made so far, when
// the new value is no value of the field or the same, and without a reason. Why not, or nothing
// when it is written.
std::optional<TFailure> Append(const QString &recordPath, const TExamModel &recorded,
                               const CorrectionsCsv::TCorrection &correction);

} // namespace CorrectionsFile
