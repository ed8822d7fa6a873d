/*
 * Sums up a group of scored profiles. Summarize gathers each scale's T and raw scores and has
 * Describe reduce them to statistics, then counts how often each indicator was flagged. Profiles
 * are matched by position and the first one supplies the names, so they should all come from the
 * same key.
 */
#include "GroupSummary.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Scoring {

// Takes a copy, as finding the median sorts it. No values give N = 0 and nothing else set.
TStatistics Describe(std::vector<double> values)
{
    TStatistics stats;
    stats.N = static_cast<int>(values.size());
    if (values.empty()) {
        return stats;
    }
    const double n = static_cast<double>(values.size());
    const double mean = std::accumulate(values.begin(), values.end(), 0.0) / n;
    stats.Mean = mean;
    // A single value has no spread, and n - 1 would be zero. For 40, 50, 60 the squares sum to
    // 200, so Sd = √(200 / 2) = 10.
    if (values.size() > 1) {
        double squares = 0;
        for (const double value : values) {
            squares += (value - mean) * (value - mean);
        }
        stats.Sd = std::sqrt(squares / (n - 1));
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    // For 40, 50, 60, 90 middle is 2, giving (50 + 60) / 2 = 55.
    stats.Median =
        values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    return stats;
}

TGroupSummary Summarize(const std::vector<TProfile> &profiles)
{
    TGroupSummary summary;
    summary.Examinations = static_cast<int>(profiles.size());
    if (profiles.empty()) {
        return summary;
    }
    const TProfile &first = profiles.front();
    for (std::size_t s = 0; s < first.Scales.size(); ++s) {
        std::vector<double> t;
        std::vector<double> raw;
        for (const TProfile &profile : profiles) {
            if (s >= profile.Scales.size()) {
                continue;
            }
            raw.push_back(profile.Scales[s].Raw);
            // Without a norm only the raw score counts, so the two N may differ.
            if (profile.Scales[s].T) {
                t.push_back(*profile.Scales[s].T);
            }
        }
        summary.Scales.push_back(
            {first.Scales[s].Id, first.Scales[s].Name, Describe(t), Describe(raw)});
    }
    for (std::size_t i = 0; i < first.Indicators.size(); ++i) {
        TIndicatorShare share{first.Indicators[i].Name, 0, 0, 0};
        for (const TProfile &profile : profiles) {
            if (i < profile.Indicators.size()) {
                ++share.Of;
                share.Flagged += profile.Indicators[i].Flagged ? 1 : 0;
            }
        }
        share.Percent = share.Of > 0 ? 100.0 * share.Flagged / share.Of : 0;
        summary.Indicators.push_back(share);
    }
    return summary;
}

} // namespace Scoring
