/*
 * Turns the record of an examination into a list of indicators of how the test was taken, with
 * numbers, the rule for flagging and a sentence for the flagged case. Indicators() asks how many
 * statements are left and hands that count and one output vector to Times, Answers, Resumptions
 * and, if there are pairs, Pairs; they append, so the order of the calls is the order of the
 * result. Times and Answers need at least one statement, which the early return ensures. Responses
 * is read by statement number from 1, ShownAt and ResumedAt from 0. Texts show rounded numbers,
 * while flags compare unrounded ones.
 */
#include "Indicators.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Scoring {

namespace {

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
long long Days(const TDate &date)
{
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last, where it shifts no other month.
    const long long y = date.Year - (date.Month <= 2 ? 1 : 0);
    // Integer division cuts towards zero; taking 399 off a negative year makes it round down, so
    // yearOfEra stays within 0 to 399. For y = -1 the era is -1 and yearOfEra 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yearOfEra = y - era * 400;
    const long long month = date.Month > 2 ? date.Month - 3 : date.Month + 9;
    // The days before a month counted from March = 0: April gives (153 + 2) / 5 = 31, May (306 +
    // 2) / 5 = 61.
    const long long dayOfYear = (153 * month + 2) / 5 + date.Day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 1970-01-01 itself era is 4 and dayOfEra 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

// The q-th quantile of sorted values, interpolated between the two nearest (as R's default and
// numpy's percentile compute it).
double Quantile(const std::vector<double> &sorted, double q)
{
    // sorted must not be empty, or size() - 1 wraps round. For 1, 2, 3, 4 and q = 0.25, at is
    // 0.75, and the result is 1 + 0.75 * (2 - 1) = 1.75.
    const double at = q * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(at));
    // For q = 1 or a single value, below is already the last index; the limit keeps above from
    // passing the end.
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (at - static_cast<double>(below)) * (sorted[above] - sorted[below]);
}

std::string Seconds(double value)
{
    return Russian(value, 2) + " с";
}

std::string Percent(double value)
{
    return Russian(value, 1) + " %";
}

std::string Whole(long long value)
{
    return std::to_string(value);
}

// The indicators of the response times.
void Times(const TExamModel &model, int left, const TThresholds &t, std::vector<TIndicator> &out)
{
    // A copy, because sorting must not disturb the order of the answers in the record.
    std::vector<double> times;
    for (int n = 1; n <= left; ++n) {
        times.push_back(model.Responses[n].ResponseTime);
    }
    std::sort(times.begin(), times.end());
    const double median = Quantile(times, 0.5);
    const double iqr = Quantile(times, 0.75) - Quantile(times, 0.25);
    out.push_back({"Медиана времени ответа",
                   Seconds(median),
                   {{"median_response_s", median, 3}},
                   median < t.MedianSeconds,
                   "отмечается, если меньше " + Seconds(t.MedianSeconds),
                   "Половина ответов дана быстрее, чем за " + Seconds(median) + " — меньше " +
                       Seconds(t.MedianSeconds) + "."});
    out.push_back(
        {"Межквартильный размах времени ответа",
         Seconds(iqr),
         {{"iqr_response_s", iqr, 3}},
         iqr < t.IqrSeconds,
         "отмечается, если меньше " + Seconds(t.IqrSeconds),
         "Времена ответов почти одинаковы: половина из них укладывается в " + Seconds(iqr) + "."});

    // Strictly less: an answer that took exactly FastSeconds is not counted as fast.
    const auto fast = std::count_if(times.begin(), times.end(),
                                    [&](double time) { return time < t.FastSeconds; });
    // Divides by left, so left must not be 0. The flag uses this unrounded share: 10.04 is shown
    // as "10,0 %" and still exceeds a limit of 10.
    const double share = 100.0 * static_cast<double>(fast) / left;
    out.push_back(
        {"Ответы быстрее " + Seconds(t.FastSeconds),
         Whole(fast) + " (" + Percent(share) + ")",
         {{"fast_answers", static_cast<double>(fast), 0}, {"fast_answers_percent", share, 1}},
         share > t.FastPercent,
         "отмечается, если их больше " + Percent(t.FastPercent),
         Percent(share) + " ответов даны быстрее " + Seconds(t.FastSeconds) + " — больше " +
             Percent(t.FastPercent) + "."});
}

// The indicators of the answers themselves.
void Answers(const TExamModel &model, int left, const TThresholds &t, std::vector<TIndicator> &out)
{
    int longest = 0;
    int longestStart = 1;
    int yes = 0;
    // The test n > 1 starts the first run without looking at an entry before statement 1. For Yes,
    // No, No, Yes, Yes the result is length 2 from statement 2: a later run of the same length
    // does not replace the earlier one.
    for (int n = 1, run = 0; n <= left; ++n) {
        const bool answer = model.Responses[n].Answer;
        yes += answer ? 1 : 0;
        run = n > 1 && model.Responses[n - 1].Answer == answer ? run + 1 : 1;
        if (run > longest) {
            longest = run;
            // n is the last statement of the run so far: a run of 2 ending at 3 starts at 3 - 2 +
            // 1 = 2.
            longestStart = n - run + 1;
        }
    }
    const std::string which = model.Responses[longestStart].Answer ? "«Да»" : "«Нет»";
    const std::string where = "утверждения " + Whole(longestStart) + "–" +
                              Whole(longestStart + longest - 1) + ", " + which;
    // Unlike the other limits this one is inclusive: a run of exactly LongestRun is flagged, as
    // the rule text says.
    out.push_back(
        {"Самая длинная серия одинаковых ответов подряд",
         Whole(longest) + " (" + where + ")",
         {{"longest_run", double(longest), 0}, {"longest_run_start", double(longestStart), 0}},
         longest >= t.LongestRun,
         "отмечается, если " + Whole(t.LongestRun) + " или больше",
         "Серия из " +
             Resource::Counted(longest, "одинакового ответа", "одинаковых ответов",
                               "одинаковых ответов") +
             " подряд (" + where + ") — не меньше " + Whole(t.LongestRun) + "."});
    const double share = 100.0 * yes / left;
    out.push_back({"Доля ответов «Да»",
                   Percent(share),
                   {{"yes_percent", share, 1}},
                   share < t.YesPercentLow || share > t.YesPercentHigh,
                   "отмечается, если меньше " + Percent(t.YesPercentLow) + " или больше " +
                       Percent(t.YesPercentHigh),
                   "Ответов «Да» " + Percent(share) + " — вне пределов от " +
                       Percent(t.YesPercentLow) + " до " + Percent(t.YesPercentHigh) + "."});
}

// Counts resumptions by the moments noted with the statements. Neighbours that carry the same
// moment belong to one resumption, so none, none, A, A, B counts 2. Moments are compared as
// seconds since 1970, so a different UTC offset alone does not make a new one.
void Resumptions(const TExamModel &model, int left, const TThresholds &t,
                 std::vector<TIndicator> &out)
{
    int count = 0;
    double away = 0;
    // Starts at 2, because the time away is measured from the statement before.
    for (int n = 2; n <= left; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        const std::optional<TLocalDateTime> &resumed = model.ResumedAt[i];
        const std::optional<TLocalDateTime> &before = model.ResumedAt[i - 1];
        if (!resumed || (before && EpochSeconds(*before) == EpochSeconds(*resumed))) {
            continue;
        }
        ++count;
        // From leaving the last statement answered before the break to the F1 after it.
        const double leftAt =
            EpochSeconds(model.ShownAt[i - 1], model.Responses[n - 1].ResponseTime);
        // The resumption is read in whole seconds but leftAt has a fraction, so a quick return can
        // come out negative; it then adds 0 instead of shortening the sum of the other breaks.
        away += std::max(0.0, static_cast<double>(EpochSeconds(*resumed)) - leftAt);
    }
    const double minutes = away / 60;
    out.push_back({"Перерывы в обследовании",
                   count == 0 ? std::string("не было")
                              : Whole(count) + ", в сумме " + Russian(minutes, 0) + " мин",
                   {{"resumptions", double(count), 0}, {"time_away_min", minutes, 1}},
                   count > t.Resumptions,
                   t.Resumptions == 0 ? std::string("отмечается, если обследование прерывалось")
                                      : "отмечается, если их больше " + Whole(t.Resumptions),
                   "Обследование прерывалось и продолжалось " +
                       Resource::Counted(count, "раз", "раза", "раз") + "; перерывы в сумме " +
                       Russian(minutes, 0) + " мин."});
}

void Pairs(const TExamModel &model, int left, const TThresholds &t, const std::vector<TPair> &pairs,
           std::vector<TIndicator> &out)
{
    int asked = 0;
    int broken = 0;
    for (const TPair &pair : pairs) {
        // A pair counts only when both statements are among those left. If no pair does, the
        // indicator shows "0 из 0".
        if (pair.First > left || pair.Second > left) {
            continue;
        }
        ++asked;
        const bool alike =
            model.Responses[pair.First].Answer == model.Responses[pair.Second].Answer;
        // A pair is broken when equal answers meet Same = false, or different answers meet Same =
        // true.
        broken += alike == pair.Same ? 0 : 1;
    }
    out.push_back({"Нарушенные пары согласованности",
                   Whole(broken) + " из " + Whole(asked),
                   {{"broken_pairs", double(broken), 0}, {"consistency_pairs", double(asked), 0}},
                   broken > t.BrokenPairs,
                   "отмечается, если их больше " + Whole(t.BrokenPairs),
                   "В " + Whole(broken) + " из " + Whole(asked) +
                       " пар утверждений ответы не согласуются так, как ожидает ключ."});
}

} // namespace

std::string Russian(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string shown = text;
    std::replace(shown.begin(), shown.end(), '.', ',');
    // A small negative value rounded to no decimals prints as "-0": -0.3 becomes "0" here.
    return shown == "-0" ? "0" : shown;
}

// The offset is subtracted to get from local time to UTC: 03:00 on 1970-01-01 at +180 minutes
// gives 10800 - 10800 = 0. Milliseconds are left out; the overload below adds them.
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
    const int left = model.StatementsLeft();
    // Without answers there is no median and no share, so the list stays empty.
    if (left == 0) {
        return indicators;
    }
    Times(model, left, thresholds, indicators);
    Answers(model, left, thresholds, indicators);
    Resumptions(model, left, thresholds, indicators);
    // Without pairs the indicator is left out altogether.
    if (!pairs.empty()) {
        Pairs(model, left, thresholds, pairs, indicators);
    }
    return indicators;
}

} // namespace Scoring
