#pragma once

#include "FigurePage.h"
#include "GroupSummary.h"
#include "Profile.h"
#include "Retest.h"

#include <QString>
#include <vector>

// The pages of figures the desk makes of several examinations.
namespace Figures {

// One subject's examinations, oldest first: their starts, and their profiles with one key.
struct TExamination
{
    QString Started; // as the record writes it
    Scoring::TProfile Profile;
};

// Each examination a line of its own style, its date in the legend; the T scores, their
// changes and, where the key gives the reliability, the reliable change index, marked from
// |RCI| ≥ 1,96 on.
TFigurePage Retests(const QString &code, const std::vector<TExamination> &examinations,
                    const Scoring::TScaleKey &key);

// Per scale the T and raw scores' n, mean, SD and median, then each indicator's share of
// flagged examinations; the chart: the mean ± 1 SD.
TFigurePage Summary(const Scoring::TGroupSummary &summary, const Scoring::TScaleKey &key);

} // namespace Figures
