/*
 * Runs whole exports on a small study on disk and checks the status, the lines told, the refusal
 * and the files left behind. Before each test, init makes a new folder, fills it with records and
 * makes it the current one, so the tests use short relative paths. Each test then builds a
 * request, runs it and looks at the table. An export that fails must leave both the records and an
 * earlier table as they were.
 */
#include "Counted.h"
#include "StudyExport.h"
#include "StudyFixture.h"
#include "WriteFaults.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using StudyFixture::TExamination;

namespace {

// A folder of two finished records, an unfinished one and one made with other statements, in
// folders of their own.
void MakeStudy(const QString &root)
{
    QDir().mkpath(root + QStringLiteral("/study"));
    QDir().mkpath(root + QStringLiteral("/other"));
    // The seeds differ so that the four records are not copies of one another.
    TExamination a;
    a.Seed = 1;
    TExamination b;
    b.Seed = 2;
    TExamination partial;
    partial.Seed = 3;
    // Ten answers and the .partial ending go together: this is the record that the tests expect to
    // be skipped unless partial ones are asked for.
    partial.Answered = 10;
    TExamination other;
    other.Seed = 4;
    other.StatementsSha256 = QString(64, QLatin1Char('c'));
    StudyFixture::Write(root + QStringLiteral("/study/a.csv"), StudyFixture::Text(a));
    StudyFixture::Write(root + QStringLiteral("/study/b.csv"), StudyFixture::Text(b));
    StudyFixture::Write(root + QStringLiteral("/study/c.csv.partial"), StudyFixture::Text(partial));
    StudyFixture::Write(root + QStringLiteral("/other/d.csv"), StudyFixture::Text(other));
}

// Allows only the built-in statements as known and leaves the other choices at their defaults; a
// test that needs partial or mixed records sets them itself.
StudyExport::TRequest Request(const QString &out, const QStringList &inputs)
{
    StudyExport::TRequest request;
    request.Out = out;
    request.Inputs = inputs;
    request.KnownStatements = {Resource::Statements()};
    return request;
}

} // namespace

class TestStudyExport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void run_exitStatusSaysWhatWasTaken_data();
    void run_exitStatusSaysWhatWasTaken();
    void run_neverWritesOverAnInput_data();
    void run_neverWritesOverAnInput();
    void run_aFullDiskLeavesTheOldTableAndNoTrace();
    void run_noRecordTaken_leavesTheOldTable();
    void run_tableInTheRecordsFolder_isNoInputAndIsWrittenAgain();

private:
    // The folder lives as long as this pointer holds it; giving it a new one deletes the old
    // folder with all its files.
    std::unique_ptr<QTemporaryDir> Root;
};

// Qt Test calls this before each test and also before each data row, so no row sees the table or
// links of another.
void TestStudyExport::init()
{
    Root = std::make_unique<QTemporaryDir>();
    MakeStudy(Root->path());
    // The relative paths in requests and checks all start from here.
    QVERIFY(QDir::setCurrent(Root->path()));
}

