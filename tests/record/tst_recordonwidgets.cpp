/*
 * Drives the window with simulated keys and clicks and a clock moved by hand, then reads the files
 * back from disk and compares them with what was put in. Register brings a fresh window to the
 * instruction, F1 starts the statements, and each Return leaves one. Writing goes on beside the
 * window, so a test waits for it, or closes the window, before it looks in the folder. The last
 * test has no results file and checks only what the model keeps.
 */
#include "ExamText.h"
#include "ModalCatcher.h"
#include "RecordFixture.h"
#include "ResultsFile.h"
#include "WindowRig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace std::chrono_literals;

namespace {

// No for 1, 5, 9 and so on, yes for the rest: the uneven pattern shows up rows shifted by one.
bool AnswerFor(int n)
{
    return n % 4 != 1;
}

// Times run from 0.35 s to just under 2.95 s and differ for each statement, so a time in the wrong
// row is noticed. Statement 1 takes 350000 + 104729 = 454729 µs. At 25 the product 2618225 wraps
// to 18225, giving 368225 µs. The product fits a 32-bit int up to n = 20505.
std::chrono::microseconds ThinkingTime(int n)
{
    return std::chrono::microseconds(350000 + (n * 104729) % 2600000);
}

// The file's rows without the header, each split into its fields.
QList<QStringList> Rows(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    // The text ends with a line break, so the split leaves an empty last piece. Without that break
    // the last row would be dropped here.
    lines.removeLast();
    QList<QStringList> rows;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // A plain split, good only while no field holds a comma or quotes, as with the values
        // typed in these tests.
        rows << lines[i].split(QLatin1Char(','));
    }
    return rows;
}

// Sorted by name, so with equal stems the .csv comes before the .xlsx, which the first test relies
// on.
QStringList Files(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class TestRecordOnWidgets : public QObject
{
    Q_OBJECT

private slots:
    void wholeExamination_leavesEveryAnswerAndTimeOnDisk();
    void closingDuringTest_leavesEveryStatementLeft();
    void unusableFolder_reportedAndF1RetriesOnceFixed();
    void registration_capsTheCodeAndTheName();

private:
    // From the empty start screen to the instruction, by keys and a mouse pick of the sex.
    void Register(WindowRig &rig);
};

void TestRecordOnWidgets::Register(WindowRig &rig)
{
    QVERIFY(rig.Show());
    rig.Key(Qt::Key_Return);
    // Index 1 is read back from the record as female.
    QVERIFY(rig.PickSex(1));
    rig.Type(u"Б-12"_s);
    rig.Key(Qt::Key_Tab);
    rig.Type(u"Орлова Н.В."_s);
    WindowRig::Click(rig.Find("ceDateBurn"));
    // Selects what the date field holds, so that the typing replaces it. The day comes first:
    // 3.4.1975 is recorded as 1975-04-03.
    rig.Key(Qt::Key_A, Qt::ControlModifier);
    rig.Type(u"3.4.1975"_s);
    WindowRig::Click(rig.Find("BtnEnter"));
    QCOMPARE(rig.Stage(), stInstruction);
}

void TestRecordOnWidgets::wholeExamination_leavesEveryAnswerAndTimeOnDisk()
{
    QTemporaryDir dir;
    // Nobody makes this folder beforehand; the first write has to.
    const QString folder = dir.filePath(QStringLiteral("results"));
    TResultsFile results(folder, TestProvenance(), QString());
    WindowRig rig(&results);
    Register(rig);
    rig.Key(Qt::Key_F1);
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        rig.Key(AnswerFor(n) ? Qt::Key_1 : Qt::Key_0);
        // The clock moves between the answer and the Return that leaves the statement, so the
        // whole step counts for statement n.
        rig.Clock.Advance(ThinkingTime(n));
        rig.Key(Qt::Key_Return);
        // The record is written once the next statement is on screen.
        QCoreApplication::processEvents();
    }
    QCOMPARE(rig.Stage(), stFinished);
    // Without this the last write might still be under way when the folder is listed.
    results.Wait();

    const QStringList files = Files(folder);
    // The finished record and its workbook under the same stem, with no partial file left over.
    QCOMPARE(files.size(), 2);
    QVERIFY2(files[0].endsWith(QStringLiteral("_Б-12.csv")), qPrintable(files[0]));
    QCOMPARE(files[1], QFileInfo(files[0]).completeBaseName() + QStringLiteral(".xlsx"));
    const QList<QStringList> rows = Rows(QDir(folder).filePath(files[0]));
    QCOMPARE(rows.size(), Resource::StatementCount);
    const QString examinationId = rows[0][9];
    // The length of a UUID in text form; the loop then wants the same id in every row.
    QCOMPARE(examinationId.size(), 36);
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        const QStringList &row = rows[n - 1];
        QCOMPARE(row.size(), 17);
        QCOMPARE(row.mid(9, 5), QStringList({examinationId, u"2.01"_s, u"built-in"_s,
                                             QString(64, QLatin1Char('a')), u"Europe/Moscow"_s}));
        QCOMPARE(row.mid(0, 4),
                 QStringList({u"Б-12"_s, u"Орлова Н.В."_s, u"female"_s, u"1975-04-03"_s}));
        QCOMPARE(row[5], QString::number(n));
        QCOMPARE(row[6], AnswerFor(n) ? QStringLiteral("1") : QStringLiteral("0"));
        // Six decimals keep whole microseconds: 454729 becomes 0.454729.
        QCOMPARE(row[7], QString::number(ThinkingTime(n).count() / 1e6, 'f', 6));
        // Not resumed, not read aloud.
        QCOMPARE(row.mid(14), QStringList({QString(), QString(), u"0"_s}));
    }
}

