#pragma once

#include "CorrectionsCsv.h"
#include "ExamModel.h"
#include "Failure.h"
#include "Profile.h"
#include "Provenance.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

class QPagedPaintDevice;

// The report's pages (TReportPages) as the files beside a scored record.
namespace ProfileReport {

// What the subject's registration was corrected by, listed under the subject; none for a record
// as registered.
using TCorrections = std::vector<CorrectionsCsv::TCorrection>;

// The report as PDF, or why it could not be made.
TOutcome<QByteArray> Pdf(const Scoring::TProfile &profile, const TExamModel &model,
                         const TProvenance &provenance, const TCorrections &corrections = {});
// The same pages as one PNG picture, one page under the other.
TOutcome<QByteArray> Png(const Scoring::TProfile &profile, const TExamModel &model,
                         const TProvenance &provenance, const TCorrections &corrections = {});
// The same pages on any paged device (a printer, a PDF writer), a page of the device each, at
// the device's own resolution; false when they could not be drawn on it.
bool Paint(QPagedPaintDevice &device, const Scoring::TProfile &profile, const TExamModel &model,
           const TProvenance &provenance, const TCorrections &corrections = {});

// Pages drawn by paint on an A4 PDF with no margins at the report's resolution, under title, or
// why not when paint failed. The desk's own pages are saved so too.
TOutcome<QByteArray> PdfOf(const QString &title, const QString &creator,
                           const std::function<bool(QPagedPaintDevice &)> &paint);

} // namespace ProfileReport
