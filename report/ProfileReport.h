#pragma once

#include "CorrectionsCsv.h"
#include "ExamModel.h"
#include "Profile.h"
#include "Provenance.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

class QPagedPaintDevice;

// The psychologist's page: who was examined and when, the profile chart, the scale table, the
// indicators of how the test was taken and where it all comes from. One A4 page, a second one
// only for a key with many scales; black on white, so that it prints as it looks.
namespace ProfileReport {

// What the subject's registration was corrected by, listed under the subject; none for a record
// as registered.
using TCorrections = std::vector<CorrectionsCsv::TCorrection>;

// The report as PDF; empty, with the reason in error, when it could not be made.
QByteArray Pdf(const Scoring::TProfile &profile, const TExamModel &model,
               const TProvenance &provenance, QString &error, const TCorrections &corrections = {});
// The same pages as one PNG picture, one page under the other.
QByteArray Png(const Scoring::TProfile &profile, const TExamModel &model,
               const TProvenance &provenance, QString &error, const TCorrections &corrections = {});

// The same drawing on any paged device (a printer, a PDF writer), a page of the device each, at
// the device's own resolution; false when nothing could be drawn on it.
bool Paint(QPagedPaintDevice &device, const Scoring::TProfile &profile, const TExamModel &model,
           const TProvenance &provenance, const TCorrections &corrections = {});
int PageCount(const Scoring::TProfile &profile, const TExamModel &model,
              const TProvenance &provenance, const TCorrections &corrections = {});
// One page as a picture of dotsPerInch, for the screen.
QImage Page(int page, double dotsPerInch, const Scoring::TProfile &profile, const TExamModel &model,
            const TProvenance &provenance, const TCorrections &corrections = {});

} // namespace ProfileReport
