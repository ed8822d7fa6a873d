/*
 * Checks the corrections file from text to effect. Row writes a correction as a CSV line, Read
 * turns a whole file into corrections or faults, and Apply carries the corrections out on an
 * examination model. The tests go through these in turn: what was written reads back the same,
 * damaged files give faults and no corrections, and a sound list changes the model in order or
 * leaves it alone.
 */
#include "CorrectionsCsv.h"
#include "ExamText.h"
#include "RecordFixture.h"

#include <QTest>

using namespace CorrectionsCsv;

// Has to stand outside any namespace, because the macro specialises a Qt template.
Q_DECLARE_METATYPE(TCorrection)

namespace {

// Account and time are fixed, so corrections made here differ in field, values and reason alone.
TCorrection Made(TField field, const QString &old, const QString &now, const QString &reason)
{
    return {QStringLiteral("psy"), QStringLiteral("2027-01-02T14:05:09Z"), field, old, now, reason};
}

QByteArray File(const QByteArray &rows)
{
    return Header() + rows;
}

} // namespace

class TestCorrectionsCsv : public QObject
{
    Q_OBJECT

private slots:
    // Whatever an operator types as a reason or a name comes back as typed.
    void readsBackWhatItWrites_data()
    {
        QTest::addColumn<TCorrection>("correction");
        QTest::newRow("sex") << Made(TField::Sex, QStringLiteral("female"), QStringLiteral("male"),
                                     QStringLiteral("ошибка оператора"));
        QTest::newRow("comma and quotes")
            << Made(TField::Name, QStringLiteral("Петров, А."), QStringLiteral("Петров А.\"Б\""),
                    QStringLiteral("опечатка, \"кавычки\""));
        QTest::newRow("formula and apostrophe")
            << Made(TField::Code, QStringLiteral("=1+1"), QStringLiteral("'A-17"),
                    QStringLiteral("-не формула"));
        // An empty new value is valid for the birth date and means that it is unknown.
        QTest::newRow("date cleared") << Made(TField::BirthDate, QStringLiteral("1990-01-01"),
                                              QString(), QStringLiteral("дата неизвестна"));
        // The line break lies inside a quoted field, so it must not end the row.
        QTest::newRow("reason over two lines")
            << Made(TField::Code, QStringLiteral("A"), QStringLiteral("B"),
                    QStringLiteral("первая\r\nвторая"));
    }
    void readsBackWhatItWrites()
    {
        QFETCH(TCorrection, correction);
        // The same row is written twice, and the second copy is compared: it comes out right only
        // if the reader found where the first one ends.
        const TRead read = Read(File(Row(correction) + Row(correction)));
        // The message may be evaluated even when the check passes, so Faults[0] is reached only
        // when there is one.
        QVERIFY2(read.Faults.empty(),
                 read.Faults.empty() ? "" : qPrintable(read.Faults[0].Message));
        QCOMPARE(read.Corrections.size(), 2u);
        const TCorrection &back = read.Corrections[1];
        QCOMPARE(back.Account, correction.Account);
        QCOMPARE(back.At, correction.At);
        QCOMPARE(back.Field, correction.Field);
        QCOMPARE(back.Old, correction.Old);
        QCOMPARE(back.New, correction.New);
        QCOMPARE(back.Reason, correction.Reason);
        QCOMPARE(back.Line, correction.Reason.contains(QLatin1Char('\n')) ? 4 : 3);
    }

