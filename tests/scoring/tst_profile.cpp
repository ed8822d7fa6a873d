/*
 * Checks how a record is scored against a key: the raw score, the number of keyed statements, the
 * T score and either the norm group used or the reason why there is none. Finished supplies a
 * record with fixed answers, so each raw score can be counted from the statement numbers in the
 * key. Key parses the lines under test, and the table of rows runs through one test function. A
 * last test covers several scales and what the profile takes over from the key.
 */
#include "Profile.h"

#include <QTest>

namespace {

// A finished examination: odd statements answered "Да", even ones "Нет"; started on 2026-12-22.
TExamModel Finished(std::int8_t sex, std::optional<TDate> birth)
{
    TExamModel m;
    // The rows below use 0 for a man, 1 for a woman and -1 for a sex not given.
    m.SubjectSex = sex;
    m.BirthDate = birth;
    m.StartedAt = {{2026, 12, 22}, {9, 0, 0, 0}, 180};
    m.CurrentStatement = Resource::StatementCount + 1;
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        m.Responses[n] = {n % 2 == 1, 2.0};
    }
    return m;
}

Scoring::TScaleKey Key(const QByteArray &lines)
{
    const TOutcome<Scoring::TScaleKey> file =
        Scoring::ParseScaleKey("key;K\nversion;1\nscale;A;Шкала\n" + lines);
    if (!file) {
        // Ends the program with the parser's reasons, so a mistake in a row's key is not taken for
        // a wrong score.
        qFatal("key refused: %s", qPrintable(Failures::Described(file.Failures())));
    }
    return *file;
}

} // namespace

class TestProfile : public QObject
{
    Q_OBJECT

private slots:
    void score_isComputedAsByHand_data();
    void score_isComputedAsByHand();
    void everyScale_inKeyOrder_withTheKeysProvenance();
};

// T is 50 + 10 · (raw − mean) / deviation, rounded to a whole number. The last two fields of a
// norm line are the mean and the deviation, and the field before them is the age band, empty for
// every age.
void TestProfile::score_isComputedAsByHand_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("sex");
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<int>("raw");
    QTest::addColumn<int>("keyed");
    QTest::addColumn<int>("t"); // -1: none
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("why");
    const QDate none;
    const QDate adult(1990, 5, 1); // 36 on the day

    // 1, 3 "Да" count; 4 "Нет" counts; 2 and 5 do not.
    QTest::newRow("both directions") << QByteArray("yes;A;1 2 3\nno;A;4 5\nnorm;A;male;;2;1\n") << 0
                                     << adult << 3 << 5 << 60 << "male"
                                     << "";
    // Of 1 to 10 the five odd ones count, and of 11, 12, 13 and 20 the two even ones: 7 of 14
    // keyed, equal to the mean, so T is 50.
    QTest::newRow("ranges") << QByteArray("yes;A;1-10\nno;A;11-13, 20\nnorm;A;male;;7;2\n") << 0
                            << adult << 7 << 14 << 50 << "male"
                            << "";
    // All three are answered "Нет", so raw is 0 and T is 50 + 10 · (0 − 3) / 1.5 = 30.
    QTest::newRow("below the mean")
        << QByteArray("yes;A;2 4 6\nnorm;A;male;;3;1,5\n") << 0 << adult << 0 << 3 << 30 << "male"
        << "";
    // 50 + 10·(3 − 2)/4 = 52.5; 50 + 10·(3 − 4)/4 = 47.5: halves go up, away from zero.
    QTest::newRow(".5 above the mean")
        << QByteArray("yes;A;1 3 5\nnorm;A;male;;2;4\n") << 0 << adult << 3 << 3 << 53 << "male"
        << "";
    QTest::newRow(".5 below the mean")
        << QByteArray("yes;A;1 3 5\nnorm;A;male;;4;4\n") << 0 << adult << 3 << 3 << 48 << "male"
        << "";
    // 50 + 10·(1 − 1.05)/0.2 = 47.5 exactly; in binary floating point 47.4999…
    QTest::newRow(".5 that floating point misses")
        << QByteArray("yes;A;1\nnorm;A;male;;1,05;0,2\n") << 0 << adult << 1 << 1 << 48 << "male"
        << "";
    // 50 + 10 · 0.999999 / 4 is 52.4999975, which must not be rounded up in two steps.
    QTest::newRow("just under .5") << QByteArray("yes;A;1 3 5\nnorm;A;male;;2,000001;4\n") << 0
                                   << adult << 3 << 3 << 52 << "male"
                                   << "";
    // 50 + 10 · (0 − 10) / 1 = -50.
    QTest::newRow("T below zero is kept")
        << QByteArray("yes;A;2 4\nnorm;A;male;;10;1\n") << 0 << adult << 0 << 2 << -50 << "male"
        << "";
    // A raw score of 4 gives 70 by the men's norm and 50 by the women's, so T shows which one was
    // taken.
    const QByteArray bySex = "yes;A;1 3 5 7\nnorm;A;male;;2;1\nnorm;A;female;;4;2\n";
    QTest::newRow("men's norm") << bySex << 0 << adult << 4 << 4 << 70 << "male"
                                << "";
    QTest::newRow("women's norm") << bySex << 1 << adult << 4 << 4 << 50 << "female"
                                  << "";
    // The raw score is 2 in each of these rows, so the three bands give 60, 50 and 70 and cannot
    // be mistaken for one another.
    const QByteArray byAge =
        "yes;A;1 3\nnorm;A;female;18-28;1;1\nnorm;A;female;29-59;2;1\nnorm;A;female;60-;0;1\n";
    // 28 until the 23rd of December 2026.
    QTest::newRow("the day before a birthday")
        << byAge << 1 << QDate(1997, 12, 23) << 2 << 2 << 60 << "female 18-28"
        << "";
    // The age of 29 is reached on the day itself, so the next band applies already.
    QTest::newRow("on the birthday")
        << byAge << 1 << QDate(1997, 12, 22) << 2 << 2 << 50 << "female 29-59"
        << "";
    QTest::newRow("an open band") << byAge << 1 << QDate(1940, 1, 1) << 2 << 2 << 70 << "female 60-"
                                  << "";
    QTest::newRow("younger than every band: bands worded as the norm column words them")
        << byAge << 1 << QDate(2010, 1, 1) << 2 << 2 << -1 << ""
        << "возраст 16 лет вне возрастных групп норм (18–28 лет, 29–59 лет, 60 лет и старше)";
    // 50 + 10·(5 − 0)/0,11 = 504,54…: as exact far from the mean as near it.
    QTest::newRow("T far above the mean")
        << QByteArray("yes;A;1-10\nnorm;A;male;;0;0,11\n") << 0 << adult << 5 << 10 << 505 << "male"
        << "";
    // Raw and keyed are still counted when no norm can be chosen.
    QTest::newRow("no sex") << bySex << -1 << adult << 4 << 4 << -1 << ""
                            << "пол обследуемого не указан";
    QTest::newRow("no norm for the sex")
        << QByteArray("yes;A;1\nnorm;A;female;;1;1\n") << 0 << adult << 1 << 1 << -1 << ""
        << "в ключе нет норм для группы «мужчины»";
    QTest::newRow("no birth date, norms by age")
        << byAge << 1 << none << 2 << 2 << -1 << ""
        << "дата рождения не указана, а нормы даны по возрастным группам";
    // A norm without an age band needs no birth date.
    QTest::newRow("no birth date, a norm for every age")
        << bySex << 1 << none << 4 << 4 << 50 << "female"
        << "";
    // An age of 36 falls into the gap between the two bands, not only outside their ends.
    QTest::newRow("age outside every band")
        << QByteArray("yes;A;1\nnorm;A;male;18-30;1;1\nnorm;A;male;40-50;1;1\n") << 0 << adult << 1
        << 1 << -1 << ""
        << "возраст 36 лет вне возрастных групп норм (18–30 лет, 40–50 лет)";
    QTest::newRow("born after the examination")
        << byAge << 1 << QDate(2027, 1, 1) << 2 << 2 << -1 << ""
        << "дата рождения позже начала обследования";
    QTest::newRow("no norms at all") << QByteArray("yes;A;1\n") << 1 << adult << 1 << 1 << -1 << ""
                                     << "в ключе нет норм для этой шкалы";
}

