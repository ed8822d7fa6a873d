// The one contract that every way of writing a record and reading it back keeps alike: the CSV as
// the station writes it in one go, the CSV written in two sessions around a resumption, and the
// spreadsheet copy. Each format is a subclass that says how it writes and how it reads; the
// cases are the contract's.
#include "ExamText.h"
#include "RecordFixture.h"
#include "ResultsCsv.h"
#include "ResultsXlsx.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(TExamModel)
Q_DECLARE_METATYPE(TProvenance)

namespace {

// What a record must keep of statement n, at the precision the record keeps it: the start and a
// resumption to the second, the onset to the millisecond, the response time and the spoken
// duration to the microsecond.
QStringList Kept(const TExamModel &m, int n)
{
    const auto i = static_cast<std::size_t>(n - 1);
    return {ExamText::SubjectCode(m),
            ExamText::SubjectName(m),
            ResultsCsv::Sex(m.SubjectSex),
            m.BirthDate ? ResultsCsv::IsoDate(*m.BirthDate) : QString(),
            ResultsCsv::IsoDateTime(m.StartedAt, false),
            ExamText::ExaminationId(m),
            QString::number(m.Responses[n].Answer ? 1 : 0),
            ResultsCsv::Seconds(m.Responses[n].ResponseTime),
            ResultsCsv::IsoDateTime(m.ShownAt[i], true),
            m.ResumedAt[i] ? ResultsCsv::IsoDateTime(*m.ResumedAt[i], false) : QString(),
            m.Responses[n].SpokenDuration ? ResultsCsv::Seconds(*m.Responses[n].SpokenDuration)
                                          : QString(),
            QString::number(m.Responses[n].Repeats)};
}

QStringList Kept(const TProvenance &p)
{
    return {p.ProgramVersion, p.StatementsSource, p.StatementsSha256, p.TimeZone};
}

} // namespace

class TestRecordFormat : public QObject
{
    Q_OBJECT

protected:
    virtual QByteArray Write(const TExamModel &model, const TProvenance &provenance) = 0;
    // Faults, at least one, when bytes are not a record as Write makes them.
    virtual ResultsCsv::TRecord ReadBack(const QByteArray &bytes) = 0;

private slots:
    void roundTrip_keepsEveryField_data();
    void roundTrip_keepsEveryField();
    void cutShort_isRefusedNeverReadAsLess();
};

void TestRecordFormat::roundTrip_keepsEveryField_data()
{
    QTest::addColumn<TExamModel>("model");
    QTest::addColumn<TProvenance>("provenance");

    QTest::newRow("finished") << RecordAfter(Resource::StatementCount) << TestProvenance();
    QTest::newRow("one statement left") << RecordAfter(1) << TestProvenance();

    TExamModel unstated = RecordAfter(217);
    unstated.SubjectSex = -1;
    unstated.BirthDate.reset();
    QTest::newRow("no sex and no birth date") << unstated << TestProvenance();

    // Quotes, commas, a line break and starts a spreadsheet would run as a formula.
    TExamModel awkward = RecordAfter(40, "=A,1");
    awkward.SubjectName = "'Иванова \"Аня\",\nБ.";
    TProvenance licensed = TestProvenance();
    licensed.StatementsSource = QStringLiteral("+licensed, v2.txt");
    licensed.TimeZone.clear();
    QTest::newRow("text quoted and guarded") << awkward << licensed;

    TExamModel clocks = RecordAfter(Resource::StatementCount);
    TExamModel resumed = RecordAfter(300);
    for (int n = 200; n <= Resource::StatementCount; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        clocks.ShownAt[i].UtcOffsetMinutes = 240;
        resumed.ResumedAt[i] = TLocalDateTime{{2026, 12, 23}, {8, 30, 15, 0}, -330};
    }
    QTest::newRow("the clocks changed during the test") << clocks << TestProvenance();
    QTest::newRow("resumed after a break") << resumed << TestProvenance();

    // Heard, repeated, not heard (answered before the voice began, or it failed).
    TExamModel readAloud = RecordAfter(Resource::StatementCount);
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        if (n % 5 != 0) {
            readAloud.Responses[n].SpokenDuration = 1.5 + n / 1e6;
        }
        readAloud.Responses[n].Repeats = n % 3 == 0 ? n / 3 : 0;
    }
    readAloud.Responses[7].SpokenDuration = 12.25;
    QTest::newRow("read aloud") << readAloud << TestProvenance();
}

void TestRecordFormat::roundTrip_keepsEveryField()
{
    QFETCH(TExamModel, model);
    QFETCH(TProvenance, provenance);

    const ResultsCsv::TRecord read = ReadBack(Write(model, provenance));
    QVERIFY2(read.Faults.empty(), qPrintable(Failures::Described(read.Faults)));
    QCOMPARE(read.Model.StatementsAnswered(), model.StatementsAnswered());
    for (int n = 1; n <= model.StatementsAnswered(); ++n) {
        QCOMPARE(Kept(read.Model, n), Kept(model, n));
    }
    QCOMPARE(Kept(TProvenance{read.ProgramVersion, read.StatementsSource, read.StatementsSha256,
                              read.TimeZone, QString()}),
             Kept(provenance));
}

