/*
 * Checks the CSV text of an examination record at three levels: the whole text, one field and one
 * timestamp. The whole-text tests take a model from RecordAfter(n), which holds n answered
 * statements, and compare what ResultsCsv::Text makes of it with literal rows or row counts.
 * Append is held to the same output, so a record grown in steps cannot drift from one written at
 * once. The field tests run both ways, out through Field and back through Read.
 */
#include "RecordFixture.h"
#include "ResultsCsv.h"

#include <QTest>

namespace {

// What a reader does with one field: undo the quoting, then remove one leading apostrophe.
QString Read(const QString &field)
{
    QString text = field;
    if (text.startsWith(QLatin1Char('"'))) {
        // The outer quotes go before the doubled ones are halved. A field of four quotes becomes
        // two and then one; halved first, it would become two quotes and then lose both.
        text = text.mid(1, text.size() - 2);
        text.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    }
    // The guard shows only once the quotes are gone: "''a,b" becomes ''a,b and then 'a,b.
    if (text.startsWith(QLatin1Char('\''))) {
        text.remove(0, 1);
    }
    return text;
}

} // namespace

class TestResultsCsv : public QObject
{
    Q_OBJECT

private slots:
    void text_hasHeaderAndOneRowPerStatementLeft();
    void text_beforeAnyStatementIsHeaderOnly();
    void text_emptySexAndBirthDate();
    void append_inStepsGivesTheWholeText();
    void field_data();
    void field();
    void isoDateTime_data();
    void isoDateTime();
};

void TestResultsCsv::text_hasHeaderAndOneRowPerStatementLeft()
{
    TExamModel m = RecordAfter(2);
    m.SubjectCode = "A,1";
    m.SubjectName = "Иванова \"Аня\" Б.";
    // Each row, the last one too, ends in CRLF, so the split leaves an empty string after the
    // final row.
    const QStringList lines =
        QString::fromUtf8(ResultsCsv::Text(m, TestProvenance())).split(QStringLiteral("\r\n"));
    const QString provenance =
        QStringLiteral(",0f8c2d4e-7a51-4b3c-9e26-d1a5f0b7c813,2.01,built-in,") +
        QString(64, QLatin1Char('a')) + QStringLiteral(",Europe/Moscow");
    QCOMPARE(lines,
             QStringList({"subject_code,subject_name,sex,birth_date,started_at,statement,answer,"
                          "response_time_s,shown_at,examination_id,program_version,"
                          "statements_source,statements_sha256,time_zone",
                          "\"A,1\",\"Иванова \"\"Аня\"\" Б.\",female,1951-11-11,"
                          "2026-12-22T09:05:07+03:00,1,0,0.001000,2026-12-22T10:01:00.005+03:00" +
                              provenance,
                          "\"A,1\",\"Иванова \"\"Аня\"\" Б.\",female,1951-11-11,"
                          "2026-12-22T09:05:07+03:00,2,1,0.002000,2026-12-22T10:02:00.005+03:00" +
                              provenance,
                          ""}));
}

void TestResultsCsv::text_beforeAnyStatementIsHeaderOnly()
{
    const QByteArray text = ResultsCsv::Text(RecordAfter(0), TestProvenance());
    QCOMPARE(text.count("\r\n"), 1);
    QVERIFY(text.startsWith("subject_code,"));
    // 434 answers and the header make 435 line ends.
    QCOMPARE(ResultsCsv::Text(RecordAfter(434), TestProvenance()).count("\r\n"), 435);
}

void TestResultsCsv::text_emptySexAndBirthDate()
{
    TExamModel m = RecordAfter(1);
    // A sex of -1 and a missing birth date leave empty fields, not dropped ones: three commas
    // follow the name, and the later columns keep their places.
    m.SubjectSex = -1;
    m.BirthDate.reset();
    const QString row =
        QString::fromUtf8(ResultsCsv::Text(m, TestProvenance())).split(QStringLiteral("\r\n"))[1];
    QVERIFY2(row.startsWith(QStringLiteral("A-17,Иванова А.Б.,,,2026")), qPrintable(row));
    m.SubjectSex = 0;
    QVERIFY(QString::fromUtf8(ResultsCsv::Text(m, TestProvenance()))
                .contains(QStringLiteral(",male,,")));
}

