#pragma once

#include "ScaleKey.h"
#include "Study.h"
#include "StudyTable.h"

#include <vector>

// A scale key's scores and indicators as further columns of the study's table.
namespace ExportScores {

// scale_<id>_raw and scale_<id>_t for each scale, then ind_<id> for each indicator's values: names
// every format takes (ASCII letters, digits and "_"), none the same as another column's.
std::vector<TStudyTable::TScoreColumn> Columns(const Scoring::TScaleKey &key);
// The values of Columns(key) for a finished examination; a record of other statements than the
// key's, or an unfinished one, gets none.
TStudy::TScorer Scorer(const Scoring::TScaleKey &key);

} // namespace ExportScores