void TestRecordOnWidgets::closingDuringTest_leavesEveryStatementLeft()
{
    QTemporaryDir dir;
    TResultsFile results(dir.path(), TestProvenance(), QString());
    WindowRig rig(&results);
    Register(rig);
    rig.Key(Qt::Key_F1);
    for (int n = 1; n <= 5; ++n) {
        rig.Key(n % 2 == 0 ? Qt::Key_1 : Qt::Key_0);
        rig.Clock.Advance(800ms);
        rig.Key(Qt::Key_Return);
    }
    // Statement 6 is on screen, answered but not left, when the window closes.
    rig.Key(Qt::Key_1);
    rig.Form.close();

    // There is no wait here, so closing the window must itself see the record through to disk.
    const QStringList files = Files(dir.path());
    QCOMPARE(files.size(), 1);
    QVERIFY(files[0].endsWith(QStringLiteral(".csv.partial")));
    const QList<QStringList> rows = Rows(dir.filePath(files[0]));
    QCOMPARE(rows.size(), 5);
    for (int n = 1; n <= 5; ++n) {
        QCOMPARE(rows[n - 1][6], n % 2 == 0 ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(rows[n - 1][7], QStringLiteral("0.800000"));
    }
}

void TestRecordOnWidgets::unusableFolder_reportedAndF1RetriesOnceFixed()
{
    QTemporaryDir dir;
    // A plain file where a folder is needed: nothing can be made beneath it, whatever rights the
    // user has.
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    {
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString folder = blocker + QStringLiteral("/results");
    TResultsFile results(folder, TestProvenance(), QString());
    WindowRig rig(&results);
    Register(rig);

    // Catches message boxes. The list must stay empty to the end, as the failure is told in the
    // window's own notice.
    ModalCatcher boxes;
    rig.Key(Qt::Key_F1);
    // The folder is made on the record's writer, statement 1 on screen meanwhile.
    QTRY_VERIFY(rig.Find("gbNotice")->isVisible());
    const QString notice = rig.Find<QPlainTextEdit>("mNotice")->toPlainText();
    QVERIFY2(notice.contains(QDir::toNativeSeparators(folder)), qPrintable(notice));
    QCOMPARE(rig.Stage(), stInstruction);
    QVERIFY(rig.Find("bbTest")->isVisible());

    // With the file gone the same path can be made, and the second F1 starts the test without
    // registering again.
    QVERIFY(QFile::remove(blocker));
    rig.Key(Qt::Key_F1);
    QCOMPARE(rig.Stage(), stTesting);
    QVERIFY(!rig.Find("gbNotice")->isVisible());
    results.Wait();
    QCOMPARE(Files(folder).size(), 1);
    QVERIFY(boxes.Texts.isEmpty());
}

void TestRecordOnWidgets::registration_capsTheCodeAndTheName()
{
    // Typed, or pasted, far past what a person types: the record keeps what the fields take.
    WindowRig rig;
    QVERIFY(rig.Show());
    rig.Key(Qt::Key_Return);
    QVERIFY(rig.PickSex(0));
    // A Cyrillic letter takes two bytes in UTF-8, so this also shows that the limit counts
    // characters, not bytes.
    rig.Type(QString(MaxSubjectCodeLength + 10, QChar(0x0416)));
    rig.Key(Qt::Key_Tab);
    rig.Find<QLineEdit>("EditPassword")
        ->insert(QString(MaxSubjectNameLength * 4, QLatin1Char('x')));
    WindowRig::Click(rig.Find("BtnEnter"));
    QCOMPARE(rig.Stage(), stInstruction);
    const TExamModel &m = rig.Form.Examination().Model();
    QCOMPARE(ExamText::SubjectCode(m), QString(MaxSubjectCodeLength, QChar(0x0416)));
    QCOMPARE(ExamText::SubjectName(m), QString(MaxSubjectNameLength, QLatin1Char('x')));
}

// Widgets need a full GUI application, which the guiless main does not create.
QTEST_MAIN(TestRecordOnWidgets)
#include "tst_recordonwidgets.moc"