void TestStudyExport::run_exitStatusSaysWhatWasTaken_data()
{
    QTest::addColumn<QString>("out");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<bool>("includePartial");
    QTest::addColumn<bool>("allowMixed");
    QTest::addColumn<int>("status");
    // The number of rows in the table, or -1 when no table may be there at all.
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("said");

    QTest::newRow("all taken")
        << u"t.csv"_s << QStringList{u"study/a.csv"_s, u"study/b.csv"_s} << false << false
        << StudyExport::AllTaken << 2
        << u"Итого файлов: 2; взято: 2; пропущено: 0. Таблица: t.csv (2 строки)."_s;
    // The folder holds a, b and the partial c: two rows are written, and the skipped one changes
    // the status.
    QTest::newRow("an unfinished one skipped")
        << u"t.xlsx"_s << QStringList{u"study"_s} << false << false << StudyExport::SomeSkipped << 2
        << u"Незаконченные записи: "_s + QDir::toNativeSeparators(u"study/c.csv.partial"_s);
    QTest::newRow("an unfinished one taken")
        << u"t.sav"_s << QStringList{u"study"_s} << true << false << StudyExport::AllTaken << 3
        << u"взята: "_s + QDir::toNativeSeparators(u"study/c.csv.partial"_s) +
               u" (незаконченная: отвечено 10 из 434)"_s;
    // Without leave to mix them, the record in other refuses the whole export, and nothing is
    // written even for the two that agree.
    QTest::newRow("other statements refused")
        << u"t.csv"_s << QStringList{u"study"_s, u"other"_s} << false << false
        << StudyExport::Refused << -1 << u"сделаны с разными наборами утверждений"_s;
    // Three rows, a, b and d. The status is still SomeSkipped, because c is unfinished.
    QTest::newRow("other statements allowed")
        << u"t.csv"_s << QStringList{u"study"_s, u"other"_s} << false << true
        << StudyExport::SomeSkipped << 3
        << u"взята: "_s + QDir::toNativeSeparators(u"other/d.csv"_s);
    QTest::newRow("an unknown format") << u"t.txt"_s << QStringList{u"study"_s} << false << false
                                       << StudyExport::Refused << -1 << u"нужно расширение"_s;
    QTest::newRow("no records") << u"t.csv"_s << QStringList{u"empty"_s} << false << false
                                << StudyExport::Refused << -1 << u"нет записей обследований"_s;
    // The request itself is in order, so this is NotWritten and not Refused.
    QTest::newRow("a folder that vanished")
        << u"gone/t.csv"_s << QStringList{u"study/a.csv"_s} << false << false
        << StudyExport::NotWritten << -1
        << u"таблица "_s + QDir::toNativeSeparators(u"gone/t.csv"_s) +
               u" не записана: папка не найдена"_s;
}

void TestStudyExport::run_exitStatusSaysWhatWasTaken()
{
    QFETCH(QString, out);
    QFETCH(QStringList, inputs);
    QFETCH(bool, includePartial);
    QFETCH(bool, allowMixed);
    QFETCH(int, status);
    QFETCH(int, rows);
    QFETCH(QString, said);

    QVERIFY(QDir().mkpath(QStringLiteral("empty")));
    StudyExport::TRequest request = Request(out, inputs);
    request.IncludePartial = includePartial;
    request.AllowMixed = allowMixed;
    const StudyExport::TResult result = StudyExport::Run(request);
    QCOMPARE(result.Status, status);
    // The expected words may be in the lines or in the refusal, so both are searched as one text.
    const QString told = result.Lines.join(QLatin1Char('\n')) + QLatin1Char('\n') + result.Refusal;
    QVERIFY2(told.contains(said), qPrintable(told));
    // A table and an empty refusal go together: either both are there or neither is.
    QCOMPARE(QFile::exists(out), rows >= 0);
    QCOMPARE(result.Refusal.isEmpty(), rows >= 0);
    if (rows >= 0) {
        // The last line ends with the count in its right Russian form, such as 2 строки.
        QVERIFY(result.Lines.last().endsWith(
            QStringLiteral("(%1).").arg(Resource::Counted(rows, "строка", "строки", "строк"))));
    }
    // No temporary file is left beside the table.
    QCOMPARE(QDir().entryList({QStringLiteral("*.tmp")}, QDir::Files), QStringList());
}

void TestStudyExport::run_neverWritesOverAnInput_data()
{
    QTest::addColumn<QString>("out");
    QTest::addColumn<QStringList>("inputs");

    QTest::newRow("a record given")
        << u"study/a.csv"_s << QStringList{u"study/a.csv"_s, u"study/b.csv"_s};
    QTest::newRow("a record in a folder given") << u"study/b.csv"_s << QStringList{u"study"_s};
    // The link leads to study/a.csv, so comparing path names alone would not find the clash.
    QTest::newRow("by another name") << u"link.csv"_s << QStringList{u"study"_s};
    // The output name is taken by a folder; the same advice to choose another name is expected.
    QTest::newRow("a folder") << u"folder.csv"_s << QStringList{u"other"_s};
}