void TestProfile::score_isComputedAsByHand()
{
    QFETCH(QByteArray, key);
    QFETCH(int, sex);
    QFETCH(QDate, birth);
    QFETCH(int, raw);
    QFETCH(int, keyed);
    QFETCH(int, t);
    QFETCH(QString, group);
    QFETCH(QString, why);
    // A default QDate is invalid and stands for a birth date not given.
    const std::optional<TDate> date =
        birth.isValid() ? std::optional<TDate>(TDate{birth.year(), birth.month(), birth.day()})
                        : std::nullopt;
    const Scoring::TProfile profile =
        Scoring::Score(Finished(static_cast<std::int8_t>(sex), date), Key(key));
    QCOMPARE(profile.Scales.size(), std::size_t(1));
    const Scoring::TScaleScore &score = profile.Scales[0];
    QCOMPARE(score.Raw, raw);
    QCOMPARE(score.Keyed, keyed);
    // -1 stands for an empty T; no row expects a real T of -1.
    QCOMPARE(score.T.value_or(-1), t);
    QCOMPARE(score.NormGroup, group);
    QCOMPARE(score.NoNorm, why);
}

void TestProfile::everyScale_inKeyOrder_withTheKeysProvenance()
{
    // The scales are not in alphabetical order, so sorting by id would show. Statement 2 is keyed
    // "Нет" in Z and "Да" in B; its answer is "Нет", which gives Z one point and B none.
    const Scoring::TScaleKey key =
        Key("yes;A;1\nscale;Z;Последняя\nno;Z;2\nscale;B;Средняя\nyes;B;2\ndemonstration\n");
    const Scoring::TProfile profile = Scoring::Score(Finished(1, std::nullopt), key);
    QCOMPARE(profile.Scales.size(), std::size_t(3));
    QCOMPARE(profile.Scales[1].Id, QStringLiteral("Z"));
    QCOMPARE(profile.Scales[1].Raw, 1);
    QCOMPARE(profile.Scales[2].Raw, 0);
    QCOMPARE(profile.KeySha256, key.Sha256);
    QVERIFY(profile.Demonstration);
    // The record has no birth date, so there is no age to tell.
    QVERIFY(!profile.Age);
    // Without pairs in the key, no pair indicator.
    QCOMPARE(profile.Indicators.size(), std::size_t(6));
}

QTEST_GUILESS_MAIN(TestProfile)
#include "tst_profile.moc"
