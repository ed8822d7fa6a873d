#pragma once

#include "ExamModel.h"
#include "Indicators.h"
#include "ScaleKey.h"

#include <QString>
#include <optional>
#include <vector>

namespace Scoring {

struct TScaleScore
{
    QString Id;
    QString Name;
    int Raw = 0;
    int Keyed = 0; // statements the scale counts
    // 50 + 10·(raw − mean)/SD, the nearest whole number, halves away from zero; none when no
    // norm fits the subject, NoNorm says why.
    std::optional<long long> T;
    QString NormGroup;      // the norm used, as "female 18-29" or "male"
    QString NormGroupShown; // the same in Russian: "женщины, 18–29 лет"
    QString NoNorm;
};

// One examination scored with one key.
struct TProfile
{
    std::vector<TScaleScore> Scales;
    std::vector<TIndicator> Indicators;
    std::optional<int> Age; // full years at the start of the examination
    // The record's birth date lies after the start: there is no age.
    bool BornAfterStart = false;
    QString KeyName;
    QString KeyVersion;
    QString KeySha256;
    bool Demonstration = false;
    // The key names the statements it was made for, and the record's are those.
    bool StatementsChecked = false;
    std::vector<TBand> Bands;
};

// The scores of a finished examination.
TProfile Score(const TExamModel &model, const TScaleKey &key);

// The T score of raw under norm, exactly.
long long TScore(int raw, const TNorm &norm);
// An age band as the report words it: "18–29 лет", "60 лет и старше".
QString AgesShown(const TAgeBand &band);

// Full years from birth to on; none when on comes before birth.
std::optional<int> AgeAt(const TDate &birth, const TDate &on);

} // namespace Scoring