void TestStudyExport::run_neverWritesOverAnInput()
{
    QFETCH(QString, out);
    QFETCH(QStringList, inputs);

    // Both are made for every row, though only one row uses each.
    QVERIFY(QFile::link(QStringLiteral("study/a.csv"), QStringLiteral("link.csv")));
    QVERIFY(QDir().mkpath(QStringLiteral("folder.csv")));
    // Made again from seed 1, as for study/a.csv. This needs the fixture to give the same bytes
    // for the same seed.
    const QByteArray before = StudyFixture::Text([] {
        TExamination a;
        a.Seed = 1;
        return a;
    }());
    const StudyExport::TResult result = StudyExport::Run(Request(out, inputs));
    QCOMPARE(result.Status, StudyExport::Refused);
    QVERIFY2(result.Refusal.contains(QStringLiteral("выберите другое имя")),
             qPrintable(result.Refusal));
    QFile a(QStringLiteral("study/a.csv"));
    QVERIFY(a.open(QIODevice::ReadOnly));
    QCOMPARE(a.readAll(), before);
}

void TestStudyExport::run_aFullDiskLeavesTheOldTableAndNoTrace()
{
    WriteFaults faults;
    REQUIRE_WRITE_FAULTS(faults);
    // A folder of its own keeps the write fault away from the records, and lets the list of files
    // at the end show anything left over.
    QVERIFY(QDir().mkpath(QStringLiteral("out")));
    const QString out = QStringLiteral("out/t.csv");
    // Written before the fault is switched on, so that it is whole on disk.
    QVERIFY(StudyFixture::Write(out, "the old table"));
    faults.FullAfter(QDir(QStringLiteral("out")).absolutePath(), 1000);
    const StudyExport::TResult result = StudyExport::Run(Request(out, {QStringLiteral("study")}));
    // Stopped before the checks, because a failing check leaves the function at once.
    faults.Stop();
    QCOMPARE(result.Status, StudyExport::NotWritten);
    QVERIFY2(result.Refusal.contains(QStringLiteral("на диске нет свободного места")),
             qPrintable(result.Refusal));
    QFile old(out);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the old table"));
    // The old table must be the only file, so a leftover temporary file under any ordinary name
    // would fail here.
    QCOMPARE(QDir(QStringLiteral("out")).entryList(QDir::Files), QStringList{u"t.csv"_s});
}

void TestStudyExport::run_noRecordTaken_leavesTheOldTable()
{
    const QString out = QStringLiteral("good.sav");
    QVERIFY(StudyFixture::Write(out, "the good table"));
    const StudyExport::TResult result =
        StudyExport::Run(Request(out, {QStringLiteral("study/c.csv.partial")}));
    QCOMPARE(result.Status, StudyExport::NotWritten);
    QVERIFY2(result.Refusal.contains(QStringLiteral("ни одна запись не взята: таблица good.sav "
                                                    "не записана, прежний файл оставлен как был")),
             qPrintable(result.Refusal));
    QFile old(out);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the good table"));
}

void TestStudyExport::run_tableInTheRecordsFolder_isNoInputAndIsWrittenAgain()
{
    const QString out = QStringLiteral("study/table.csv");
    // The first run makes the table in the folder it reads, and the second finds it there. Both
    // must count three files, a, b and c; a fourth would be the table itself taken for a record.
    for (int run = 1; run <= 2; ++run) {
        const StudyExport::TResult result =
            StudyExport::Run(Request(out, {QStringLiteral("study")}));
        QCOMPARE(result.Status, StudyExport::SomeSkipped);
        QVERIFY2(result.Lines.last().startsWith(QStringLiteral("Итого файлов: 3; взято: 2;")),
                 qPrintable(result.Lines.join(QLatin1Char('\n'))));
    }
    // Under another name it is no input either.
    QVERIFY(QFile::copy(out, QStringLiteral("study/copy.csv")));
    const StudyExport::TResult again = StudyExport::Run(Request(out, {QStringLiteral("study")}));
    QVERIFY2(!again.Lines.join(QLatin1Char('\n')).contains(QStringLiteral("copy.csv")),
             qPrintable(again.Lines.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestStudyExport)
#include "tst_studyexport.moc"
