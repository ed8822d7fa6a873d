#include "Indicators.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace Scoring {

namespace {

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
long long Days(const TDate &date)
{
    const long long y = date.Year - (date.Month <= 2 ? 1 : 0);
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yearOfEra = y - era * 400;
    const long long month = date.Month > 2 ? date.Month - 3 : date.Month + 9;
    const long long dayOfYear = (153 * month + 2) / 5 + date.Day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The q-th quantile of sorted values, interpolated between the two nearest (as R's default and
// numpy's percentile compute it).
double Quantile(const std::vector<double> &sorted, double q)
{
    const double at = q * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(at));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (at - static_cast<double>(below)) * (sorted[above] - sorted[below]);
}

// Beyond these the key's thresholds, given to the millionth, and the shares of 434 answers are
// always told apart from the values compared with them.
constexpr int MostDecimals = 10;

// The value as a text of decimals places shows it.
double AsShown(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return std::strtod(text, nullptr);
}

int Side(double value, double threshold)
{
    return value < threshold ? -1 : value > threshold ? 1 : 0;
}

// The decimals a value is shown with: fewest, or more where fewer would show it on the other
// side of a threshold than it is, or on it. A flag then never contradicts the value beside it.
int Deciding(double value, int fewest, std::initializer_list<double> thresholds)
{
    for (int decimals = fewest; decimals < MostDecimals; ++decimals) {
        const double shown = AsShown(value, decimals);
        // Nor is a value that is not nought shown as one.
        if ((shown == 0) == (value == 0) &&
            std::all_of(thresholds.begin(), thresholds.end(), [&](double threshold) {
                return Side(shown, threshold) == Side(value, threshold);
            })) {
            return decimals;
        }
    }
    return MostDecimals;
}

// The decimals a threshold is shown with: fewest, or as many as it has.
int Exact(double threshold, int fewest)
{
    int decimals = fewest;
    while (decimals < MostDecimals && AsShown(threshold, decimals) != threshold) {
        ++decimals;
    }
    return decimals;
}

std::string Seconds(double value, int decimals)
{
    return Russian(value, decimals) + " с";
}

std::string Percent(double value, int decimals)
{
    return Russian(value, decimals) + " %";
}

std::string Threshold(double threshold, const char *unit, int fewest)
{
    return Russian(threshold, Exact(threshold, fewest)) + unit;
}

std::string Whole(long long value)
{
    return std::to_string(value);
}

// The indicators of the response times.
void Times(const TExamModel &model, int left, const TThresholds &t, std::vector<TIndicator> &out)
{
    std::vector<double> times;
    for (int n = 1; n <= left; ++n) {
        times.push_back(model.Responses[n].ResponseTime);
    }
    std::sort(times.begin(), times.end());
    const double median = Quantile(times, 0.5);
    const double iqr = Quantile(times, 0.75) - Quantile(times, 0.25);
    const int medianDigits = Deciding(median, 2, {t.MedianSeconds});
    const std::string medianShown = Seconds(median, medianDigits);
    const std::string medianLimit = Threshold(t.MedianSeconds, " с", 2);
    out.push_back({"Медиана времени ответа",
                   medianShown,
                   {{"median_response_s", median, std::max(3, medianDigits)}},
                   median < t.MedianSeconds,
                   "отмечается, если меньше " + medianLimit,
                   "Половина ответов дана быстрее, чем за " + medianShown + " — меньше " +
                       medianLimit + "."});
    const int iqrDigits = Deciding(iqr, 2, {t.IqrSeconds});
    const std::string iqrShown = Seconds(iqr, iqrDigits);
    const std::string iqrLimit = Threshold(t.IqrSeconds, " с", 2);
    out.push_back({"Межквартильный размах времени ответа",
                   iqrShown,
                   {{"iqr_response_s", iqr, std::max(3, iqrDigits)}},
                   iqr < t.IqrSeconds,
                   "отмечается, если меньше " + iqrLimit,
                   "Времена ответов почти одинаковы: половина из них укладывается в " + iqrShown +
                       " — меньше " + iqrLimit + "."});

    const auto fast = std::count_if(times.begin(), times.end(),
                                    [&](double time) { return time < t.FastSeconds; });
    const double share = 100.0 * static_cast<double>(fast) / left;
    const int shareDigits = Deciding(share, 1, {t.FastPercent});
    const std::string shareShown = Percent(share, shareDigits);
    const std::string shareLimit = Threshold(t.FastPercent, " %", 1);
    const std::string fastLimit = Threshold(t.FastSeconds, " с", 2);
    out.push_back(
        {"Ответы быстрее " + fastLimit,
         Whole(fast) + " (" + shareShown + ")",
         {{"fast_answers", static_cast<double>(fast), 0},
          {"fast_answers_percent", share, std::max(1, shareDigits)}},
         share > t.FastPercent,
         "отмечается, если их больше " + shareLimit,
         shareShown + " ответов дано быстрее " + fastLimit + " — больше " + shareLimit + "."});
}

// The indicators of the answers themselves.
void Answers(const TExamModel &model, int left, const TThresholds &t, std::vector<TIndicator> &out)
{
    int longest = 0;
    int longestStart = 1;
    int yes = 0;
    for (int n = 1, run = 0; n <= left; ++n) {
        const bool answer = model.Responses[n].Answer;
        yes += answer ? 1 : 0;
        run = n > 1 && model.Responses[n - 1].Answer == answer ? run + 1 : 1;
        if (run > longest) {
            longest = run;
            longestStart = n - run + 1;
        }
    }
    const std::string which = model.Responses[longestStart].Answer ? "«Да»" : "«Нет»";
    const std::string where = "утверждения " + Whole(longestStart) + "–" +
                              Whole(longestStart + longest - 1) + ", " + which;
    out.push_back(
        {"Самая длинная серия одинаковых ответов",
         Whole(longest) + " (" + where + ")",
         {{"longest_run", double(longest), 0}, {"longest_run_start", double(longestStart), 0}},
         longest >= t.LongestRun,
         "отмечается, если " + Whole(t.LongestRun) + " или больше",
         "Серия из " +
             Resource::Counted(longest, "одинакового ответа", "одинаковых ответов",
                               "одинаковых ответов") +
             " (" + where + ") — не меньше " + Whole(t.LongestRun) + "."});
    const double share = 100.0 * yes / left;
    const int digits = Deciding(share, 1, {t.YesPercentLow, t.YesPercentHigh});
    const std::string shown = Percent(share, digits);
    const std::string low = Threshold(t.YesPercentLow, " %", 1);
    const std::string high = Threshold(t.YesPercentHigh, " %", 1);
    out.push_back({"Доля ответов «Да»",
                   shown,
                   {{"yes_percent", share, std::max(1, digits)}},
                   share < t.YesPercentLow || share > t.YesPercentHigh,
                   "отмечается, если меньше " + low + " или больше " + high,
                   "Ответов «Да» " + shown + " — вне пределов от " + low + " до " + high + "."});
}

void Resumptions(const TExamModel &model, int left, const TThresholds &t,
                 std::vector<TIndicator> &out)
{
    const TBreaks breaks = Breaks(model, left);
    const std::string away = Duration(breaks.AwaySeconds);
    out.push_back(
        {"Перерывы в обследовании",
         breaks.Count == 0 ? std::string("нет") : Whole(breaks.Count) + ", в сумме " + away,
         {{"resumptions", double(breaks.Count), 0}, {"time_away_min", breaks.AwaySeconds / 60, 1}},
         breaks.Count > t.Resumptions,
         t.Resumptions == 0 ? std::string("отмечается, если обследование прерывалось")
                            : "отмечается, если их больше " + Whole(t.Resumptions),
         "Обследование прерывалось и продолжалось " +
             Resource::Counted(breaks.Count, "раз", "раза", "раз") + "; перерывы в сумме " + away +
             "."});
}

void Pairs(const TExamModel &model, int left, const TThresholds &t, const std::vector<TPair> &pairs,
           std::vector<TIndicator> &out)
{
    int asked = 0;
    int broken = 0;
    for (const TPair &pair : pairs) {
        if (pair.First > left || pair.Second > left) {
            continue;
        }
        ++asked;
        const bool alike =
            model.Responses[pair.First].Answer == model.Responses[pair.Second].Answer;
        broken += alike == pair.Same ? 0 : 1;
    }
    out.push_back({"Противоречивые ответы в контрольных парах",
                   Whole(broken) + " из " + Whole(asked),
                   {{"broken_pairs", double(broken), 0}, {"consistency_pairs", double(asked), 0}},
                   broken > t.BrokenPairs,
                   "отмечается, если таких пар больше " + Whole(t.BrokenPairs),
                   "В " + Whole(broken) + " из " + Whole(asked) +
                       " контрольных пар ответы противоречат друг другу."});
}

} // namespace

TBreaks Breaks(const TExamModel &model, int left)
{
    TBreaks breaks;
    for (int n = 2; n <= left; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        const std::optional<TLocalDateTime> &resumed = model.ResumedAt[i];
        const std::optional<TLocalDateTime> &before = model.ResumedAt[i - 1];
        if (!resumed || (before && EpochSeconds(*before) == EpochSeconds(*resumed))) {
            continue;
        }
        ++breaks.Count;
        // From leaving the last statement answered before the break to the F1 after it.
        const double leftAt =
            EpochSeconds(model.ShownAt[i - 1], model.Responses[n - 1].ResponseTime);
        breaks.AwaySeconds += std::max(0.0, static_cast<double>(EpochSeconds(*resumed)) - leftAt);
    }
    return breaks;
}

std::string Duration(double seconds)
{
    const long long whole = std::llround(seconds);
    if (whole >= 3600) {
        return Whole(whole / 3600) + " ч " + Whole(whole % 3600 / 60) + " мин";
    }
    if (whole >= 60) {
        return Whole(whole / 60) + " мин " + Whole(whole % 60) + " с";
    }
    return Whole(whole) + " с";
}

std::string Russian(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string shown = text;
    std::replace(shown.begin(), shown.end(), '.', ',');
    if (shown.find_first_not_of("-0,") == std::string::npos) {
        return shown.substr(shown[0] == '-' ? 1 : 0);
    }
    // A minus sign, not a hyphen.
    if (shown[0] == '-') {
        shown.replace(0, 1, "−");
    }
    return shown;
}

long long EpochSeconds(const TLocalDateTime &at)
{
    return Days(at.Date) * 86400 + at.Time.Hour * 3600 + at.Time.Minute * 60 + at.Time.Second -
           at.UtcOffsetMinutes * 60LL;
}

double EpochSeconds(const TLocalDateTime &at, double plusSeconds)
{
    return static_cast<double>(EpochSeconds(at)) + at.Time.Millisecond / 1000.0 + plusSeconds;
}

std::vector<TIndicator> Indicators(const TExamModel &model, const TThresholds &thresholds,
                                   const std::vector<TPair> &pairs)
{
    std::vector<TIndicator> indicators;
    const int left = model.StatementsAnswered();
    if (left == 0) {
        return indicators;
    }
    Times(model, left, thresholds, indicators);
    Answers(model, left, thresholds, indicators);
    Resumptions(model, left, thresholds, indicators);
    if (!pairs.empty()) {
        Pairs(model, left, thresholds, pairs, indicators);
    }
    return indicators;
}

} // namespace Scoring
