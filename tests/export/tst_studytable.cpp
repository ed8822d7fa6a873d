/*
 * Checks what TStudyTable makes of a study: its columns, labels and cell values, in the wide
 * layout and in the one with a row per statement. Tests that need values describe examinations,
 * write them as record files and read them back with TStudy::Read, so writing, reading and
 * tabulating are tested together. Cells are then compared as StudyCsv::Field writes them, found by
 * column name. Tests of headings and labels use an empty list of rows instead.
 */
#include "RecordFiles.h"
#include "Study.h"
#include "StudyCsv.h"
#include "StudyFixture.h"
#include "StudyTable.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using StudyFixture::TExamination;

namespace {

// The study of the given examinations, read back from their files as the export reads them.
TStudy StudyOf(const QTemporaryDir &folder, const std::vector<TExamination> &examinations,
               bool includePartial = false)
{
    // Files are named by seed, so examinations in one call need different seeds or the later would
    // overwrite the earlier. A partial record gets a plain .csv name as well. If a write fails the
    // study comes back empty, and a check on the number of rows in the caller stops the test.
    QStringList paths;
    for (const TExamination &e : examinations) {
        paths << folder.filePath(QStringLiteral("%1.csv").arg(e.Seed));
        if (!StudyFixture::Write(paths.last(), StudyFixture::Text(e))) {
            return {};
        }
    }
    return TStudy::Read(paths, &RecordFiles::Bytes, {includePartial, {}});
}

// The name must be one the table has, because the position found is used directly as the index.
// The column's kind goes along with the value, since the CSV text depends on both.
QString CsvCell(const TStudyTable &table, std::size_t row, const QString &name)
{
    const qsizetype column = table.Names().indexOf(name);
    return StudyCsv::Field(table.Cell(row, static_cast<std::size_t>(column)),
                           table.Columns()[static_cast<std::size_t>(column)].Kind);
}

} // namespace

class TestStudyTable : public QObject
{
    Q_OBJECT

private slots:
    void columns_areTheStudysInOrder();
    void cells_holdTheRecordsValues();
    void textFields_areAsTypedAndGuardedAgainInCsv_data();
    void textFields_areAsTypedAndGuardedAgainInCsv();
    void rows_followTheInstantAcrossUtcOffsets();
    void partialRow_leavesTheMissingStatementsEmpty();
    void answerLabels_areTheStatementsWhenKnown();
    void withoutNames_leavesOutTheNameAndThePath();
    void longTable_hasARowPerStatementAnswered();
};

void TestStudyTable::columns_areTheStudysInOrder()
{
    // With no rows the columns are still complete: they do not depend on the records.
    const std::vector<TStudyRow> rows;
    const TStudyTable table(rows, {}, {{QStringLiteral("L"), QStringLiteral("Ложь")}});
    const QStringList names = table.Names();
    QCOMPARE(names.mid(0, 16),
             QStringList({u"examination_id"_s, u"subject_code"_s, u"subject_name"_s, u"sex"_s,
                          u"birth_date"_s, u"age_years"_s, u"started_at"_s, u"started_at_utc"_s,
                          u"finished_at"_s, u"duration_s"_s, u"resumptions"_s, u"program_version"_s,
                          u"statements_source"_s, u"statements_sha256"_s, u"time_zone"_s,
                          u"source_file"_s}));
    // The first 16 columns take indexes 0 to 15. Answers follow at 16 to 449 and response times at
    // 450 to 883, which puts the one scale given to the constructor at 884.
    QCOMPARE(names[16], QStringLiteral("a001"));
    QCOMPARE(names[16 + 433], QStringLiteral("a434"));
    QCOMPARE(names[16 + 434], QStringLiteral("rt001"));
    QCOMPARE(names[16 + 867], QStringLiteral("rt434"));
    QCOMPARE(names.last(), QStringLiteral("L"));
    QCOMPARE(names.size(), 16 + 868 + 1);
}

