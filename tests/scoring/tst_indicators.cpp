/*
 * Checks the indicators that describe how a record was answered: runs of equal answers, the share
 * of "Да", response times, breaks and contradictory pairs. Most tests take the steady record of
 * Alternating, change one aspect of it and pass it to Scoring::Indicators with thresholds and
 * pairs. Results are found through the ids of their values, not by their order. Empty braces stand
 * for the default thresholds or for a key without pairs, and a second call with another threshold
 * shows that the flag follows the setting.
 */
#include "Indicators.h"

#include <QTest>

namespace {

// A finished examination answered "Да", "Нет" in turn, in 2.5 s and 2 s, one statement a second
// apart from 10:00 on: no run longer than 1, no fast answer, no break.
TExamModel Alternating()
{
    TExamModel m;
    m.StartedAt = {{2026, 12, 22}, {9, 59, 0, 0}, 180};
    // One past the last statement, as in a finished examination.
    m.CurrentStatement = Resource::StatementCount + 1;
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        // Odd statements get "Да" in 2.0 + 1 · 0.5 = 2.5 s, even ones "Нет" in 2.0 s. Responses is
        // indexed by the statement's number, ShownAt from 0.
        m.Responses[n] = {n % 2 == 1, 2.0 + n % 2 * 0.5};
        // Statement n is shown n seconds after 10:00, so 200 at 10:03:20 and 434 at 10:07:14.
        m.ShownAt[static_cast<std::size_t>(n - 1)] = {
            {2026, 12, 22},
            {10, static_cast<std::uint16_t>(n / 60), static_cast<std::uint16_t>(n % 60), 0},
            180};
    }
    return m;
}

// Finds the indicator that holds a value with this id and ends the program if there is none. The
// reference points into the vector passed in, so with a temporary vector a member must be read
// within the same expression.
const Scoring::TIndicator &Named(const std::vector<Scoring::TIndicator> &all, const char *id)
{
    for (const Scoring::TIndicator &indicator : all) {
        for (const Scoring::TIndicatorValue &value : indicator.Values) {
            if (value.Id == QLatin1String(id)) {
                return indicator;
            }
        }
    }
    qFatal("no indicator %s", id);
}

double Value(const std::vector<Scoring::TIndicator> &all, const char *id)
{
    for (const Scoring::TIndicatorValue &value : Named(all, id).Values) {
        if (value.Id == QLatin1String(id)) {
            return value.Value;
        }
    }
    return -1;
}

} // namespace

class TestIndicators : public QObject
{
    Q_OBJECT

private slots:
    void steadyRecord_flagsNothing();
    void runOfIdenticalAnswers_isFoundWhereItIs();
    void fastAnswers_areFlaggedAboveTheirShare_data();
    void fastAnswers_areFlaggedAboveTheirShare();
    void medianAndQuartiles_interpolate();
    void flag_neverContradictsTheValueShown_data();
    void flag_neverContradictsTheValueShown();
    void resumedRecord_countsBreaksAndTimeAway();
    void brokenPairs_countAgainstTheKey();
};

void TestIndicators::steadyRecord_flagsNothing()
{
    const auto all = Scoring::Indicators(Alternating(), {}, {});
    // Six without pairs; a key that has pairs adds one more.
    QCOMPARE(all.size(), std::size_t(6));
    for (const Scoring::TIndicator &indicator : all) {
        QVERIFY2(!indicator.Flagged, qPrintable(indicator.Name));
        // The rule is worded even when nothing is flagged.
        QVERIFY(!indicator.Rule.isEmpty());
    }
    QCOMPARE(Value(all, "longest_run"), 1.0);
    // 217 of the 434 numbers are odd.
    QCOMPARE(Value(all, "yes_percent"), 50.0);
    QCOMPARE(Value(all, "resumptions"), 0.0);
}

