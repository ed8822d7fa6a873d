#pragma once

#include "ScaleKey.h"
#include "Study.h"
#include "StudyTable.h"

#include <vector>

// A scale key's scores and indicators as further columns of the study's table.
namespace ExportScores {

// scale_<id>_raw, scale_<id>_t and scale_<id>_norm for each scale, ind_<id> for each indicator's
// values and ind_<id>_flag for its flag, then the key's name, version and checksum: names every
// format takes (ASCII letters, digits and "_", Russian letters spelt in Latin ones), none the same
// as another column's in any case.
std::vector<TStudyTable::TScoreColumn> Columns(const Scoring::TScaleKey &key);
// The values of Columns(key): the scales' for a finished examination of the key's statements
// only, the indicators for every one.
TStudy::TScorer Scorer(const Scoring::TScaleKey &key);

} // namespace ExportScores
