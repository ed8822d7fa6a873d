#pragma once

#include "ExamModel.h"
#include "Profile.h"
#include "Provenance.h"

#include <QByteArray>

// The scores as CSV, in the record's own form (UTF-8, RFC 4180, CRLF, the same guard against
// formulas): one header, a row per scale, then a row per indicator value, every row with the
// examination and the key it comes from.
namespace ScoresCsv {

QByteArray Bytes(const Scoring::TProfile &profile, const TExamModel &model,
                 const TProvenance &provenance);

} // namespace ScoresCsv
