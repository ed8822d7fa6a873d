#pragma once

#include "CopyMaker.h"
#include "ProfileReport.h"
#include "ScaleKey.h"

// The files a scale key makes of a finished examination, beside its record and by its atomic
// route: the scores (<stem>.scores.csv) and the report as PDF and as a picture
// (<stem>.report.pdf, <stem>.report.png). The scores go to the lab's store too.
namespace ScoredFiles {

// corrections: what the record's registration was corrected by, listed in the report.
TCopyMakers Makers(const Scoring::TScaleKey &key,
                   const ProfileReport::TCorrections &corrections = {});

} // namespace ScoredFiles
