/*
 * Checks that the columns built from a scale key and the values scored for an examination fit each
 * other. A short key text goes through the parser, Columns turns the parsed key into column
 * descriptions, and Scorer turns the same key into a function that scores one examination. Values
 * are found by the position of the column of that name, so both sides must keep one order and one
 * length.
 */
#include "ExportScores.h"
#include "StudyFixture.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// Puts the name K and version 3 before the given lines, which is where the expected key_version of
// 3 comes from. A refused key ends the whole run through qFatal, so the dereference below is
// reached only with a parsed key.
Scoring::TScaleKey Key(const QByteArray &text)
{
    const TOutcome<Scoring::TScaleKey> file = Scoring::ParseScaleKey("key;K\nversion;3\n" + text);
    if (!file) {
        qFatal("key refused: %s", qPrintable(Failures::Described(file.Failures())));
    }
    return *file;
}

// Names chosen to collide or to need changing: A and a differ only in case, and ЧТ-2 has Cyrillic
// letters and a hyphen. Only A has a norm, for female, and the pair gives the broken pairs
// indicator something to count.
const QByteArray TwoCases = "scale;A;Активность\nyes;A;1-10\nnorm;A;female;;5;2\n"
                            "scale;a;Апатия\nno;a;1-10\n"
                            "scale;ЧТ-2;Чтение\nyes;ЧТ-2;11\n"
                            "pair;1;2;opposite\n";

// Gives the index of the first exact, case-sensitive match. The result is signed so that -1, for
// no such column, can't be mistaken for index 0.
qsizetype Column(const std::vector<TStudyTable::TScoreColumn> &columns, const QString &name)
{
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].Name == name) {
            return static_cast<qsizetype>(i);
        }
    }
    return -1;
}

} // namespace

class TestExportScores : public QObject
{
    Q_OBJECT

private slots:
    void columns_areUniqueInAnyCaseAndReadable();
    void scorer_givesIndicatorsToEveryRecordAndScalesToTheKeysOwn_data();
    void scorer_givesIndicatorsToEveryRecordAndScalesToTheKeysOwn();
};

void TestExportScores::columns_areUniqueInAnyCaseAndReadable()
{
    const std::vector<TStudyTable::TScoreColumn> columns = ExportScores::Columns(Key(TwoCases));
    QSet<QString> lower;
    for (const TStudyTable::TScoreColumn &column : columns) {
        // Compared in lower case, so two names that differ only in case would fail here.
        QVERIFY2(!lower.contains(column.Name.toLower()), qPrintable(column.Name));
        lower.insert(column.Name.toLower());
        // An ASCII letter first, then at most 63 letters, digits or underscores: 64 characters in
        // all.
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,63}$"));
        QVERIFY2(plain.match(column.Name).hasMatch(), qPrintable(column.Name));
    }
    QCOMPARE(columns[0].Name, QStringLiteral("scale_A_raw"));
    QCOMPARE(columns[0].Label, QStringLiteral("A «Активность»: сырой балл"));
    // The second scale reads as the first in any case: told by its place.
    QCOMPARE(columns[3].Name, QStringLiteral("scale_a_raw_4"));
    QCOMPARE(columns[3].Label, QStringLiteral("a «Апатия»: сырой балл"));
    // Each scale takes three columns, raw, T and norm, so the third scale starts at 6 and its T
    // score is at 7. In the name ЧТ-2 becomes ChT_2, while the label keeps it as written.
    QCOMPARE(columns[7].Name, QStringLiteral("scale_ChT_2_t"));
    QCOMPARE(columns[7].Label, QStringLiteral("ЧТ-2 «Чтение»: Т-балл"));
    QCOMPARE(columns[8].Name, QStringLiteral("scale_ChT_2_norm"));
    // Text, because it holds the name of the norm group, such as female, and not a number.
    QCOMPARE(columns[8].Kind, TStudyTable::TKind::Text);
    // Each indicator's values to three decimals where they have any, and its flag.
    const qsizetype median = Column(columns, QStringLiteral("ind_median_response_s"));
    QVERIFY(median > 0);
    QCOMPARE(columns[static_cast<std::size_t>(median)].Decimals, 3);
    QCOMPARE(columns[static_cast<std::size_t>(median) + 1].Name,
             QStringLiteral("ind_median_response_s_flag"));
    QCOMPARE(columns[static_cast<std::size_t>(Column(columns, QStringLiteral("ind_longest_run")))]
                 .Decimals,
             0);
    QVERIFY(Column(columns, QStringLiteral("ind_broken_pairs_flag")) > 0);
    // Three columns about the key close the table: key_name, one more, and key_sha256.
    QCOMPARE(Column(columns, QStringLiteral("key_name")), qsizetype(columns.size()) - 3);
    QCOMPARE(columns.back().Name, QStringLiteral("key_sha256"));
}

void TestExportScores::scorer_givesIndicatorsToEveryRecordAndScalesToTheKeysOwn_data()
{
    QTest::addColumn<int>("answered");
    QTest::addColumn<bool>("otherStatements");
    QTest::addColumn<bool>("scaled");
    QTest::addColumn<QString>("why");
    QTest::newRow("finished") << 434 << false << true << "";
    // 200 of 434 answers: the scales stay empty and a reason is given, but the indicators are
    // still expected.
    QTest::newRow("unfinished") << 200 << false << false << "обследование не закончено";
    QTest::newRow("other statements")
        << 434 << true << false << "ключ шкал составлен для других утверждений";
}

void TestExportScores::scorer_givesIndicatorsToEveryRecordAndScalesToTheKeysOwn()
{
    QFETCH(int, answered);
    QFETCH(bool, otherStatements);
    QFETCH(bool, scaled);
    QFETCH(QString, why);
    // The key names the checksum of the built-in statements, so it fits an examination only when
    // the scorer is handed that same checksum.
    const Scoring::TScaleKey key =
        Key("statements_sha256;" +
            TProvenance::StatementsChecksum(Resource::Statements()).toUtf8() + "\n" + TwoCases);
    const std::vector<TStudyTable::TScoreColumn> columns = ExportScores::Columns(key);
    StudyFixture::TExamination e;
    e.Answered = answered;
    const TStudy::TScored scored = ExportScores::Scorer(key)(
        StudyFixture::ModelOf(e), otherStatements
                                      ? QString(64, QLatin1Char('b'))
                                      : TProvenance::StatementsChecksum(Resource::Statements()));
    QCOMPARE(scored.Unscored ? scored.Unscored->Message : QString(), why);
    const std::vector<TStudyRow::TScore> &values = scored.Values;
    // Holds for unscored records too: their scale values are present but empty, so a column's
    // index still finds its value.
    QCOMPARE(values.size(), columns.size());
    const auto at = [&](const char *name) {
        return values[static_cast<std::size_t>(Column(columns, QLatin1String(name)))];
    };
    QCOMPARE(at("scale_A_raw").Number.has_value(), scaled);
    QCOMPARE(at("scale_A_norm").Text, scaled ? QStringLiteral("female") : QString());
    QVERIFY(at("ind_median_response_s").Number.has_value());
    QVERIFY(at("ind_yes_percent_flag").Number.has_value());
    // The key's pairs belong to its statements.
    QCOMPARE(at("ind_broken_pairs").Number.has_value(), !otherStatements);
    // The key is named in the row even when its scales were not applied.
    QCOMPARE(at("key_version").Text, QStringLiteral("3"));
    QCOMPARE(at("key_sha256").Text, key.Sha256);
}

QTEST_GUILESS_MAIN(TestExportScores)
#include "tst_exportscores.moc"
