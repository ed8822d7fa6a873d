/*
 * Turns the record of one examination into a list of indicators, each with its value, rule and
 * flag. Indicators asks the record how many statements were answered and hands that number to the
 * helpers, which append to one vector in a fixed order. Each helper sets the flag from the
 * unrounded value, and the measured times and shares are worded with decimals picked so that the
 * text agrees with that flag. Rule and note texts are built whether or not the flag is set, so a
 * reader of the list has to look at Flagged first.
 */
#include "Indicators.h"

#include "Counted.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace Scoring {

namespace {

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
long long Days(const TDate &date)
{
    // The year is taken to begin in March, which puts the leap day at its very end; January and
    // February count to the year before.
    const long long y = date.Year - (date.Month <= 2 ? 1 : 0);
    // Rounds down for negative years too, where plain division would round towards nought;
    // yearOfEra therefore stays within 0 to 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yearOfEra = y - era * 400;
    const long long month = date.Month > 2 ? date.Month - 3 : date.Month + 9;
    // The first term is the days before the month, counted from March: April has month 1 and gives
    // (153 + 2) / 5 = 31.
    const long long dayOfYear = (153 * month + 2) / 5 + date.Day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1970-01-01 era is 4 and dayOfEra 135080, so 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

// The q-th quantile of sorted values, interpolated between the two nearest (as R's default and
// numpy's percentile compute it).
double Quantile(const std::vector<double> &sorted, double q)
{
    // sorted must not be empty, as size() - 1 would wrap round. Four values and q = 0.75 give at =
    // 2.25: the third value plus a quarter of the step to the fourth.
    const double at = q * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(at));
    // Held at the last element, which matters for a single value and for q = 1.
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
    // snprintf and strtod follow the same C locale, so the text reads back whatever its decimal
    // point is.
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return std::strtod(text, nullptr);
}

// Equality is a side of its own, so a value just under a threshold does not pass for the threshold
// itself.
int Side(double value, double threshold)
{
    return value < threshold ? -1 : value > threshold ? 1 : 0;
}

// The decimals a value is shown with: fewest, or more where fewer would show it on the other
// side of a threshold than it is, or on it. A flag then never contradicts the value beside it.
int Deciding(double value, int fewest, std::initializer_list<double> thresholds)
{
    // A median of 1.996 against a threshold of 2 would read 2.00 with two decimals, which is on
    // the threshold, so three are taken.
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
    // 0.125 with fewest = 2 reads back as 0.12, another number, so it gets three decimals.
    int decimals = fewest;
    while (decimals < MostDecimals && AsShown(threshold, decimals) != threshold) {
        ++decimals;
    }
    return decimals;
}

QString Seconds(double value, int decimals)
{
    return Russian(value, decimals) + u" с"_s;
}

QString Percent(double value, int decimals)
{
    return Russian(value, decimals) + u" %"_s;
}

// unit is appended as it stands, so it has to bring its own leading space.
QString Threshold(double threshold, const QString &unit, int fewest)
{
    return Russian(threshold, Exact(threshold, fewest)) + unit;
}

QString Whole(long long value)
{
    return QString::number(value);
}

// The indicators of the response times.
void Times(const TExamModel &model, int left, const TThresholds &t, std::vector<TIndicator> &out)
{
    std::vector<double> times;
    // Responses is read from index 1: statement n stands at n.
    for (int n = 1; n <= left; ++n) {
        times.push_back(model.Responses[n].ResponseTime);
    }
    // Quantile relies on this order.
    std::sort(times.begin(), times.end());
    const double median = Quantile(times, 0.5);
    const double iqr = Quantile(times, 0.75) - Quantile(times, 0.25);
    const int medianDigits = Deciding(median, 2, {t.MedianSeconds});
    const QString medianShown = Seconds(median, medianDigits);
    const QString medianLimit = Threshold(t.MedianSeconds, u" с"_s, 2);
    // The value for the scores file keeps at least three decimals, and more when the shown text
    // needed more.
    out.push_back({u"Медиана времени ответа"_s,
                   medianShown,
                   {{u"median_response_s"_s, median, std::max(3, medianDigits)}},
                   median < t.MedianSeconds,
                   u"отмечается, если меньше "_s + medianLimit,
                   u"Половина ответов дана быстрее, чем за "_s + medianShown + u" — меньше "_s +
                       medianLimit + u"."_s});
    // With a single answer both quartiles are the same, and the range is exactly 0, shown as 0,00.
    const int iqrDigits = Deciding(iqr, 2, {t.IqrSeconds});
    const QString iqrShown = Seconds(iqr, iqrDigits);
    const QString iqrLimit = Threshold(t.IqrSeconds, u" с"_s, 2);
    out.push_back({u"Межквартильный размах времени ответа"_s,
                   iqrShown,
                   {{u"iqr_response_s"_s, iqr, std::max(3, iqrDigits)}},
                   iqr < t.IqrSeconds,
                   u"отмечается, если меньше "_s + iqrLimit,
                   u"Времена ответов почти одинаковы: половина из них укладывается в "_s +
                       iqrShown + u" — меньше "_s + iqrLimit + u"."_s});

    const auto fast = std::count_if(times.begin(), times.end(),
                                    [&](double time) { return time < t.FastSeconds; });
    // left is above nought here, as Indicators returns before this call otherwise.
    const double share = 100.0 * static_cast<double>(fast) / left;
    const int shareDigits = Deciding(share, 1, {t.FastPercent});
    const QString shareShown = Percent(share, shareDigits);
    const QString shareLimit = Threshold(t.FastPercent, u" %"_s, 1);
    const QString fastLimit = Threshold(t.FastSeconds, u" с"_s, 2);
    // A share equal to FastPercent is not flagged, only a greater one.
    out.push_back({u"Ответы быстрее "_s + fastLimit,
                   Whole(fast) + u" ("_s + shareShown + u")"_s,
                   {{u"fast_answers"_s, static_cast<double>(fast), 0},
                    {u"fast_answers_percent"_s, share, std::max(1, shareDigits)}},
                   share > t.FastPercent,
                   u"отмечается, если их больше "_s + shareLimit,
                   shareShown + u" ответов дано быстрее "_s + fastLimit + u" — больше "_s +
                       shareLimit + u"."_s});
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
        // Statement 1 starts a run of its own; the test of n keeps element 0 from being taken for
        // an answer before it.
        run = n > 1 && model.Responses[n - 1].Answer == answer ? run + 1 : 1;
        // Strictly longer, so of several equal runs the earliest is reported.
        if (run > longest) {
            longest = run;
            // A run of 3 that ends at statement 7 began at 7 - 3 + 1 = 5.
            longestStart = n - run + 1;
        }
    }
    const QString which = model.Responses[longestStart].Answer ? u"«Да»"_s : u"«Нет»"_s;
    const QString where = u"утверждения "_s + Whole(longestStart) + u"–"_s +
                          Whole(longestStart + longest - 1) + u", "_s + which;
    // Here reaching the threshold is enough for the flag, unlike the shares, and the rule and note
    // are worded to match.
    out.push_back({u"Самая длинная серия одинаковых ответов"_s,
                   Whole(longest) + u" ("_s + where + u")"_s,
                   {{u"longest_run"_s, double(longest), 0},
                    {u"longest_run_start"_s, double(longestStart), 0}},
                   longest >= t.LongestRun,
                   u"отмечается, если "_s + Whole(t.LongestRun) + u" или больше"_s,
                   u"Серия из "_s +
                       Resource::Counted(longest, "одинакового ответа", "одинаковых ответов",
                                         "одинаковых ответов") +
                       u" ("_s + where + u") — не меньше "_s + Whole(t.LongestRun) + u"."_s});
    const double share = 100.0 * yes / left;
    // Both limits are passed together, so the one text is on the right side of each.
    const int digits = Deciding(share, 1, {t.YesPercentLow, t.YesPercentHigh});
    const QString shown = Percent(share, digits);
    const QString low = Threshold(t.YesPercentLow, u" %"_s, 1);
    const QString high = Threshold(t.YesPercentHigh, u" %"_s, 1);
    // The limits themselves count as within bounds.
    out.push_back(
        {u"Доля ответов «Да»"_s,
         shown,
         {{u"yes_percent"_s, share, std::max(1, digits)}},
         share < t.YesPercentLow || share > t.YesPercentHigh,
         u"отмечается, если меньше "_s + low + u" или больше "_s + high,
         u"Ответов «Да» "_s + shown + u" — вне пределов от "_s + low + u" до "_s + high + u"."_s});
}

