/*
 * Checks how several scored profiles are summed up: count, mean, standard deviation and median for
 * each scale, and how many profiles have an indicator flagged. Missing figures are empty
 * optionals, which Near treats as a failure.
 */
#include "GroupSummary.h"

#include <QTest>

using namespace Qt::StringLiterals;

using namespace Scoring;

namespace {

// Scale and indicator have the same names in each profile, so Summarize is expected to gather them
// under one entry.
TProfile Profile(std::optional<int> t, int raw, bool flagged)
{
    TProfile profile;
    profile.Scales.push_back({u"A"_s, u"Первая"_s, raw, 10, t, {}, {}, {}});
    TIndicator fast;
    fast.Name = u"Быстрые ответы"_s;
    fast.Flagged = flagged;
    profile.Indicators.push_back(fast);
    return profile;
}

void Near(const std::optional<double> &value, double expected)
{
    QVERIFY(value.has_value());
    // The tolerance allows for expected values written with six decimals. A failure here leaves
    // only Near; the calling test goes on, but counts as failed.
    QVERIFY2(std::abs(*value - expected) < 5e-6, qPrintable(QString::number(*value)));
}

} // namespace

class TestGroupSummary : public QObject
{
    Q_OBJECT

private slots:
    // T 50, 60, 70 and one without a norm; raw 5, 7, 9, 3; one of four flagged. By hand:
    // T mean 60, SD √((100 + 0 + 100) / 2) = 10, median 60; raw mean 6,
    // SD √((1 + 1 + 9 + 9) / 3) = 2,581989, median (5 + 7) / 2 = 6; flagged 25 %.
    void figuresAsComputedByHand()
    {
        const TGroupSummary summary =
            Summarize({Profile(50, 5, false), Profile(60, 7, true), Profile(70, 9, false),
                       Profile(std::nullopt, 3, false)});
        QCOMPARE(summary.Examinations, 4);
        const TScaleSummary &scale = summary.Scales.at(0);
        // The profile without a norm is left out of T, yet counts among the raw scores below.
        QCOMPARE(scale.T.N, 3);
        Near(scale.T.Mean, 60);
        Near(scale.T.Sd, 10);
        Near(scale.T.Median, 60);
        QCOMPARE(scale.Raw.N, 4);
        Near(scale.Raw.Mean, 6);
        Near(scale.Raw.Sd, 2.581989);
        Near(scale.Raw.Median, 6);
        QCOMPARE(summary.Indicators.at(0).Flagged, 1);
        QCOMPARE(summary.Indicators.at(0).Of, 4);
        Near(summary.Indicators.at(0).Percent, 25);
    }

    // One examination has no spread, none has no figures at all.
    void tooFewForAFigure()
    {
        const TStatistics one = Describe({55});
        QCOMPARE(one.N, 1);
        Near(one.Mean, 55);
        // The deviation divides by N − 1, which is 0 for a single value.
        QVERIFY(!one.Sd);
        Near(one.Median, 55);
        const TStatistics none = Describe({});
        QVERIFY(!none.Mean && !none.Sd && !none.Median);
        QCOMPARE(Summarize({}).Scales.size(), 0u);
    }
};

QTEST_GUILESS_MAIN(TestGroupSummary)
#include "tst_groupsummary.moc"
