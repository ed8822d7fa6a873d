/*
 * Checks the record's CSV text from both ends: what the writer produces, byte for byte, and what
 * the reader makes of that text, whole or spoilt. The cases start from the fixture's record after
 * a given number of statements, change a few fields, and compare the result with literal text or
 * with the writer's own output. For the reader's refusals, a good record is split into lines, one
 * thing is spoilt, and the lines are joined again, so the expected line number follows from the
 * place that was changed. Several cases then append to the text the reader returned, as a resumed
 * examination does, which ties reader and writer together.
 */
#include "ExamText.h"
#include "RecordFixture.h"
#include "ResultsCsv.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What a reader does with one field: undo the quoting, then remove one leading apostrophe.
QString Read(const QString &field)
{
    // The order matters because the writer puts the guard inside the quotes: "'a,b" with its outer
    // quotes starts with a quote, and the apostrophe comes first only once the quotes are gone.
    // One apostrophe is removed and no more, so a field of two gives back the one that was typed.
    QString text = field;
    if (text.startsWith(QLatin1Char('"'))) {
        text = text.mid(1, text.size() - 2);
        text.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    }
    if (text.startsWith(QLatin1Char('\''))) {
        text.remove(0, 1);
    }
    return text;
}

} // namespace

// QtTest keeps the values of a data column as metatypes, so this has to stand at global scope
// before addColumn and QFETCH use TLocalDateTime.
Q_DECLARE_METATYPE(TLocalDateTime)

class TestResultsCsv : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs these slots itself. A slot ending in _data is not a test: it fills the table for
    // the slot of the same name, which then runs once per row, so the two names must stay in step.
    void text_hasHeaderAndOneRowPerStatementLeft();
    void text_beforeAnyStatementIsHeaderOnly();
    void text_emptySexAndBirthDate();
    void append_inStepsGivesTheWholeText();
    void field_data();
    void field();
    void isoDateTime_data();
    void isoDateTime();
    void read_givesBackWhatWasWritten_data();
    void read_givesBackWhatWasWritten();
    void read_refusesFaultsWithTheirLine_data();
    void read_refusesFaultsWithTheirLine();
    void read_byteOrderMarkIsLeftOutAndNeverKept();
    void read_needlessGuardsStillOneSubject();
    void read_earlierRecordWithoutReadingAloud_readsAndGoesOnAsItBegan();
    void read_lineFeedsThroughout_areReadAndGoOnInCrlf();
    void largestRecordOfRegistration_isWithinTheReadersLimit();
    void finishedAt_isTheLastOnsetAndItsTime_data();
    void finishedAt_isTheLastOnsetAndItsTime();
};

void TestResultsCsv::text_hasHeaderAndOneRowPerStatementLeft()
{
    TExamModel m = RecordAfter(2);
    // ResumedAt counts from 0 and Responses from 1, so this index and Responses[2] below both mean
    // statement 2. The 999 ms are there to show that a resumption is cut to its second: the row
    // must say 11:00:30, not 11:00:31.
    m.ResumedAt[1] = TLocalDateTime{{2026, 12, 22}, {11, 0, 30, 999}, 180};
    m.SubjectCode = "A,1";
    m.SubjectName = "Иванова \"Аня\" Б.";
    m.Responses[2].SpokenDuration = 2.5;
    m.Responses[2].Repeats = 3;
    const QStringList lines =
        QString::fromUtf8(ResultsCsv::Text(m, TestProvenance())).split(QStringLiteral("\r\n"));
    const QString provenance =
        QStringLiteral(",0f8c2d4e-7a51-4b3c-9e26-d1a5f0b7c813,2.01,built-in,") +
        QString(64, QLatin1Char('a')) + QStringLiteral(",Europe/Moscow");
    // In the first row ",,,0" after the time zone is an empty resumption, an empty spoken duration
    // and a repeat count, which is written as 0 and not left empty. The empty last string comes
    // from splitting after the final CRLF, so it proves that the last row is ended too.
    QCOMPARE(lines,
             QStringList({u"subject_code,subject_name,sex,birth_date,started_at,statement,answer,"
                          "response_time_s,shown_at,examination_id,program_version,"
                          "statements_source,statements_sha256,time_zone,resumed_at,spoken_s,"
                          "repeats"_s,
                          u"\"A,1\",\"Иванова \"\"Аня\"\" Б.\",female,1951-11-11,"
                          "2026-12-22T09:05:07+03:00,1,0,0.001000,2026-12-22T10:01:00.005+03:00"_s +
                              provenance + u",,,0"_s,
                          u"\"A,1\",\"Иванова \"\"Аня\"\" Б.\",female,1951-11-11,"
                          "2026-12-22T09:05:07+03:00,2,1,0.002000,2026-12-22T10:02:00.005+03:00"_s +
                              provenance + u",2026-12-22T11:00:30+03:00,2.500000,3"_s,
                          u""_s}));
}