void TestStudyTable::cells_holdTheRecordsValues()
{
    const QTemporaryDir folder;
    TExamination e;
    e.Seed = 7;
    e.Code = "0042";
    // The fixture's examination starts on 2026-12-22, so the age turns 36 on that very day. One
    // day later in the birth date would give 35.
    e.Birth = TDate{1990, 12, 22}; // a birthday on the day: 36 years
    e.ResumedFrom = 300;
    const TStudy study = StudyOf(folder, {e});
    QCOMPARE(study.Rows.size(), std::size_t{1});
    const TStudyTable table(study.Rows, {});
    const QStringList names = table.Names();
    // The model the record was written from serves as the source for the expected finish time.
    const TExamModel model = StudyFixture::ModelOf(e);

    const auto cell = [&](const char *name) { return CsvCell(table, 0, QLatin1String(name)); };
    QCOMPARE(cell("examination_id"), QString::fromStdString(StudyFixture::IdOf(7)));
    QCOMPARE(cell("subject_code"), QStringLiteral("0042"));
    QCOMPARE(cell("sex"), QStringLiteral("female"));
    QCOMPARE(cell("birth_date"), QStringLiteral("1990-12-22"));
    QCOMPARE(cell("age_years"), QStringLiteral("36"));
    QCOMPARE(cell("started_at"), QStringLiteral("2026-12-22T09:05:07+03:00"));
    QCOMPARE(cell("started_at_utc"), QStringLiteral("2026-12-22T06:05:07+00:00"));
    // The last statement left: its onset and its response time.
    const TLocalDateTime &last = model.ShownAt[433];
    // Seconds since 09:00, as the hour is left out and written as 09 below. ShownAt counts from 0
    // and Responses from 1, so indexes 433 and 434 both mean statement 434. A statement shown at
    // 09:40:10.250 and answered in 1.5 s would give 2410.25 + 1.5 = 2411.75.
    const double left = last.Time.Minute * 60 + last.Time.Second + last.Time.Millisecond / 1000.0 +
                        model.Responses[434].ResponseTime;
    // The fraction is cut off, not rounded: 2411.75 becomes 2411, written as 09:40:11.
    const int finished = static_cast<int>(left);
    QCOMPARE(cell("finished_at"), QStringLiteral("2026-12-22T09:%1:%2+03:00")
                                      .arg(finished / 60, 2, 10, QLatin1Char('0'))
                                      .arg(finished % 60, 2, 10, QLatin1Char('0')));
    // The start, 09:05:07, is 307 seconds past the hour, so a finish at 2411 gives a duration of
    // 2104.
    QCOMPARE(cell("duration_s"), QString::number(finished - (5 * 60 + 7)));
    // Setting ResumedFrom to one statement makes one resumption.
    QCOMPARE(cell("resumptions"), QStringLiteral("1"));
    QCOMPARE(cell("program_version"), QStringLiteral("2.01"));
    QCOMPARE(cell("statements_source"), QStringLiteral("built-in"));
    QCOMPARE(cell("statements_sha256"), TProvenance::StatementsChecksum(Resource::Statements()));
    QCOMPARE(cell("time_zone"), QStringLiteral("Europe/Moscow"));
    QCOMPARE(cell("source_file"), QDir::toNativeSeparators(folder.filePath(u"7.csv"_s)));
    // Checks the whole range, so a shift by one statement or a mix-up of answer and time columns
    // shows up.
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        const QString number = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
        QCOMPARE(CsvCell(table, 0, QLatin1Char('a') + number),
                 QLatin1String(StudyFixture::AnswerOf(7, n) ? "1" : "0"));
        QCOMPARE(CsvCell(table, 0, QStringLiteral("rt") + number),
                 QString::number(StudyFixture::TimeOf(7, n), 'f', 6));
    }
}

void TestStudyTable::textFields_areAsTypedAndGuardedAgainInCsv_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("csv");

    // A leading equals sign gets an apostrophe in front, so that a spreadsheet takes the cell as
    // text.
    QTest::newRow("a formula") << "=1+2"
                               << "'=1+2";
    // An apostrophe that was typed gets another one, so that taking one off gives back the typed
    // text.
    QTest::newRow("an apostrophe first") << "'x"
                                         << "''x";
    // Quoting alone is enough here: the field is enclosed in quotes and the quotes inside are
    // doubled, with no apostrophe added.
    QTest::newRow("a comma and quotes") << "Иванова, \"А\""
                                        << "\"Иванова, \"\"А\"\"\"";
    QTest::newRow("a code of digits") << "0042"
                                      << "0042";
    // The text passes unchanged; it must not turn into an empty cell.
    QTest::newRow("what readers take for missing") << "NA"
                                                   << "NA";
}

void TestStudyTable::textFields_areAsTypedAndGuardedAgainInCsv()
{
    QFETCH(QString, typed);
    QFETCH(QString, csv);

    const QTemporaryDir folder;
    TExamination e;
    // Code and name get the same text, so both columns are held to the same rules.
    e.Code = typed.toStdString();
    e.Name = typed.toStdString();
    const TStudy study = StudyOf(folder, {e});
    QCOMPARE(study.Rows.size(), std::size_t{1});
    // The row must hold the text as typed, without the guard the record file carries. Otherwise
    // the guard would be added twice in the CSV checked below.
    QCOMPARE(study.Rows.front().SubjectCode, typed);
    QCOMPARE(study.Rows.front().SubjectName, typed);
    const TStudyTable table(study.Rows, {});
    QCOMPARE(CsvCell(table, 0, QStringLiteral("subject_code")), csv);
    QCOMPARE(CsvCell(table, 0, QStringLiteral("subject_name")), csv);
}

