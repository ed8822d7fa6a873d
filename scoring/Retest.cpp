/*
 * Compares the T scores of successive examinations scale by scale. CompareRetests lines up the
 * profiles' T scores by the scale's position in the key, then derives each change from
 * neighbouring scores and calls Rci where the key gives a reliability.
 */
#include "Retest.h"

#include <cmath>

namespace Scoring {

// With R = 0.8 the divisor is 10 · √0.4 ≈ 6.32, so a rise from 50 to 65 gives about 2.37. R must
// stay below 1, or the divisor is zero.
double Rci(int before, int after, TMicros reliability)
{
    const double r = static_cast<double>(reliability) / MicrosPerUnit;
    return (after - before) / (10 * std::sqrt(2 * (1 - r)));
}

std::vector<TRetestScale> CompareRetests(const std::vector<TProfile> &profiles,
                                         const TScaleKey &key)
{
    std::vector<TRetestScale> scales;
    for (std::size_t s = 0; s < key.Scales.size(); ++s) {
        const TScale &scale = key.Scales[s];
        TRetestScale compared{scale.Id, scale.Name, {}, {}};
        for (const TProfile &profile : profiles) {
            compared.T.push_back(s < profile.Scales.size() ? profile.Scales[s].T : std::nullopt);
        }
        for (std::size_t i = 1; i < compared.T.size(); ++i) {
            TChange change;
            const std::optional<int> &before = compared.T[i - 1];
            const std::optional<int> &after = compared.T[i];
            if (before && after) {
                change.Difference = *after - *before;
                if (scale.Reliability) {
                    change.Rci = Rci(*before, *after, *scale.Reliability);
                    change.Reliable = std::abs(*change.Rci) >= ReliableChange;
                }
            }
            // Pushed even when empty, so that Changes[i − 1] keeps belonging to examinations i − 1
            // and i.
            compared.Changes.push_back(change);
        }
        scales.push_back(std::move(compared));
    }
    return scales;
}

} // namespace Scoring