void TestRecordFormat::cutShort_isRefusedNeverReadAsLess()
{
    const QByteArray bytes = Write(RecordAfter(Resource::StatementCount), TestProvenance());
    QVERIFY(!ReadBack(bytes.chopped(7)).Faults.empty());
}

// The record as the station writes it without a break: a version after every statement.
class TestCsvFormat : public TestRecordFormat
{
    Q_OBJECT

protected:
    QByteArray Write(const TExamModel &model, const TProvenance &provenance) override
    {
        QByteArray text;
        int rows = 0;
        for (int left = 0; left <= model.StatementsAnswered(); ++left) {
            TExamModel version = model;
            version.CurrentStatement = left + 1;
            ResultsCsv::Append(version, provenance, text, rows);
        }
        return text;
    }
    ResultsCsv::TRecord ReadBack(const QByteArray &bytes) override
    {
        return ResultsCsv::Read(bytes);
    }
};

// Half the record written by one run, read back as a resumption reads it, and the rest added by
// another run to the text as read.
class TestResumedCsvFormat : public TestRecordFormat
{
    Q_OBJECT

protected:
    QByteArray Write(const TExamModel &model, const TProvenance &provenance) override
    {
        TExamModel before = model;
        before.CurrentStatement = model.StatementsAnswered() / 2 + 1;
        ResultsCsv::TRecord interrupted = ResultsCsv::Read(ResultsCsv::Text(before, provenance));
        if (!interrupted.Faults.empty()) {
            return {};
        }
        int rows = interrupted.Model.StatementsAnswered();
        ResultsCsv::Append(model, provenance, interrupted.Text, rows);
        return interrupted.Text;
    }
    ResultsCsv::TRecord ReadBack(const QByteArray &bytes) override
    {
        return ResultsCsv::Read(bytes);
    }
};

// The spreadsheet copy, read by another program's reader (openpyxl) and told in the record's own
// text forms, a time with its offset column, for the record's reader to check.
class TestXlsxFormat : public TestRecordFormat
{
    Q_OBJECT

protected:
    QByteArray Write(const TExamModel &model, const TProvenance &provenance) override
    {
        const TOutcome<QByteArray> bytes = ResultsXlsx::Bytes(model, provenance);
        if (!bytes) {
            qWarning("%s", qPrintable(bytes.Failure().Message));
            return {};
        }
        return *bytes;
    }
    ResultsCsv::TRecord ReadBack(const QByteArray &bytes) override
    {
        ResultsCsv::TRecord refused;
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("record.xlsx")));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            refused.Faults.push_back({QStringLiteral("not written for the reader")});
            return refused;
        }
        file.close();
        QProcess python;
        python.start(Python, {QStringLiteral("-c"), QString::fromLatin1(AsCsv), file.fileName()});
        if (!python.waitForFinished() || python.exitCode() != 0) {
            refused.Faults.push_back({QString::fromUtf8(python.readAllStandardError())});
            return refused;
        }
        return ResultsCsv::Read(python.readAllStandardOutput());
    }

private slots:
    void initTestCase()
    {
        if (!QFile::exists(Python)) {
            QSKIP("no /usr/bin/python3: run scripts/install-deps.sh test");
        }
    }

private:
    // Debian's own Python, which has the module that scripts/install-deps.sh installs.
    const QString Python = QStringLiteral("/usr/bin/python3");
    // The answers sheet's first 17 columns as the CSV writes them; the last three hold the
    // offsets of the start, the onset and the resumption.
    static constexpr const char *AsCsv = R"(
import csv, datetime, sys, openpyxl
rows = openpyxl.load_workbook(sys.argv[1])["answers"].iter_rows(values_only=True)
out = csv.writer(sys.stdout, lineterminator="\r\n")
out.writerow(next(rows)[:17])
def text(value):
    value = "" if value is None else str(value)
    return "'" + value if value[:1] in ("=", "+", "-", "@", "'") else value
def at(value, offset, ms=False):
    if value is None:
        return ""
    if ms:
        return value.strftime("%Y-%m-%dT%H:%M:%S.") + "%03d" % round(value.microsecond / 1000) + offset
    return value.strftime("%Y-%m-%dT%H:%M:%S") + offset
for r in rows:
    birth = r[3].strftime("%Y-%m-%d") if isinstance(r[3], datetime.datetime) else text(r[3])
    out.writerow([text(r[0]), text(r[1]), text(r[2]), birth, at(r[4], r[17]), r[5], r[6],
                  "%.6f" % r[7], at(r[8], r[18], True), text(r[9]), text(r[10]), text(r[11]),
                  text(r[12]), text(r[13]), at(r[14], r[19]),
                  "" if r[15] is None else "%.6f" % r[15], r[16]])
)";
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestCsvFormat csv;
    TestResumedCsvFormat resumed;
    TestXlsxFormat xlsx;
    int failed = 0;
    for (QObject *format : std::initializer_list<QObject *>{&csv, &resumed, &xlsx}) {
        failed += QTest::qExec(format, argc, argv);
    }
    return failed;
}

#include "tst_recordformats.moc"