void TestResultsCsv::append_inStepsGivesTheWholeText()
{
    QByteArray text;
    int rows = 0;
    // After the step with 0 answers the header is there but rows is still 0, so rows == 0 alone
    // cannot mean that a header is due. The repeated 2 must add nothing, and 200 must add 198 rows
    // in one call.
    for (int left : {0, 1, 2, 2, 200, 434}) {
        ResultsCsv::Append(RecordAfter(left), TestProvenance(), text, rows);
        QCOMPARE(rows, left);
        QCOMPARE(text, ResultsCsv::Text(RecordAfter(left), TestProvenance()));
    }
}

void TestResultsCsv::field_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << QStringLiteral("Петров П.П.") << QStringLiteral("Петров П.П.");
    QTest::newRow("empty") << QStringLiteral("") << QStringLiteral("");
    QTest::newRow("comma") << QStringLiteral("a,b") << QStringLiteral("\"a,b\"");
    QTest::newRow("quote") << QStringLiteral("say \"hi\"") << QStringLiteral("\"say \"\"hi\"\"\"");
    QTest::newRow("line break") << QStringLiteral("a\nb") << QStringLiteral("\"a\nb\"");
    QTest::newRow("carriage return") << QStringLiteral("a\rb") << QStringLiteral("\"a\rb\"");
    QTest::newRow("formula =") << QStringLiteral("=1+1") << QStringLiteral("'=1+1");
    QTest::newRow("formula +") << QStringLiteral("+79001234567") << QStringLiteral("'+79001234567");
    QTest::newRow("formula -") << QStringLiteral("-5") << QStringLiteral("'-5");
    QTest::newRow("formula @") << QStringLiteral("@SUM(A1)") << QStringLiteral("'@SUM(A1)");
    // The guard goes inside the quotes, next to the formula, because the quotes vanish when the
    // field is read.
    QTest::newRow("formula with comma")
        << QStringLiteral("=HYPERLINK(\"x\",1)") << QStringLiteral("\"'=HYPERLINK(\"\"x\"\",1)\"");
    QTest::newRow("sign inside is harmless") << QStringLiteral("A-17") << QStringLiteral("A-17");
    // A leading apostrophe is guarded like a formula sign. Left bare, it would be taken for the
    // guard and lost on reading.
    QTest::newRow("apostrophe") << QStringLiteral("'") << QStringLiteral("''");
    QTest::newRow("apostrophes and =") << QStringLiteral("''=") << QStringLiteral("'''=");
    QTest::newRow("typed guard") << QStringLiteral("'=1+2") << QStringLiteral("''=1+2");
    QTest::newRow("apostrophe inside") << QStringLiteral("O'Neil") << QStringLiteral("O'Neil");
    QTest::newRow("apostrophe with comma") << QStringLiteral("'a,b") << QStringLiteral("\"''a,b\"");
}

void TestResultsCsv::field()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(ResultsCsv::Field(text), field);
    // The guard can be undone: a typed "=1+2" and a typed "'=1+2" never record the same field.
    QCOMPARE(Read(field), text);
}

void TestResultsCsv::isoDateTime_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("milliseconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("Moscow, seconds") << 180 << false << QStringLiteral("2027-01-02T03:04:05+03:00");
    QTest::newRow("UTC, milliseconds")
        << 0 << true << QStringLiteral("2027-01-02T03:04:05.067+00:00");
    // The offset is in minutes: 330 is 5 * 60 + 30, and the sign belongs to the whole, giving
    // -05:30. The 67 milliseconds are padded to three digits, .067.
    QTest::newRow("west of Greenwich")
        << -330 << true << QStringLiteral("2027-01-02T03:04:05.067-05:30");
}

void TestResultsCsv::isoDateTime()
{
    QFETCH(int, offset);
    QFETCH(bool, milliseconds);
    QFETCH(QString, text);
    const TLocalDateTime at{{2027, 1, 2}, {3, 4, 5, 67}, offset};
    QCOMPARE(ResultsCsv::IsoDateTime(at, milliseconds), text);
}

QTEST_GUILESS_MAIN(TestResultsCsv)
#include "tst_resultscsv.moc"
