#pragma once

#include "ExamModel.h"
#include "ScaleKey.h"

#include <QString>
#include <vector>

// How the test was taken, from the record alone: each indicator with the rule that flags it,
// told as a plain sentence about the answers, never about the person.
namespace Scoring {

// One number of an indicator for the scores file: its column-like name and value.
struct TIndicatorValue
{
    QString Id;
    double Value = 0;
    int Decimals = 0;
};

struct TIndicator
{
    QString Name;  // for the report
    QString Shown; // the value as the report shows it
    std::vector<TIndicatorValue> Values;
    bool Flagged = false;
    QString Rule; // when it is flagged
    QString Note; // what was found, when it is flagged
};

// The indicators of the statements left in model; pairs (those of a key, or none) add the
// count of broken ones.
std::vector<TIndicator> Indicators(const TExamModel &model, const TThresholds &thresholds,
                                   const std::vector<TPair> &pairs);

// The breaks of the first left statements: each time the examination was taken up again, and the
// time away, from leaving the statement before it to taking it up.
struct TBreaks
{
    int Count = 0;
    double AwaySeconds = 0;
};
TBreaks Breaks(const TExamModel &model, int left);

// A stretch of time as "1 ч 5 мин", "1 мин 22 с" or "22 с".
QString Duration(double seconds);
// A number as Russian writes it: a decimal comma, a minus sign, decimals places.
QString Russian(double value, int decimals);
// Seconds since 1970 of a local reading, by its own UTC offset.
long long EpochSeconds(const TLocalDateTime &at);
double EpochSeconds(const TLocalDateTime &at, double plusSeconds);

} // namespace Scoring