void TestStudyTable::rows_followTheInstantAcrossUtcOffsets()
{
    const QTemporaryDir folder;
    TExamination moscow; // 06:05:07 UTC
    moscow.Seed = 1;
    TExamination paris; // 07:30 UTC, though its clock read earlier
    paris.Seed = 2;
    // The last number is the offset from UTC in minutes: 08:30 less 60 minutes is 07:30.
    paris.Started = {{2026, 12, 22}, {8, 30, 0, 0}, 60};
    TExamination vladivostok; // 23:30 UTC the day before, though its date is the same
    vladivostok.Seed = 3;
    // 600 minutes are ten hours, so 09:30 falls back past midnight.
    vladivostok.Started = {{2026, 12, 22}, {9, 30, 0, 0}, 600};
    const TStudy study = StudyOf(folder, {moscow, paris, vladivostok});
    QCOMPARE(study.Rows.size(), std::size_t{3});
    // Sorting by instant gives the seeds 3, 1, 2. The order of the files would give 1, 2, 3 and
    // the local clock 2, 1, 3, so neither can pass by chance.
    QCOMPARE(study.Rows[0].ExaminationId, QString::fromStdString(StudyFixture::IdOf(3)));
    QCOMPARE(study.Rows[1].ExaminationId, QString::fromStdString(StudyFixture::IdOf(1)));
    QCOMPARE(study.Rows[2].ExaminationId, QString::fromStdString(StudyFixture::IdOf(2)));
    const TStudyTable table(study.Rows, {});
    QCOMPARE(CsvCell(table, 0, QStringLiteral("started_at_utc")),
             QStringLiteral("2026-12-21T23:30:00+00:00"));
}

void TestStudyTable::partialRow_leavesTheMissingStatementsEmpty()
{
    const QTemporaryDir folder;
    TExamination e;
    e.Answered = 100;
    // The record is unfinished, so it becomes a row only because partial records are asked for.
    const TStudy study = StudyOf(folder, {e}, true);
    QCOMPARE(study.Rows.size(), std::size_t{1});
    const TStudyTable table(study.Rows, {});
    // Statements 100 and 101 are the two sides of the boundary: the last one answered and the
    // first one not.
    QCOMPARE(CsvCell(table, 0, QStringLiteral("a100")),
             QLatin1String(StudyFixture::AnswerOf(1, 100) ? "1" : "0"));
    QCOMPARE(CsvCell(table, 0, QStringLiteral("a101")), QString());
    QCOMPARE(CsvCell(table, 0, QStringLiteral("rt101")), QString());
    // There is no finish without the last answer, so the duration has nothing to be counted to.
    QCOMPARE(CsvCell(table, 0, QStringLiteral("finished_at")), QString());
    QCOMPARE(CsvCell(table, 0, QStringLiteral("duration_s")), QString());
}

void TestStudyTable::answerLabels_areTheStatementsWhenKnown()
{
    const std::vector<TStudyRow> rows;
    // Labels come from the list of statements passed in, not from the records, so no rows are
    // needed.
    const TStudyTable known(rows, Resource::Statements());
    // FirstAnswer is the column of statement 1, so statement n is at FirstAnswer + n - 1: 68
    // stands for statement 69, and 18 below for statement 19.
    QCOMPARE(known.Columns()[TStudyTable::FirstAnswer + 68].Label,
             QString::fromStdString(Resource::Statement(69)));
    QCOMPARE(known.Columns()[TStudyTable::FirstTime + 68].Label,
             QStringLiteral("Время ответа на утверждение 069, с"));
    // A label is for every subject: a word given in both genders reads in both.
    QCOMPARE(known.Columns()[TStudyTable::FirstAnswer + 18].Label,
             QStringLiteral("Я часто сомневаюсь, правильно ли поступил(а)."));
    // Without the texts the label falls back to the statement's number in three digits.
    const TStudyTable unknown(rows, {});
    QCOMPARE(unknown.Columns()[TStudyTable::FirstAnswer + 68].Label,
             QStringLiteral("Утверждение 069"));
}