void TestIndicators::runOfIdenticalAnswers_isFoundWhereItIs()
{
    TExamModel m = Alternating();
    // 99 is "Да" already, so the run is 99..129.
    for (int n = 100; n <= 129; ++n) {
        m.Responses[n].Answer = true;
    }
    const auto all = Scoring::Indicators(m, {}, {});
    // Statement 130 is even and still "Нет", so it ends the run: 129 − 99 + 1 = 31.
    QCOMPARE(Value(all, "longest_run"), 31.0);
    QCOMPARE(Value(all, "longest_run_start"), 99.0);
    const Scoring::TIndicator &run = Named(all, "longest_run");
    QVERIFY(run.Flagged);
    // The number 31 takes the noun in the singular in Russian, so the wording has to follow the
    // count.
    QCOMPARE(run.Note,
             QStringLiteral("Серия из 31 одинакового ответа (утверждения 99–129, «Да») — не "
                            "меньше 25."));
    Scoring::TThresholds longer;
    // One more than the run found; a run is flagged from the threshold on.
    longer.LongestRun = 32;
    QVERIFY(!Named(Scoring::Indicators(m, longer, {}), "longest_run").Flagged);
    // All "Да": one run of 434 and a share outside the bounds.
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        m.Responses[n].Answer = true;
    }
    const auto same = Scoring::Indicators(m, {}, {});
    QCOMPARE(Value(same, "longest_run"), 434.0);
    QVERIFY(Named(same, "yes_percent").Flagged);
}

void TestIndicators::fastAnswers_areFlaggedAboveTheirShare_data()
{
    QTest::addColumn<int>("fast");
    QTest::addColumn<double>("seconds"); // of each fast answer
    QTest::addColumn<int>("counted");
    QTest::addColumn<bool>("flagged");
    // 43 of 434 is 9.9 %, 44 is 10.1 %.
    QTest::newRow("43 fast") << 43 << 0.1 << 43 << false;
    QTest::newRow("44 fast") << 44 << 0.1 << 44 << true;
    // The default limit is 0.3 s and the comparison is strict: a hundred answers at the limit
    // count as none, while a hundred just under it are 23 % of 434 and raise the flag.
    QTest::newRow("exactly the threshold is not fast") << 100 << 0.3 << 0 << false;
    QTest::newRow("just under it is") << 100 << 0.299999 << 100 << true;
}

void TestIndicators::fastAnswers_areFlaggedAboveTheirShare()
{
    QFETCH(int, fast);
    QFETCH(double, seconds);
    QFETCH(int, counted);
    QFETCH(bool, flagged);
    TExamModel m = Alternating();
    for (int n = 1; n <= fast; ++n) {
        // Takes every third statement, so 100 fast answers reach statement 300. More than 144
        // would run past the last one.
        m.Responses[n * 3].ResponseTime = seconds;
    }
    const auto all = Scoring::Indicators(m, {}, {});
    QCOMPARE(Value(all, "fast_answers"), double(counted));
    QCOMPARE(Named(all, "fast_answers").Flagged, flagged);
}

void TestIndicators::medianAndQuartiles_interpolate()
{
    TExamModel m = Alternating();
    // 0.01 s to 4.34 s, in reverse order: sorting is the indicator's business.
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        m.Responses[n].ResponseTime = (Resource::StatementCount + 1 - n) / 100.0;
    }
    const auto all = Scoring::Indicators(m, {}, {});
    // The middle of 434 sorted values lies between the 217th and the 218th: (2.17 + 2.18) / 2.
    QCOMPARE(Value(all, "median_response_s"), 2.175);
    // Q1 at rank 108.25 is 1.0925, Q3 at 324.75 is 3.2575.
    QVERIFY(qAbs(Value(all, "iqr_response_s") - 2.165) < 1e-9);
    QVERIFY(!Named(all, "median_response_s").Flagged);
    Scoring::TThresholds strict;
    // The median 2.175 is now below the threshold, which is what flags it.
    strict.MedianSeconds = 2.2;
    QVERIFY(Named(Scoring::Indicators(m, strict, {}), "median_response_s").Flagged);
}