void TestResultsCsv::text_beforeAnyStatementIsHeaderOnly()
{
    const QByteArray text = ResultsCsv::Text(RecordAfter(0), TestProvenance());
    // One line end is the header's own. The finished record below has 434 rows and the header,
    // hence 435; the count works because no field of the fixture holds a line break.
    QCOMPARE(text.count("\r\n"), 1);
    QVERIFY(text.startsWith("subject_code,"));
    QCOMPARE(ResultsCsv::Text(RecordAfter(434), TestProvenance()).count("\r\n"), 435);
}

void TestResultsCsv::text_emptySexAndBirthDate()
{
    TExamModel m = RecordAfter(1);
    m.SubjectSex = -1;
    m.BirthDate.reset();
    // Element 0 is the header, so element 1 is the row of statement 1.
    const QString row =
        QString::fromUtf8(ResultsCsv::Text(m, TestProvenance())).split(QStringLiteral("\r\n"))[1];
    // Three commas between the name and the start are two empty fields, sex and birth date: an
    // unstated value keeps its column, so the later ones do not shift.
    QVERIFY2(row.startsWith(QStringLiteral("A-17,Иванова А.Б.,,,2026")), qPrintable(row));
    // 0 is a stated sex and must not be taken for the unstated -1. The birth date is still absent,
    // hence the two commas after "male".
    m.SubjectSex = 0;
    QVERIFY(QString::fromUtf8(ResultsCsv::Text(m, TestProvenance()))
                .contains(QStringLiteral(",male,,")));
}

