/*
 * Builds a results workbook from an examination record, saves it to a temporary file and has a
 * separate Python process read chosen cells back with openpyxl, so the check does not rest on the
 * code that wrote them. Each table row sets a birth date, the second statement's UTC offset and an
 * optional resume time, and lists the lines the script must print. Where the system's Python is
 * absent, the test is skipped.
 */
#include "RecordFixture.h"
#include "ResultsXlsx.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Cells of the answers sheet as openpyxl reads them, one "type value" line for each cell named,
// "blank" for an empty one.
const char *const ReadCells = R"(
import sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1])["answers"]
for name in sys.argv[2:]:
    cell = sheet[name]
    if cell.value is None:
        print("blank")
    else:
        print("date" if cell.is_date else {"s": "text", "n": "number"}[cell.data_type], cell.value)
)";

// Debian's own Python, which has the module that scripts/install-deps.sh installs.
const QString Python = QStringLiteral("/usr/bin/python3");

} // namespace

class TestResultsXlsx : public QObject
{
    Q_OBJECT

private slots:
    void cells_data();
    void cells();
};

void TestResultsXlsx::cells_data()
{
    QTest::addColumn<std::optional<TDate>>("birth");
    QTest::addColumn<int>("secondOffset");
    // Statement 2 and on resumed at this time, when there is one.
    QTest::addColumn<std::optional<TLocalDateTime>>("resumed");
    QTest::addColumn<QStringList>("expected"); // D2, Q2, Q3, I3, O2, O3, R3
    const QStringList notResumed = {u"blank"_s, u"blank"_s, u"blank"_s};
    QTest::newRow("a date") << std::optional<TDate>(TDate{1951, 11, 11}) << 180
                            << std::optional<TLocalDateTime>()
                            << QStringList({u"date 1951-11-11 00:00:00"_s, u"text +03:00"_s,
                                            u"text +03:00"_s,
                                            u"date 2026-12-22 10:02:00.005000"_s}) +
                                   notResumed;
    // Spreadsheet dates count from 1900, so 1899-12-31 has no date number and must come back as a
    // string.
    QTest::newRow("before 1900, kept as text")
        << std::optional<TDate>(TDate{1899, 12, 31}) << 180 << std::optional<TLocalDateTime>()
        << QStringList({u"text 1899-12-31"_s, u"text +03:00"_s, u"text +03:00"_s,
                        u"date 2026-12-22 10:02:00.005000"_s}) +
               notResumed;
    // An offset of 240 minutes becomes +04:00 in S3 while S2 keeps +03:00; the local time in I3
    // does not move with it.
    QTest::newRow("no date, and the clocks changed during the test")
        << std::optional<TDate>() << 240 << std::optional<TLocalDateTime>()
        << QStringList({u"blank"_s, u"text +03:00"_s, u"text +04:00"_s,
                        u"date 2026-12-22 10:02:00.005000"_s}) +
               notResumed;
    QTest::newRow("resumed at statement 2")
        << std::optional<TDate>(TDate{1951, 11, 11}) << 180
        << std::optional<TLocalDateTime>(TLocalDateTime{{2026, 12, 23}, {8, 30, 15, 0}, 300})
        << QStringList({u"date 1951-11-11 00:00:00"_s, u"text +03:00"_s, u"text +03:00"_s,
                        u"date 2026-12-22 10:02:00.005000"_s, u"blank"_s,
                        u"date 2026-12-23 08:30:15"_s, u"text +05:00"_s});
}

void TestResultsXlsx::cells()
{
    QFETCH(std::optional<TDate>, birth);
    QFETCH(int, secondOffset);
    QFETCH(std::optional<TLocalDateTime>, resumed);
    QFETCH(QStringList, expected);
    if (!QFile::exists(Python)) {
        QSKIP("no /usr/bin/python3: run scripts/install-deps.sh test");
    }
    TExamModel model = RecordAfter(Resource::StatementCount);
    model.BirthDate = birth;
    model.ShownAt[1].UtcOffsetMinutes = secondOffset;
    // Half-way between two microseconds: the cell holds what the CSV rounds it to.
    model.Responses[1].ResponseTime = 0.0102395;
    // Statements count from 1 and the array from 0, so n = 2 fills index 1. Index 0 is left alone,
    // which is why O2 is blank in every row.
    for (int n = 2; resumed && n <= Resource::StatementCount; ++n) {
        model.ResumedAt[static_cast<std::size_t>(n - 1)] = resumed;
    }
    const TOutcome<QByteArray> made = ResultsXlsx::Bytes(model, TestProvenance());
    QVERIFY2(made, qPrintable(Failures::Described(made.Failures())));
    const QByteArray &bytes = *made;

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("record.xlsx")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    // Closing flushes QFile's buffer, so the script opens a complete workbook.
    file.close();
    QProcess python;
    // The script prints one line per name in the order given here, so this order and that of the
    // expected lists must change together. H2 comes last because its value is the same for every
    // row.
    python.start(Python, {QStringLiteral("-c"), QString::fromLatin1(ReadCells), file.fileName(),
                          QStringLiteral("D2"), QStringLiteral("S2"), QStringLiteral("S3"),
                          QStringLiteral("I3"), QStringLiteral("O2"), QStringLiteral("O3"),
                          QStringLiteral("T3"), QStringLiteral("H2")});
    QVERIFY(python.waitForFinished());
    // The script also ends with an error when a cell that is not a date is neither text nor
    // number, since its type lookup then throws.
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    QStringList cells = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'));
    // The output ends with a newline, so split() leaves an empty string at the end.
    cells.removeLast();
    QCOMPARE(cells, expected + QStringList({u"number 0.01024"_s}));
}

QTEST_GUILESS_MAIN(TestResultsXlsx)
#include "tst_resultsxlsx.moc"