void TestStudyTable::withoutNames_leavesOutTheNameAndThePath()
{
    const QTemporaryDir folder;
    TExamination e;
    e.Code = "0042";
    const TStudy study = StudyOf(folder, {e});
    // The first flag leaves out the columns that show the name or the path; the second, used for
    // the long table below, stays off.
    const TStudyTable table(study.Rows, {}, {}, {true, false});
    const QStringList names = table.Names();
    QVERIFY(!names.contains(QStringLiteral("subject_name")));
    QVERIFY(!names.contains(QStringLiteral("source_file")));
    // Two of the 16 leading columns are gone, while the 434 answers and 434 times remain.
    QCOMPARE(names.size(), 14 + 868);
    // The rest as in the whole table, the values in their own columns.
    QCOMPARE(CsvCell(table, 0, QStringLiteral("subject_code")), QStringLiteral("0042"));
    // Columns after a dropped one move left: time_zone from 14 to 13, a001 from 16 to 14. A cell
    // still looked up by its old position would show a neighbour's value.
    QCOMPARE(CsvCell(table, 0, QStringLiteral("time_zone")), study.Rows[0].TimeZone);
    QCOMPARE(CsvCell(table, 0, QStringLiteral("a001")),
             QLatin1String(StudyFixture::AnswerOf(1, 1) ? "1" : "0"));
}

void TestStudyTable::longTable_hasARowPerStatementAnswered()
{
    const QTemporaryDir folder;
    TExamination partial;
    partial.Seed = 1;
    partial.Answered = 100;
    TExamination resumed;
    resumed.Seed = 2;
    resumed.Code = "B-2";
    // Rows follow the start time, so the later date fixes which examination comes first and with
    // it the row numbers below.
    resumed.Started.Date.Day += 1; // after the partial one
    resumed.ResumedFrom = 300;
    // Reading aloud gives this record spoken times to check; where the fixture has none for a
    // statement, the cell is expected to be empty.
    resumed.ReadAloud = true;
    const TStudy study = StudyOf(folder, {partial, resumed}, true);
    QCOMPARE(study.Rows.size(), std::size_t{2});
    // The second flag asks for the long layout, with the answers of one examination in rows below
    // each other.
    const TStudyTable table(study.Rows, {}, {}, {false, true});
    QCOMPARE(table.Names(),
             QStringList({u"examination_id"_s, u"subject_code"_s, u"statement"_s, u"answer"_s,
                          u"response_time_s"_s, u"resumed"_s, u"spoken_s"_s, u"repeats"_s}));
    // The partial record adds rows for its 100 answers and none for the 334 statements it lacks.
    QCOMPARE(table.RowCount(), std::size_t{100 + 434});
    // Collects a row's cells in the order of Names(), which the list built by expected has to
    // follow.
    const auto row = [&](std::size_t r) {
        QStringList cells;
        for (const QString &name : table.Names()) {
            cells << CsvCell(table, r, name);
        }
        return cells;
    };
    // The expected values come from the fixture's own functions, not from the study read, so a
    // fault in reading cannot hide itself.
    const auto expected = [](const TExamination &e, int n, bool after) {
        return QStringList{QString::fromStdString(StudyFixture::IdOf(e.Seed)),
                           QString::fromStdString(e.Code),
                           QString::number(n),
                           QLatin1String(StudyFixture::AnswerOf(e.Seed, n) ? "1" : "0"),
                           QStringLiteral("%1").arg(StudyFixture::TimeOf(e.Seed, n), 0, 'f', 6),
                           QLatin1String(after ? "1" : "0"),
                           StudyFixture::SpokenOf(e, n)
                               ? QStringLiteral("%1").arg(*StudyFixture::SpokenOf(e, n), 0, 'f', 6)
                               : QString(),
                           QString::number(StudyFixture::RepeatsOf(e, n))};
    };
    QCOMPARE(row(0), expected(partial, 1, false));
    QCOMPARE(row(99), expected(partial, 100, false));
    // Statement n of the second examination is in row 100 + n - 1, because rows 0 to 99 belong to
    // the first.
    QCOMPARE(row(100), expected(resumed, 1, false));
    QCOMPARE(row(100 + 298), expected(resumed, 299, false));
    // The resumed flag is 0 up to statement 299 and 1 from statement 300, the one ResumedFrom
    // names, to the end.
    QCOMPARE(row(100 + 299), expected(resumed, 300, true));
    QCOMPARE(row(100 + 300), expected(resumed, 301, true));
    QCOMPARE(row(100 + 433), expected(resumed, 434, true));
}

QTEST_GUILESS_MAIN(TestStudyTable)
#include "tst_studytable.moc"