void TestResultsCsv::append_inStepsGivesTheWholeText()
{
    QByteArray text;
    int rows = 0;
    // From 0 the header alone is written; the second 2 shows that appending with nothing new adds
    // nothing; 2 to 200 shows that one call adds all the rows that are due, not just the next one.
    for (int left : {0, 1, 2, 2, 200, 434}) {
        // Both text and rows are carried from call to call: Append extends the one and moves the
        // other on to the number of rows the text now holds.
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
    // A carriage return alone is enough to need quotes, as a line feed is.
    QTest::newRow("carriage return") << QStringLiteral("a\rb") << QStringLiteral("\"a\rb\"");
    QTest::newRow("formula =") << QStringLiteral("=1+1") << QStringLiteral("'=1+1");
    QTest::newRow("formula +") << QStringLiteral("+79001234567") << QStringLiteral("'+79001234567");
    QTest::newRow("formula -") << QStringLiteral("-5") << QStringLiteral("'-5");
    QTest::newRow("formula @") << QStringLiteral("@SUM(A1)") << QStringLiteral("'@SUM(A1)");
    // Guard first, then quoting: the apostrophe ends up inside the quotes, and the quotes around x
    // are doubled.
    QTest::newRow("formula with comma")
        << QStringLiteral("=HYPERLINK(\"x\",1)") << QStringLiteral("\"'=HYPERLINK(\"\"x\"\",1)\"");
    QTest::newRow("sign inside is harmless") << QStringLiteral("A-17") << QStringLiteral("A-17");
    // A leading apostrophe gets a guard of its own. Without it, a reader that removes one
    // apostrophe would turn this text into an empty field.
    QTest::newRow("apostrophe") << QStringLiteral("'") << QStringLiteral("''");
    QTest::newRow("apostrophes and =") << QStringLiteral("''=") << QStringLiteral("'''=");
    // Here "'=1+2" becomes "''=1+2", while a typed "=1+2" becomes "'=1+2"; the extra apostrophe is
    // what keeps them apart.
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
    // The 67 ms must be padded to .067, since .67 would read as 670 ms; a zero offset is written
    // out as +00:00, not as Z.
    QTest::newRow("UTC, milliseconds")
        << 0 << true << QStringLiteral("2027-01-02T03:04:05.067+00:00");
    // -330 minutes is 5 hours and 30 minutes behind UTC. The sign is written once and the hours
    // and minutes are taken from the size, giving -05:30.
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

namespace {

using TLines = QList<QByteArray>;

// The text of a record after `left` statements, line by line, for a test to spoil.
TLines LinesAfter(int left)
{
    // The text ends in a line feed, so the split leaves an empty last piece, which is removed, and
    // a carriage return on each of the others, which is chopped. What remains is the header at
    // index 0 and statement n at index n, that is, on line n + 1 of the file. This holds only
    // while no field contains a line break.
    TLines lines = ResultsCsv::Text(RecordAfter(left), TestProvenance()).split('\n');
    lines.removeLast();
    for (QByteArray &line : lines) {
        line.chop(1);
    }
    return lines;
}

QByteArray Joined(const TLines &lines)
{
    // Undoes LinesAfter: for lines nobody has changed, the result is the writer's text again,
    // final CRLF included.
    QByteArray text;
    for (const QByteArray &line : lines) {
        text += line + "\r\n";
    }
    return text;
}

// Line `line` (1-based) with its field `field` (0-based) replaced; line 0: every row's.
QByteArray WithField(const TLines &lines, int line, int field, const QByteArray &value)
{
    TLines spoilt = lines;
    for (qsizetype i = line == 0 ? 1 : line - 1; i < (line == 0 ? lines.size() : line); ++i) {
        // A plain split at commas, which fits the fixture's rows because none of their fields is
        // quoted. The value goes in as it is, without quoting or guarding, so a case can use it to
        // break the row itself.
        QList<QByteArray> fields = spoilt[i].split(',');
        fields[field] = value;
        spoilt[i] = fields.join(',');
    }
    return Joined(spoilt);
}

bool SameTime(const TLocalDateTime &a, const TLocalDateTime &b)
{
    // Compares the written forms, so the times must agree to the millisecond and in their offset;
    // the same instant on another clock counts as different.
    return ResultsCsv::IsoDateTime(a, true) == ResultsCsv::IsoDateTime(b, true);
}

} // namespace

void TestResultsCsv::read_givesBackWhatWasWritten_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("source");
    // The CRLF inside the name puts one row on two lines of the file, so the reader must not end a
    // row at a line break within quotes.
    QTest::newRow("one, quoted fields")
        << 1 << QStringLiteral("A,1") << QStringLiteral("Иванова \"Аня\"\r\nБ.")
        << QStringLiteral("built-in");
    // "+items,v2.txt" needs both the guard and the quotes, so the reader has to undo both in the
    // right order.
    QTest::newRow("200, guarded fields")
        << 200 << QStringLiteral("=1+1") << QStringLiteral("-Петров П.П.")
        << QStringLiteral("+items,v2.txt");
    QTest::newRow("433, apostrophe kept")
        << 433 << QStringLiteral("'x") << QStringLiteral("'=y") << QStringLiteral("'list'.txt");
    // Whether a record may go on is not the reader's concern.
    QTest::newRow("finished") << 434 << QStringLiteral("A-17") << QStringLiteral("Иванова А.Б.")
                              << QStringLiteral("built-in");
}

void TestResultsCsv::read_givesBackWhatWasWritten()
{
    QFETCH(int, left);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, source);
    TProvenance provenance = TestProvenance();
    provenance.StatementsSource = source;
    TExamModel written = RecordAfter(left);
    written.SubjectCode = code.toStdString();
    written.SubjectName = name.toStdString();
    // Only the later half is marked as resumed, so a record of 200 has rows 1 to 100 with an empty
    // resumption and 101 to 200 with one. With a single statement, 1 / 2 + 1 is 1 and that
    // statement is marked.
    for (int n = left / 2 + 1; n <= left; ++n) {
        written.ResumedAt[static_cast<std::size_t>(n - 1)] =
            TLocalDateTime{{2026, 12, 23}, {8, 1, 2, 0}, -90};
    }
    const QByteArray text = ResultsCsv::Text(written, provenance);

    const ResultsCsv::TRecord record = ResultsCsv::Read(text);
    QVERIFY2(record.Faults.empty(), qPrintable(Failures::Described(record.Faults)));
    QCOMPARE(record.Text, text);
    const TExamModel &m = record.Model;
    // CurrentStatement is the statement to be asked next, so a finished record of 434 reads back
    // as 435.
    QCOMPARE(m.CurrentStatement, left + 1);
    // Writing the model that was read must give the same bytes, which also covers columns that are
    // not compared one by one below.
    QCOMPARE(ResultsCsv::Text(m, provenance), text);
    QCOMPARE(record.StatementsSource, source);
    QCOMPARE(record.StatementsSha256, provenance.StatementsSha256);
    QCOMPARE(m.ExaminationId, written.ExaminationId);
    QCOMPARE(ExamText::SubjectCode(m), code);
    QCOMPARE(ExamText::SubjectName(m), name);
    QCOMPARE(m.SubjectSex, written.SubjectSex);
    QVERIFY(m.BirthDate == written.BirthDate);
    // The start is recorded to the second, so it is compared with a literal of 0 ms; SameTime
    // would notice any milliseconds.
    QVERIFY(SameTime(m.StartedAt, TLocalDateTime{{2026, 12, 22}, {9, 5, 7, 0}, 180}));
    for (int n = 1; n <= left; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        QCOMPARE(m.Responses[n].Answer, written.Responses[n].Answer);
        QCOMPARE(m.Responses[n].ResponseTime, written.Responses[n].ResponseTime);
        QVERIFY(SameTime(m.ShownAt[i], written.ShownAt[i]));
        // Only the presence is compared here; the values were covered when the model was written
        // out again above.
        QCOMPARE(m.ResumedAt[i].has_value(), written.ResumedAt[i].has_value());
    }
}