void Resumptions(const TExamModel &model, int left, const TThresholds &t,
                 std::vector<TIndicator> &out)
{
    const TBreaks breaks = Breaks(model, left);
    const QString away = Duration(breaks.AwaySeconds);
    // Without a break the report shows a word instead of a number, but both values are still
    // written as 0. A threshold of 0 means that one break is enough, hence its separate wording of
    // the rule.
    out.push_back({u"Перерывы в обследовании"_s,
                   breaks.Count == 0 ? u"нет"_s : Whole(breaks.Count) + u", в сумме "_s + away,
                   {{u"resumptions"_s, double(breaks.Count), 0},
                    {u"time_away_min"_s, breaks.AwaySeconds / 60, 1}},
                   breaks.Count > t.Resumptions,
                   t.Resumptions == 0 ? u"отмечается, если обследование прерывалось"_s
                                      : u"отмечается, если их больше "_s + Whole(t.Resumptions),
                   u"Обследование прерывалось и продолжалось "_s +
                       Resource::Counted(breaks.Count, "раз", "раза", "раз") +
                       u"; перерывы в сумме "_s + away + u"."_s});
}

void Pairs(const TExamModel &model, int left, const TThresholds &t, const std::vector<TPair> &pairs,
           std::vector<TIndicator> &out)
{
    int asked = 0;
    int broken = 0;
    for (const TPair &pair : pairs) {
        // A pair counts only when both of its statements were reached. If none was, the result
        // reads as 0 of 0.
        if (pair.First > left || pair.Second > left) {
            continue;
        }
        ++asked;
        // A pair is broken when its answers agree though opposite ones are expected, or differ
        // though the same one is.
        const bool alike =
            model.Responses[pair.First].Answer == model.Responses[pair.Second].Answer;
        broken += alike == pair.Same ? 0 : 1;
    }
    out.push_back(
        {u"Противоречивые ответы в контрольных парах"_s,
         Whole(broken) + u" из "_s + Whole(asked),
         {{u"broken_pairs"_s, double(broken), 0}, {u"consistency_pairs"_s, double(asked), 0}},
         broken > t.BrokenPairs,
         u"отмечается, если таких пар больше "_s + Whole(t.BrokenPairs),
         u"В "_s + Whole(broken) + u" из "_s + Whole(asked) +
             u" контрольных пар ответы противоречат друг другу."_s});
}

} // namespace

