#pragma once

#include "ExamModel.h"
#include "Profile.h"
#include "Provenance.h"

#include <QByteArray>
#include <QString>

// The psychologist's page: who was examined and when, the profile chart, the scale table, the
// indicators of how the test was taken and where it all comes from. One A4 page, a second one
// only for a key with many scales; black on white, so that it prints as it looks.
namespace ProfileReport {

// The report as PDF; empty, with the reason in error, when it could not be made.
QByteArray Pdf(const Scoring::TProfile &profile, const TExamModel &model,
               const TProvenance &provenance, QString &error);
// The same pages as one PNG picture, one page under the other.
QByteArray Png(const Scoring::TProfile &profile, const TExamModel &model,
               const TProvenance &provenance, QString &error);

} // namespace ProfileReport