void TestResultsCsv::read_refusesFaultsWithTheirLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");
    const TLines five = LinesAfter(5);
    const auto without = [&five](int line, int count = 1) {
        TLines spoilt = five;
        spoilt.remove(line - 1, count);
        return Joined(spoilt);
    };

    QTest::newRow("gap") << without(4) << 4 << QStringLiteral("пропущено утверждение 3");
    QTest::newRow("wider gap") << without(4, 2) << 4 << QStringLiteral("пропущены утверждения 3–4");
    QTest::newRow("first one missing")
        << without(2) << 2 << QStringLiteral("пропущено утверждение 1");
    TLines repeated = five;
    repeated.insert(4, five[3]);
    QTest::newRow("repeated statement")
        << Joined(repeated) << 5 << QStringLiteral("утверждение 3 уже было в строке 4");
    QTest::newRow("out of order") << WithField(five, 6, 5, "3") << 6
                                  << QStringLiteral("утверждение 3 идёт после утверждения 4");
    QTest::newRow("two subjects") << WithField(five, 5, 0, "B-2") << 5
                                  << QStringLiteral("другой обследуемый");
    // One second later than the other rows is enough to make it another examination.
    QTest::newRow("another start") << WithField(five, 6, 4, "2026-12-22T09:05:08+03:00") << 6
                                   << QStringLiteral("другое начало обследования");
    QTest::newRow("two examinations")
        << WithField(five, 4, 9, "5d7e0a1b-2c3d-4e5f-8a9b-0c1d2e3f4a5b") << 4
        << QStringLiteral("другой идентификатор обследования, чем в строке 2");
    QTest::newRow("other statements") << WithField(five, 4, 12, QByteArray(64, 'b')) << 4
                                      << QStringLiteral("другой набор утверждений, чем в строке 2");
    QTest::newRow("bad answer")
        << WithField(five, 3, 6, "2") << 3
        << QStringLiteral("непонятный ответ «2»: в записи ответ бывает только 1 (да) или 0 (нет)");
    QTest::newRow("empty answer") << WithField(five, 3, 6, "") << 3
                                  << QStringLiteral("непонятный ответ «»");
    // "1e3" is a number to most parsers, but the record only has plain decimals, so it is refused.
    QTest::newRow("bad response time")
        << WithField(five, 2, 7, "1e3") << 2 << QStringLiteral("время ответа «1e3»");
    QTest::newRow("negative response time")
        << WithField(five, 2, 7, "-0.100000") << 2 << QStringLiteral("время ответа «-0.100000»");
    QTest::newRow("bad onset") << WithField(five, 4, 8, "2026-12-22T25:00:00.000+03:00") << 4
                               << QStringLiteral("время показа");
    // The onset is written to the millisecond, and a time without them is refused even though it
    // is valid in itself.
    QTest::newRow("onset without milliseconds")
        << WithField(five, 4, 8, "2026-12-22T10:00:00+03:00") << 4
        << QStringLiteral("время показа");
    QTest::newRow("bad resumption")
        << WithField(five, 6, 14, "вчера") << 6 << QStringLiteral("время продолжения «вчера»");
    // The writer gives six decimals, 2.500000, so a shortened value shows that something else
    // wrote it.
    QTest::newRow("spoken duration not as written")
        << WithField(five, 3, 15, "2.5") << 3
        << QStringLiteral("длительность чтения вслух «2.5» записана не в формате программы");
    QTest::newRow("repeats not a count")
        << WithField(five, 4, 16, "-1") << 4 << QStringLiteral("число повторов «-1» — не число");
    // Unlike the spoken duration, which is empty when there is none, the count has to be there:
    // the writer puts 0.
    QTest::newRow("repeats empty")
        << WithField(five, 4, 16, "") << 4 << QStringLiteral("число повторов «» — не число");
    // The header decides how many columns the rows must have. With the last two names cut off it
    // promises 15, so the first row below it, with 17, is already at fault.
    TLines earlierHeader = five;
    earlierHeader[0].chop(QByteArrayLiteral(",spoken_s,repeats").size());
    QTest::newRow("the earlier header over rows with the columns of reading aloud")
        << Joined(earlierHeader) << 2 << QStringLiteral("17 столбцов, а должно быть 15");
    QTest::newRow("bad sex")
        << WithField(five, 0, 2, "f") << 2
        << QStringLiteral(
               "непонятное значение пола «f»: пол может быть мужской, женский или не указан");
    // 1951 was not a leap year, so the date has the right form but does not exist.
    QTest::newRow("bad birth date")
        << WithField(five, 0, 3, "1951-02-29") << 2 << QStringLiteral("дата рождения «1951-02-29»");
    QTest::newRow("statement not a number")
        << WithField(five, 3, 5, "2a") << 3 << QStringLiteral("номер утверждения «2a»");
    QTest::newRow("statement past the last")
        << WithField(five, 6, 5, "435") << 6 << QStringLiteral("номер утверждения «435»");
    // Twelve bytes take more than the CRLF, so the last row loses its line end and part of its
    // columns; the fault must be the broken-off file, not the number of columns.
    QByteArray cut = Joined(five);
    cut.chop(12);
    QTest::newRow("cut-off last line")
        << cut << 6 << QStringLiteral("файл обрывается посреди этой строки");
    QByteArray openQuote = Joined(LinesAfter(1));
    openQuote.replace("A-17", "\"A-17");
    QTest::newRow("quote never closed")
        << openQuote << 2 << QStringLiteral("файл обрывается посреди этой строки");
    QTest::newRow("quote inside a field")
        << WithField(five, 3, 1, "Ива\"нова") << 3
        << QStringLiteral("строка повреждена: лишняя кавычка в столбце «фамилия и инициалы»");
    QTest::newRow("text after a quote")
        << WithField(five, 3, 1, "\"Иванова\"x") << 3
        << QStringLiteral(
               "строка повреждена: после кавычки в столбце «фамилия и инициалы» идёт «x»");
    TLines shortRow = five;
    shortRow[4].truncate(shortRow[4].lastIndexOf(','));
    QTest::newRow("field missing")
        << Joined(shortRow) << 5 << QStringLiteral("16 столбцов, а должно быть 17");
    // Field 14 is replaced by a bare comma, which makes two empty fields of one: 18 instead of 17.
    QTest::newRow("field too many")
        << WithField(five, 5, 14, ",") << 5 << QStringLiteral("18 столбцов, а должно быть 17");
    QTest::newRow("empty line") << WithField(five, 4, 0, "").replace("\r\n,", "\r\n\r\n,") << 4
                                << QStringLiteral("1 столбец, а должно быть 17");
    // Line feeds throughout are CRLF made LF and read; some rows of one and some of the other
    // are a file edited by hand.
    QByteArray mixed = Joined(five);
    mixed.replace(mixed.indexOf("\r\n", mixed.indexOf("\r\n") + 2), 2, "\n");
    QTest::newRow("one line feed among CRLF")
        << mixed << 2 << QStringLiteral("строки разделены иначе, чем в записях программы");
    QTest::newRow("wrong header")
        << WithField(five, 1, 14, "resumed") << 1
        << QStringLiteral("строка заголовка отличается от заголовка записи обследования");
    QTest::newRow("header of another program")
        << QByteArray("a,b\r\n1,2\r\n") << 1 << QStringLiteral("этот файл не запись обследования");
    QTest::newRow("empty file") << QByteArray() << 1 << QStringLiteral("файл пуст");
    // One mark is skipped; the second is then part of the first column's name, so the header no
    // longer matches.
    QTest::newRow("two byte-order marks") << "\xEF\xBB\xBF\xEF\xBB\xBF" + Joined(five) << 1
                                          << QStringLiteral("строка заголовка отличается");
    // Removing the guard leaves B-2, which is still not A-17: the guard is overlooked, a different
    // code is not.
    QTest::newRow("guarded code of another subject")
        << WithField(five, 4, 0, "'B-2") << 4 << QStringLiteral("другой обследуемый");
    QTest::newRow("not UTF-8") << Joined(five).replace("Иванова", "\xC8\xE2\xE0\xED") << 0
                               << QStringLiteral("файл повреждён: часть текста не читается");
}