// ResumedAt and ShownAt are indexed from 0 and Responses from 1, so statement n has its times at n
// - 1 and its answer at n.
TBreaks Breaks(const TExamModel &model, int left)
{
    TBreaks breaks;
    for (int n = 2; n <= left; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        const std::optional<TLocalDateTime> &resumed = model.ResumedAt[i];
        const std::optional<TLocalDateTime> &before = model.ResumedAt[i - 1];
        // Statements answered after one resumption carry the same moment, so only a change of it
        // counts: none, none, A, A, B makes two breaks, at the third and the fifth statement.
        if (!resumed || (before && EpochSeconds(*before) == EpochSeconds(*resumed))) {
            continue;
        }
        ++breaks.Count;
        // From leaving the last statement answered before the break to the F1 after it.
        const double leftAt =
            EpochSeconds(model.ShownAt[i - 1], model.Responses[n - 1].ResponseTime);
        // The moment of resuming is taken in whole seconds and that of leaving with milliseconds,
        // so a very short break can come out below nought; it then adds nothing to the sum.
        breaks.AwaySeconds += std::max(0.0, static_cast<double>(EpochSeconds(*resumed)) - leftAt);
    }
    return breaks;
}

QString Duration(double seconds)
{
    // Rounded before the units are split, so 59.6 becomes 1 min 0 s and never 60 s.
    const long long whole = std::llround(seconds);
    // From an hour on the seconds are dropped: 3725 s gives 1 h 2 min.
    if (whole >= 3600) {
        return Whole(whole / 3600) + u" ч "_s + Whole(whole % 3600 / 60) + u" мин"_s;
    }
    if (whole >= 60) {
        return Whole(whole / 60) + u" мин "_s + Whole(whole % 60) + u" с"_s;
    }
    return Whole(whole) + u" с"_s;
}

QString Russian(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    QString shown = QString::fromLatin1(text).replace(QLatin1Char('.'), QLatin1Char(','));
    const bool negative = shown.startsWith(QLatin1Char('-'));
    // A small negative value can round to nought: -0.04 with one decimal prints as -0.0 and is
    // returned as 0,0 without the sign.
    if (std::all_of(shown.cbegin(), shown.cend(),
                    [](QChar c) { return c == u'-' || c == u'0' || c == u','; })) {
        return shown.mid(negative ? 1 : 0);
    }
    // A minus sign, not a hyphen.
    if (negative) {
        shown.replace(0, 1, u"−"_s);
    }
    return shown;
}

long long EpochSeconds(const TLocalDateTime &at)
{
    // The offset is subtracted to reach UTC: 03:00 at +180 minutes is 00:00. Milliseconds are left
    // out here; the overload below adds them.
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
    // Nothing answered means no indicators; the quantiles and shares further on need at least one
    // answer.
    if (left == 0) {
        return indicators;
    }
    Times(model, left, thresholds, indicators);
    Answers(model, left, thresholds, indicators);
    Resumptions(model, left, thresholds, indicators);
    // A key without pairs gets no pair indicator at all, rather than one that reads 0 of 0.
    if (!pairs.empty()) {
        Pairs(model, left, thresholds, pairs, indicators);
    }
    return indicators;
}

} // namespace Scoring
