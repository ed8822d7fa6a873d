#pragma once

#include "ExamModel.h"
#include "Failure.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// What the operator typed wrong at registration, put right afterwards: one row per correction in
// <stem>.corrections.csv beside the record, which itself is never changed. UTF-8, RFC 4180, CRLF,
// the record's guard against formulas; the header names the columns.
namespace CorrectionsCsv {

enum class TField
{
    Sex,
    BirthDate,
    Code,
    Name,
};

struct TCorrection
{
    QString Account; // the system account that made it
    QString At;      // UTC, as 2027-01-02T14:05:09Z
    TField Field = TField::Sex;
    // As the record writes them: "male", "female" or "" for the sex, YYYY-MM-DD or "" for the date.
    QString Old;
    QString New;
    QString Reason;
    int Line = 0; // where it was read, 0 for one not yet written
};

// The field's name in the file and as the psychologist reads it.
QString FieldName(TField field);
QString FieldShown(TField field);
std::optional<TField> FieldNamed(const QString &name);

// The field's value in model as a correction writes it.
QString Value(TField field, const TExamModel &model);
// Why value cannot be the field's new value; empty when it can.
QString Invalid(TField field, const QString &value);

QByteArray Header();
QByteArray Row(const TCorrection &correction);

struct TRead
{
    std::vector<TCorrection> Corrections;
    TFailures Faults; // each with its line; the corrections are not to be used then
};
TRead Read(const QByteArray &bytes);

// Applies the corrections to model in their order. A correction whose old value is not what the
// field holds by then does not belong to this record: a fault at its line, and model is left as
// it was.
TFailures Apply(const std::vector<TCorrection> &corrections, TExamModel &model);

// Why correction cannot follow the corrections made so far, which have made the subject current:
// a new value the field cannot hold, no reason, an old value the field no longer holds, or the
// same value again. Empty when it can.
QString Refusal(const TCorrection &correction, const TExamModel &current);

} // namespace CorrectionsCsv