void TestResultsCsv::read_refusesFaultsWithTheirLine()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(QString, message);
    const ResultsCsv::TRecord record = ResultsCsv::Read(text);
    // Exactly one fault is expected, so a single spoilt place must not bring further faults from
    // the rows after it.
    QVERIFY2(record.Faults.size() == 1, qPrintable(Failures::Described(record.Faults)));
    QCOMPARE(record.Faults.front().Line, line);
    QVERIFY2(record.Faults.front().Message.contains(message),
             qPrintable(record.Faults.front().Message));
    // A refused record hands back no text, so there is nothing that a resumption could go on
    // appending to.
    QVERIFY(record.Text.isEmpty());
}

void TestResultsCsv::read_byteOrderMarkIsLeftOutAndNeverKept()
{
    const QByteArray text = ResultsCsv::Text(RecordAfter(5), TestProvenance());
    const ResultsCsv::TRecord record = ResultsCsv::Read("\xEF\xBB\xBF" + text);
    QVERIFY2(record.Faults.empty(), qPrintable(Failures::Described(record.Faults)));
    // What goes on being written starts with the header, as the writer makes it.
    QCOMPARE(record.Text, text);
    QCOMPARE(record.Model.StatementsAnswered(), 5);
}

void TestResultsCsv::read_lineFeedsThroughout_areReadAndGoOnInCrlf()
{
    // As dos2unix or git leaves a record: the same rows, every line end a bare line feed.
    const QByteArray text = ResultsCsv::Text(RecordAfter(5), TestProvenance());
    QByteArray lf = text;
    lf.replace("\r\n", "\n");
    const ResultsCsv::TRecord record = ResultsCsv::Read(lf);
    QVERIFY2(record.Faults.empty(), qPrintable(Failures::Described(record.Faults)));
    QCOMPARE(record.Model.StatementsAnswered(), 5);
    QCOMPARE(record.Model.SubjectCode, std::string("A-17"));
    // Rows written after it end as the writer ends them.
    QCOMPARE(record.Text, text);
    QByteArray more = record.Text;
    // Has to equal the number of rows already in the text: Append relies on it, and here adds
    // statements 6 and 7.
    int rows = 5;
    ResultsCsv::Append(RecordAfter(7), TestProvenance(), more, rows);
    QCOMPARE(more, ResultsCsv::Text(RecordAfter(7), TestProvenance()));
}