// The shown value must stand on the same side of the shown threshold as the flag says. Where the
// usual rounding would make the two look equal, one more decimal is expected.
void TestIndicators::flag_neverContradictsTheValueShown_data()
{
    QTest::addColumn<QString>("id");
    // All times for the median, the spread for the IQR, how many fast or "Да" answers.
    QTest::addColumn<double>("setting");
    QTest::addColumn<double>("threshold");
    QTest::addColumn<bool>("flagged");
    QTest::addColumn<QString>("shown");
    // The threshold as it must be worded in both the rule and the note.
    QTest::addColumn<QString>("limit");
    const QString median = QStringLiteral("median_response_s");
    // With two decimals 0.996 would read 1,00 and seem not to be under 1,00.
    QTest::newRow("median just under") << median << 0.996 << 1.0 << true << "0,996 с"
                                       << "1,00 с";
    QTest::newRow("median on it") << median << 1.0 << 1.0 << false << "1,00 с"
                                  << "1,00 с";
    QTest::newRow("median just over") << median << 1.004 << 1.0 << false << "1,004 с"
                                      << "1,00 с";
    // The threshold keeps its third decimal; 0,998 against 0,999 agrees with the flag.
    QTest::newRow("a threshold of three decimals") << median << 0.9984 << 0.999 << true << "0,998 с"
                                                   << "0,999 с";
    // Two decimals would show this spread as 0,00.
    QTest::newRow("IQR of half a millisecond")
        << QStringLiteral("iqr_response_s") << 0.000557 << 0.2 << true << "0,001 с"
        << "0,20 с";
    const QString fast = QStringLiteral("fast_answers");
    // 117 of 434 is 26.96 %, 118 is 27.19 %.
    QTest::newRow("fast share just under") << fast << 117.0 << 27.0 << false << "117 (26,96 %)"
                                           << "27,0 %";
    // 27,2 is already apart from 27,0, so one decimal is enough.
    QTest::newRow("fast share over") << fast << 118.0 << 27.0 << true << "118 (27,2 %)"
                                     << "27,0 %";
    const QString yes = QStringLiteral("yes_percent");
    // 418 of 434 is 96.31 %, 417 is 96.08 %.
    QTest::newRow("yes share just over the upper bound")
        << yes << 418.0 << 96.3 << true << "96,31 %"
        << "96,3 %";
    QTest::newRow("yes share under it") << yes << 417.0 << 96.3 << false << "96,1 %"
                                        << "96,3 %";
    // 96.083 is over 96.08, and 96,1 against 96,08 already says so.
    QTest::newRow("a bound of two decimals") << yes << 417.0 << 96.08 << true << "96,1 %"
                                             << "96,08 %";
}

