#pragma once

#include "ExamModel.h"
#include "Profile.h"
#include "Provenance.h"

#include <QByteArray>
#include <QString>

// The report's pages (TReportPages) as the files beside a scored record.
namespace ProfileReport {

// The report as PDF; empty, with the reason in error, when it could not be made.
QByteArray Pdf(const Scoring::TProfile &profile, const TExamModel &model,
               const TProvenance &provenance, QString &error);
// The same pages as one PNG picture, one page under the other.
QByteArray Png(const Scoring::TProfile &profile, const TExamModel &model,
               const TProvenance &provenance, QString &error);

} // namespace ProfileReport