namespace {

// A record as the program wrote it before it recorded reading aloud: 15 columns.
TLines EarlierLinesAfter(int left)
{
    TLines lines = LinesAfter(left);
    // Chopping the names with their commas leaves a header of 15 columns; the loop then cuts each
    // row twice at its last comma to match. Neither of those two fields can contain a comma, so a
    // plain search is enough.
    lines[0].chop(QByteArrayLiteral(",spoken_s,repeats").size());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        lines[i].truncate(lines[i].lastIndexOf(','));
        lines[i].truncate(lines[i].lastIndexOf(','));
    }
    return lines;
}

} // namespace

void TestResultsCsv::read_earlierRecordWithoutReadingAloud_readsAndGoesOnAsItBegan()
{
    const QByteArray earlier = Joined(EarlierLinesAfter(5));
    const ResultsCsv::TRecord record = ResultsCsv::Read(earlier);
    QVERIFY2(record.Faults.empty(), qPrintable(Failures::Described(record.Faults)));
    QCOMPARE(record.Model.StatementsAnswered(), 5);
    QCOMPARE(record.Model.Responses[4].ResponseTime, 0.004);
    QVERIFY(!record.Model.Responses[4].SpokenDuration);
    // The text comes back in its 15 columns and is not widened to the present header.
    QCOMPARE(record.Text, earlier);

    // Resumed, it keeps its columns: every row as long as its header.
    TExamModel resumed = RecordAfter(7);
    // A duration the 15 columns have no place for: it must be left out of the row for statement 6,
    // not added as an extra field.
    resumed.Responses[6].SpokenDuration = 1.25;
    QByteArray more = record.Text;
    int rows = 5;
    ResultsCsv::Append(resumed, TestProvenance(), more, rows);
    QCOMPARE(more, Joined(EarlierLinesAfter(7)));
    QVERIFY2(ResultsCsv::Read(more).Faults.empty(),
             qPrintable(Failures::Described(ResultsCsv::Read(more).Faults)));
}