    // A damaged file is refused with the line of its first fault, and gives no corrections.
    void refusesDamagedLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("says");
        const QByteArray good = "psy,2027-01-02T14:05:09Z,sex,female,male,ошибка\r\n";
        QTest::newRow("no header") << good << 1 << QStringLiteral("заголовок");
        QTest::newRow("unknown field") << File(good + "psy,2027-01-02T14:05:09Z,height,1,2,x\r\n")
                                       << 3 << QStringLiteral("неизвестное поле");
        QTest::newRow("time") << File("psy,вчера,sex,female,male,x\r\n") << 2
                              << QStringLiteral("время");
        QTest::newRow("sex") << File("psy,2027-01-02T14:05:09Z,sex,female,man,x\r\n") << 2
                             << QStringLiteral("male");
        // The form of the date is right, but February has no 30th day.
        QTest::newRow("date") << File("psy,2027-01-02T14:05:09Z,birth_date,,1990-02-30,x\r\n") << 2
                              << QStringLiteral("дата");
        // The reason is a single space, which counts as none.
        QTest::newRow("no reason") << File("psy,2027-01-02T14:05:09Z,sex,female,male, \r\n") << 2
                                   << QStringLiteral("причина");
        QTest::newRow("fields") << File(good + "psy,2027-01-02T14:05:09Z,sex,female\r\n") << 3
                                << QStringLiteral("полей 4");
        // The second row ends in a line feed alone after lines ended by CR LF; mixed line ends are
        // a fault even though the fields are valid.
        QTest::newRow("line end") << File(good + good.chopped(2) + "\n") << 3
                                  << QStringLiteral("строки разделены иначе");
        // The line reported is the one where the quote opens.
        QTest::newRow("open quote")
            << File(good + "psy,2027-01-02T14:05:09Z,sex,female,male,\"x\r\n") << 3
            << QStringLiteral("кавычка");
        QTest::newRow("not UTF-8")
            << File("psy,2027-01-02T14:05:09Z,code,A,\xff,x\r\n") << 0 << QStringLiteral("UTF-8");
    }
    void refusesDamagedLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QFETCH(QString, says);
        const TRead read = Read(bytes);
        // Holds as well for files whose first row is valid: one fault discards the corrections
        // before it.
        QVERIFY(read.Corrections.empty());
        QVERIFY(!read.Faults.empty());
        QCOMPARE(read.Faults.front().Line, line);
        QVERIFY2(read.Faults.front().Message.contains(says),
                 qPrintable(read.Faults.front().Message));
    }

    // Each correction starts from what the one before left; one made for another value belongs
    // to no correction of this record and leaves it as recorded.
    void appliesInOrder_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<int>("faultLine");
        QTest::addColumn<int>("sex");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("birth");
        // The old values in these rows must match what RecordAfter puts into the model: female,
        // A-17 and 1951-11-11. In the columns that follow, 0 is no fault and sex is 0 for male, 1
        // for female.
        QTest::newRow("sex") << Row(Made(TField::Sex, QStringLiteral("female"),
                                         QStringLiteral("male"), QStringLiteral("x")))
                             << 0 << 0 << QStringLiteral("A-17") << QStringLiteral("1951-11-11");
        // The second row starts from A-71, which exists only once the first has been applied.
        QTest::newRow("code twice")
            << Row(Made(TField::Code, QStringLiteral("A-17"), QStringLiteral("A-71"),
                        QStringLiteral("x"))) +
                   Row(Made(TField::Code, QStringLiteral("A-71"), QStringLiteral("B-2"),
                            QStringLiteral("y")))
            << 0 << 1 << QStringLiteral("B-2") << QStringLiteral("1951-11-11");
        QTest::newRow("date") << Row(Made(TField::BirthDate, QStringLiteral("1951-11-11"),
                                          QStringLiteral("1991-11-11"), QStringLiteral("x")))
                              << 0 << 1 << QStringLiteral("A-17") << QStringLiteral("1991-11-11");
        QTest::newRow("second one for another value")
            << Row(Made(TField::Sex, QStringLiteral("female"), QStringLiteral("male"),
                        QStringLiteral("x"))) +
                   Row(Made(TField::Sex, QStringLiteral("female"), QStringLiteral("male"),
                            QStringLiteral("y")))
            << 3 << 1 << QStringLiteral("A-17") << QStringLiteral("1951-11-11");
    }
    void appliesInOrder()
    {
        QFETCH(QByteArray, rows);
        QFETCH(int, faultLine);
        QFETCH(int, sex);
        QFETCH(QString, code);
        QFETCH(QString, birth);
        const TRead read = Read(File(rows));
        QVERIFY(read.Faults.empty());
        TExamModel model = RecordAfter(Resource::StatementCount);
        // Apply changes the model in place, so the checks below read the result from it.
        const TFailures faults = Apply(read.Corrections, model);
        QCOMPARE(faults.empty() ? 0 : faults.front().Line, faultLine);
        QCOMPARE(int(model.SubjectSex), sex);
        QCOMPARE(ExamText::SubjectCode(model), code);
        QCOMPARE(Value(TField::BirthDate, model), birth);
    }
};

QTEST_GUILESS_MAIN(TestCorrectionsCsv)
#include "tst_correctionscsv.moc"
