#pragma once

#include "CopyMaker.h"
#include "ScaleKey.h"

// The files a scale key makes of a finished examination, beside its record and by its atomic
// route: the scores (<stem>.scores.csv) and the report as PDF and as a picture
// (<stem>.report.pdf, <stem>.report.png).
namespace ScoredFiles {

TCopyMakers Makers(const Scoring::TScaleKey &key);

} // namespace ScoredFiles