void TestResultsCsv::read_needlessGuardsStillOneSubject()
{
    // An editor's guard on rows 2 and 3, none on the rows the program wrote after them.
    const TLines five = LinesAfter(5);
    TLines guarded = five;
    for (int line = 2; line <= 3; ++line) {
        // A-17 does not start with a sign that needs guarding, so this apostrophe is not one the
        // writer would put there; read back, "'A-17" and "A-17" must be the same code.
        guarded[line - 1].prepend('\'');
    }
    const ResultsCsv::TRecord record = ResultsCsv::Read(Joined(guarded));
    QVERIFY2(record.Faults.empty(), qPrintable(Failures::Described(record.Faults)));
    QCOMPARE(record.Model.SubjectCode, std::string("A-17"));
    QCOMPARE(record.Model.StatementsAnswered(), 5);
}

void TestResultsCsv::largestRecordOfRegistration_isWithinTheReadersLimit()
{
    // Three UTF-8 bytes a character, and quotes that double, in every text field as long as it
    // gets: the longest code and name registration takes, a statements file's longest name.
    TExamModel m = RecordAfter(Resource::StatementCount - 1);
    m.SubjectCode = QString(MaxSubjectCodeLength, QChar(0x8A9E)).toStdString();
    m.SubjectName = QString(MaxSubjectNameLength, QChar(0x8A9E)).toStdString();
    TProvenance provenance = TestProvenance();
    // 255 quotes double to 510 and get two more around them, 512 bytes in each row for this column
    // alone.
    provenance.StatementsSource = QString(255, QLatin1Char('"'));
    const QByteArray text = ResultsCsv::Text(m, provenance);
    QVERIFY2(text.size() < ResultsCsv::MaxRecordBytes, QByteArray::number(text.size()));
    const ResultsCsv::TRecord record = ResultsCsv::Read(text);
    QVERIFY2(record.Faults.empty(), qPrintable(Failures::Described(record.Faults)));
    QCOMPARE(record.Text, text);
}

