#pragma once

#include "Profile.h"

#include <QString>
#include <optional>
#include <vector>

// A group of examinations scored with one key, scale by scale and indicator by indicator.
namespace Scoring {

// n, mean, SD (of a sample: n − 1) and median of some scores; SD needs two of them.
struct TStatistics
{
    int N = 0;
    std::optional<double> Mean;
    std::optional<double> Sd;
    std::optional<double> Median;
};
TStatistics Describe(std::vector<double> values);

struct TScaleSummary
{
    QString Id;
    QString Name;
    TStatistics T;   // of the examinations with a norm
    TStatistics Raw; // of all of them
};

struct TIndicatorShare
{
    QString Name;
    int Flagged = 0;
    int Of = 0;
    double Percent = 0;
};

struct TGroupSummary
{
    int Examinations = 0;
    std::vector<TScaleSummary> Scales;
    std::vector<TIndicatorShare> Indicators;
};

// profiles: all scored with one key.
TGroupSummary Summarize(const std::vector<TProfile> &profiles);

} // namespace Scoring
