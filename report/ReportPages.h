#pragma once

#include "CorrectionsCsv.h"
#include "ExamModel.h"
#include "Profile.h"
#include "Provenance.h"

#include <QPainter>
#include <vector>

// The psychologist's pages: who was examined and when, the profile chart, the scale table, the
// indicators of how the test was taken and where it all comes from. One A4 page, more only for a
// key with many scales; black on white, so that it prints as it looks. Drawn on any painter: a
// PDF, a picture or a window.
class TReportPages
{
public:
    static constexpr double PageWidth = 210;  // mm
    static constexpr double PageHeight = 297; // mm

    // corrections: what the registration was corrected by since, listed under the subject.
    TReportPages(const Scoring::TProfile &profile, const TExamModel &model,
                 const TProvenance &provenance,
                 std::vector<CorrectionsCsv::TCorrection> corrections = {});

    int Count() const { return static_cast<int>(Pieces.size()); }
    // Draws page (from 0) on painter, whose device has dpi dots per inch.
    void Draw(QPainter &painter, int page, double dpi) const;

private:
    // What each page holds: scale rows From..To, and whether the page ends the report.
    struct TPiece
    {
        int From = 0;
        int To = 0;
        bool Ends = false;
    };

    double HeaderHeight() const;
    double IndicatorsHeight() const;

    const Scoring::TProfile &Profile;
    const TExamModel &Model;
    const TProvenance &Provenance;
    const std::vector<CorrectionsCsv::TCorrection> Corrections;
    // The height of each scale's row: a long name or reason takes more lines.
    std::vector<double> RowHeights;
    std::vector<TPiece> Pieces;
};
