#pragma once

#include "Profile.h"
#include "ScaleKey.h"

#include <QString>
#include <optional>
#include <vector>

// Examinations of one subject with one key compared scale by scale: each change of T from one
// examination to the next and, where the key gives the scale's retest reliability R, the
// reliable change index (T2 − T1) / (10 · √(2 · (1 − R))), the T scores' SD being 10.
namespace Scoring {

// |RCI| at least this is a change beyond what the scale's unreliability explains (p < 0,05).
constexpr double ReliableChange = 1.96;

struct TChange
{
    std::optional<int> Difference; // none when either T is missing
    std::optional<double> Rci;     // none also without the scale's reliability
    bool Reliable = false;         // |RCI| ≥ 1.96
};

struct TRetestScale
{
    QString Id;
    QString Name;
    std::vector<std::optional<int>> T; // one an examination, in their order
    std::vector<TChange> Changes;      // from each examination to the next
};

double Rci(int before, int after, TMicros reliability);

// profiles: of one subject's examinations, oldest first, all scored with key.
std::vector<TRetestScale> CompareRetests(const std::vector<TProfile> &profiles,
                                         const TScaleKey &key);

} // namespace Scoring