void TestIndicators::flag_neverContradictsTheValueShown()
{
    QFETCH(QString, id);
    QFETCH(double, setting);
    QFETCH(double, threshold);
    QFETCH(bool, flagged);
    QFETCH(QString, shown);
    QFETCH(QString, limit);
    TExamModel m = Alternating();
    Scoring::TThresholds thresholds;
    // Used only for the fast and the "Да" rows; for the times the setting is in seconds.
    const auto count = static_cast<int>(setting);
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        if (id == u"median_response_s") {
            m.Responses[n].ResponseTime = setting;
            thresholds.MedianSeconds = threshold;
        } else if (id == u"iqr_response_s") {
            // Half the times a little longer than the other half: Q3 − Q1 is the difference.
            m.Responses[n].ResponseTime = n <= Resource::StatementCount / 2 ? 2.0 : 2.0 + setting;
            // The lower quartile falls among the times of 2.0 s and the upper one among the longer
            // times.
            thresholds.IqrSeconds = threshold;
        } else if (id == u"fast_answers") {
            // With a count of 118 the last fast answer is statement 354.
            m.Responses[n].ResponseTime = n % 3 == 0 && n / 3 <= count ? 0.1 : 2.0;
            thresholds.FastPercent = threshold;
        } else {
            m.Responses[n].Answer = n <= count;
            thresholds.YesPercentHigh = threshold;
        }
    }
    const auto all = Scoring::Indicators(m, thresholds, {});
    const Scoring::TIndicator &indicator = Named(all, id.toUtf8().constData());
    QCOMPARE(indicator.Flagged, flagged);
    QCOMPARE(indicator.Shown, shown);
    QVERIFY2(indicator.Rule.contains(limit), qPrintable(indicator.Rule));
    const QString note = indicator.Note;
    // The note is expected to name the threshold in the rows without a flag as well.
    QVERIFY2(note.contains(limit), qPrintable(note));
    // The note names the value as the table shows it: a share, or the figure before its unit.
    const qsizetype open = shown.indexOf(QLatin1Char('('));
    // "117 (26,96 %)" becomes "26,96 %": the text after the bracket without its last character. A
    // time has no bracket and is taken whole.
    const QString figure = open < 0 ? shown : shown.mid(open + 1).chopped(1);
    QVERIFY2(note.contains(figure), qPrintable(note));
}

void TestIndicators::resumedRecord_countsBreaksAndTimeAway()
{
    TExamModel m = Alternating();
    // Statement 200 was left at 10:03:22 (shown 10:03:20, answered in 2 s); F1 at 10:18:22 took
    // the examination up again, and once more at 10:30:32 after statement 300, left at 10:05:02.
    const TLocalDateTime first = {{2026, 12, 22}, {10, 18, 22, 0}, 180};
    const TLocalDateTime second = {{2026, 12, 22}, {10, 30, 32, 0}, 180};
    // Each later statement carries the moment of the latest resumption, so 234 filled entries
    // stand for two breaks, one at each change of the moment.
    for (int n = 201; n <= Resource::StatementCount; ++n) {
        m.ResumedAt[static_cast<std::size_t>(n - 1)] = n <= 300 ? first : second;
    }
    const auto all = Scoring::Indicators(m, {}, {});
    QCOMPARE(Value(all, "resumptions"), 2.0);
    // 15 min, then 25 min 30 s.
    QVERIFY(qAbs(Value(all, "time_away_min") - 40.5) < 1e-9);
    const Scoring::TIndicator &breaks = Named(all, "resumptions");
    QVERIFY(breaks.Flagged);
    QCOMPARE(breaks.Shown, QStringLiteral("2, в сумме 40 мин 30 с"));
    Scoring::TThresholds lenient;
    // Two breaks are no more than the two allowed; the flag needs more.
    lenient.Resumptions = 2;
    QVERIFY(!Named(Scoring::Indicators(m, lenient, {}), "resumptions").Flagged);
}

void TestIndicators::brokenPairs_countAgainstTheKey()
{
    const TExamModel m = Alternating();
    // 1 and 3 are both "Да", 1 and 2 differ.
    const std::vector<Scoring::TPair> pairs = {
        {1, 3, true}, {1, 2, false}, {1, 2, true}, {3, 4, true}, {5, 7, false}};
    const auto all = Scoring::Indicators(m, {}, pairs);
    // Broken are {1, 2, true} and {3, 4, true}, whose answers differ though they should agree, and
    // {5, 7, false}, whose answers agree though they should differ.
    QCOMPARE(Value(all, "broken_pairs"), 3.0);
    QCOMPARE(Value(all, "consistency_pairs"), 5.0);
    QVERIFY(Named(all, "broken_pairs").Flagged);
    Scoring::TThresholds lenient;
    // Three broken pairs reach this limit without passing it.
    lenient.BrokenPairs = 3;
    QVERIFY(!Named(Scoring::Indicators(m, lenient, pairs), "broken_pairs").Flagged);
}

QTEST_GUILESS_MAIN(TestIndicators)
#include "tst_indicators.moc"