void TestResultsCsv::finishedAt_isTheLastOnsetAndItsTime_data()
{
    QTest::addColumn<TLocalDateTime>("shown");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("finished");

    // 59.500 s and 2.98 s make 62.480 s, so the sum carries into the next minute: 10:45:02.480.
    const TLocalDateTime shown{{2026, 12, 22}, {10, 44, 59, 500}, 180};
    QTest::newRow("to the millisecond") << shown << 2.98 << QStringLiteral("10:45:02.480");
    // Rounded, not cut: a time written as 0.499600 s is 500 ms, and the second moves on.
    QTest::newRow("rounded to the nearest millisecond")
        << shown << 0.4996 << QStringLiteral("10:45:00.000");
    // 23:59:59.900 and 250 ms carry through day, month and year, and the result keeps the onset's
    // offset of -300 minutes.
    QTest::newRow("past midnight, on the onset's clock")
        << TLocalDateTime{{2026, 12, 31}, {23, 59, 59, 900}, -300} << 0.25
        << QStringLiteral("2027-01-01T00:00:00.150-05:00");
}

void TestResultsCsv::finishedAt_isTheLastOnsetAndItsTime()
{
    QFETCH(TLocalDateTime, shown);
    QFETCH(double, seconds);
    QFETCH(QString, finished);

    TExamModel m = RecordAfter(Resource::StatementCount);
    // The same last statement in both lines: index StatementCount - 1 in ShownAt, which counts
    // from 0, and StatementCount in Responses, which counts from 1.
    m.ShownAt[Resource::StatementCount - 1] = shown;
    m.Responses[Resource::StatementCount].ResponseTime = seconds;
    const QString at = ResultsCsv::IsoDateTime(ResultsCsv::FinishedAt(m), true);
    // The first two cases name only the time of day and the third the whole text with date and
    // offset, so the result is searched for the expected part.
    QVERIFY2(at.contains(finished), qPrintable(at));
}

// Supplies main with a QCoreApplication, so no display is needed. The include after it brings in
// the moc code, which has to be compiled here because the Q_OBJECT class is defined in this source
// and not in a header.
QTEST_GUILESS_MAIN(TestResultsCsv)
#include "tst_resultscsv.moc"
