/*
 * Checks the changes CompareRetests works out between successive examinations against values
 * worked by hand. The profiles carry just T-scores, and the key supplies the reliability from
 * which the index is derived. The first test compares one pair of examinations per data row, on
 * both sides of the 1,96 mark; the second runs three examinations, with a T missing in the middle
 * and a scale that has no reliability.
 */
#include "Retest.h"

#include <QTest>

using namespace Qt::StringLiterals;

using namespace Scoring;

namespace {

// Gives one scale per element of t, in order, with std::nullopt left as a missing T. The scales
// share the identifier S even where the key under test names A and B, so the expected results rest
// on position, not on identifier.
TProfile Profile(const std::vector<std::optional<int>> &t)
{
    TProfile profile;
    for (const std::optional<int> &each : t) {
        profile.Scales.push_back({u"S"_s, u"Шкала"_s, 0, 0, each, {}, {}, {}});
    }
    return profile;
}

} // namespace

class TestRetest : public QObject
{
    Q_OBJECT

private slots:
    // By hand: RCI = (T2 − T1) / (10 · √(2 · (1 − R))); marked from 1,96 on, either way.
    void reliableChangeFrom196_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<qint64>("reliability");
        QTest::addColumn<double>("rci");
        QTest::addColumn<bool>("reliable");
        // √0,26 = 0,509902: 10 / 5,09902 = 1,96116.
        QTest::newRow("just above the edge") << 50 << 60 << qint64(870000) << 1.96116 << true;
        // √0,262 = 0,511859: 10 / 5,11859 = 1,95366.
        QTest::newRow("just below the edge") << 50 << 60 << qint64(869000) << 1.95366 << false;
        QTest::newRow("a fall as large") << 60 << 50 << qint64(870000) << -1.96116 << true;
        // √(2 · (1 − 0,5)) = 1, so the index is 3 / 10 = 0,3.
        QTest::newRow("small change, poor scale") << 50 << 53 << qint64(500000) << 0.3 << false;
        // √0,2 = 0,447214: 20 / 4,47214 = 4,47214.
        QTest::newRow("large change") << 45 << 65 << qint64(900000) << 4.47214 << true;
    }
    void reliableChangeFrom196()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(qint64, reliability);
        QFETCH(double, rci);
        QFETCH(bool, reliable);
        TScaleKey key;
        // Reliability is counted in millionths: 870000 is 0,87.
        key.Scales.push_back({u"S"_s, u"Шкала"_s, {1}, {}, {}, 1, reliability});
        const std::vector<TRetestScale> compared =
            CompareRetests({Profile({before}), Profile({after})}, key);
        QCOMPARE(compared.size(), 1u);
        const TChange &change = compared[0].Changes.at(0);
        QCOMPARE(*change.Difference, after - before);
        // The expected indices are written to at most five decimals, so half a unit of the fifth
        // is allowed for rounding.
        QVERIFY2(std::abs(*change.Rci - rci) < 5e-6, qPrintable(QString::number(*change.Rci)));
        QCOMPARE(change.Reliable, reliable);
    }

    // Three examinations, one without a norm on the second scale in the middle; a scale the key
    // gives no reliability for has differences but no index.
    void eachExaminationComparedWithTheOneBefore()
    {
        TScaleKey key;
        key.Scales.push_back({u"A"_s, u"Первая"_s, {1}, {}, {}, 1, 900000});
        key.Scales.push_back({u"B"_s, u"Вторая"_s, {2}, {}, {}, 2, std::nullopt});
        const std::vector<TRetestScale> compared = CompareRetests(
            {Profile({50, 40}), Profile({58, std::nullopt}), Profile({70, 47})}, key);
        QCOMPARE(compared[0].T, (std::vector<std::optional<int>>{50, 58, 70}));
        QCOMPARE(compared[0].Changes.size(), 2u);
        QCOMPARE(*compared[0].Changes[0].Difference, 8);
        QVERIFY(!compared[0].Changes[0].Reliable); // 8 / 4,47214 = 1,79
        QCOMPARE(*compared[0].Changes[1].Difference, 12);
        QVERIFY(compared[0].Changes[1].Reliable); // 12 / 4,47214 = 2,68
        // The gap in the middle removes both differences: 47 is set against the missing T just
        // before it, not against the 40 of the first examination.
        QVERIFY(!compared[1].Changes[0].Difference);
        QVERIFY(!compared[1].Changes[1].Difference);
        QVERIFY(!compared[1].Changes[0].Rci);
    }
};

QTEST_GUILESS_MAIN(TestRetest)
#include "tst_retest.moc"
