/*
 * Drives TResultsFile through whole examinations on real files in temporary folders. Begin creates
 * a .csv.partial, each Advance brings it up to a given number of answers, and Finish leaves a .csv
 * with an .xlsx copy beside it. Around that path the tests put obstacles: names already taken,
 * links, files where folders should be, full disks and deleted folders. After each one they check
 * which files are left, what these hold, and what the operator is told through the error text of
 * Begin, through Report and through Close. Row counts include the header, so n answers give n + 1
 * rows.
 */
#include "FileProbe.h"
#include "RecordFixture.h"
#include "RecordName.h"
#include "ResultsCsv.h"
#include "ResultsFile.h"
#include "ResultsFileSteps.h"
#include "StartGate.h"
#include "WriteFaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

using namespace Qt::StringLiterals;

class TestResultsFile : public QObject
{
    Q_OBJECT

private slots:
    void wholeExamination_partialWhileRunningThenFinal();
    void folderAndFiles_areOwnerOnly();
    void setGroupIdFolder_recordsReadByTheGroup();
    void safeCode_data();
    void safeCode();
    void fileName_staysInsideTheFolder_data();
    void fileName_staysInsideTheFolder();
    void existingFiles_areNeverOverwritten();
    void sameNameAtOnce_secondGetsTheNextName();
    void plantedLink_isNeverWrittenThrough_data();
    void plantedLink_isNeverWrittenThrough();
    void unusableFolder_reportedWithPathUntilFixed_data();
    void unusableFolder_reportedWithPathUntilFixed();
    void startFailure_nameFollowsTheF1ThatStarted();
    void fullDisk_keepsTheLastGoodFileAndIsReported();
    void finalFailure_partialStaysAndCloseTriesAgain();
    void closeDuringTest_triesTheFailedVersionAgain();
    void deletedFolder_madeAgainAndEveryAnswerOnDisk();
    void unusableFolderDuringTest_recordGoesOnInTheFallback();
    void failedCopy_leavesTheRecordAndIsTriedAgain_data();
    void failedCopy_leavesTheRecordAndIsTriedAgain();
    void fullDisk_recordGoesOnInTheFallbackAndThePartialLeftIsRenamed();
};

void TestResultsFile::wholeExamination_partialWhileRunningThenFinal()
{
    QTemporaryDir dir;
    // Neither level of this path exists yet, so Begin has to make both.
    const QString folder = dir.filePath(QStringLiteral("results/station"));
    TResultsFile results(folder, TestProvenance(), QString());
    std::string error;

    QVERIFY(results.Begin(RecordAfter(0), error));
    // The name comes from the model: started on 2026-12-22 at 09:05:07, subject code A-17. The
    // same stem is kept when the record is finished.
    const QString partial = folder + QStringLiteral("/20261222-090507_A-17.csv.partial");
    QCOMPARE(results.Path(), partial);
    QCOMPARE(Rows(partial).size(), 1);

    for (int left = 1; left <= 3; ++left) {
        QVERIFY(Advance(results, left));
        QCOMPARE(Rows(partial).size(), left + 1);
    }
    // An unfinished record is no *.csv: a glob of finished records leaves it out.
    QCOMPARE(Files(folder), QStringList{u"20261222-090507_A-17.csv.partial"_s});
    QVERIFY(CsvFiles(folder).isEmpty());

    QVERIFY(Finish(results));
    const QString final = folder + QStringLiteral("/20261222-090507_A-17.csv");
    QCOMPARE(results.Path(), final);
    // The list is compared whole, so a .csv.partial left behind after the finish would fail here.
    QCOMPARE(Files(folder),
             QStringList({u"20261222-090507_A-17.csv"_s, u"20261222-090507_A-17.xlsx"_s}));
    const QStringList rows = Rows(final);
    QCOMPARE(rows.size(), 435);
    // The header is row 0, so statement n is at index n.
    QVERIFY(rows[434].contains(QStringLiteral(",434,1,0.434000,")));
    QVERIFY(error.empty());
    // The spreadsheet copy beside it: a zip archive, as every .xlsx is.
    QVERIFY(
        Contents(folder + QStringLiteral("/20261222-090507_A-17.xlsx")).startsWith("PK\x03\x04"));
    QCOMPARE(results.Report(), std::string());
    QCOMPARE(results.Close(), std::string());
}

// Modes are checked after each stage and not just after Begin, since a file that replaces an
// earlier one gets its permissions anew.
void TestResultsFile::folderAndFiles_areOwnerOnly()
{
    REQUIRE_POSIX_FILES();
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("new"));
    TResultsFile results(folder, TestProvenance(), QString());
    std::string error;
    QVERIFY(results.Begin(RecordAfter(0), error));
    QCOMPARE(int(Mode(folder)), 0700);
    QCOMPARE(int(Mode(results.Path())), 0600);
    QVERIFY(Advance(results, 1));
    QCOMPARE(int(Mode(results.Path())), 0600);
    QVERIFY(Finish(results));
    QCOMPARE(int(Mode(results.Path())), 0600);
    QCOMPARE(int(Mode(folder + QStringLiteral("/20261222-090507_A-17.xlsx"))), 0600);
}

void TestResultsFile::setGroupIdFolder_recordsReadByTheGroup()
{
    REQUIRE_POSIX_FILES();
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkdir(folder));
    // 02770 is the set-group-ID bit with full access for owner and group. On such a folder the
    // group may read the records but not change them, 0640 in place of 0600, and the folder's own
    // mode must come through untouched.
    QVERIFY(TestPlatform::SetMode(folder, 02770));
    TResultsFile results(folder, TestProvenance(), QString());
    std::string error;
    QVERIFY(results.Begin(RecordAfter(0), error));
    QCOMPARE(int(Mode(results.Path())), 0640);
    QVERIFY(Advance(results, 1));
    QCOMPARE(int(Mode(results.Path())), 0640);
    QVERIFY(Finish(results));
    QCOMPARE(int(Mode(results.Path())), 0640);
    QCOMPARE(int(Mode(folder + QStringLiteral("/20261222-090507_A-17.xlsx"))), 0640);
    QCOMPARE(int(Mode(folder)), 02770);
}

void TestResultsFile::safeCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain") << QStringLiteral("A-17_b") << QStringLiteral("A-17_b");
    // Each unwanted character becomes one underscore: two dots, a slash, two dots and a slash make
    // six, and then comes the x.
    QTest::newRow("parent folders") << QStringLiteral("../../x") << QStringLiteral("______x");
    QTest::newRow("both separators") << QStringLiteral("a/b\\c") << QStringLiteral("a_b_c");
    // Windows reserves these names whatever their case, so an underscore in front makes them
    // ordinary. Only the whole name counts: COM10 below stays as it is.
    QTest::newRow("device name") << QStringLiteral("CON") << QStringLiteral("_CON");
    QTest::newRow("device name, lower case") << QStringLiteral("nul") << QStringLiteral("_nul");
    QTest::newRow("serial port") << QStringLiteral("COM1") << QStringLiteral("_COM1");
    QTest::newRow("printer port") << QStringLiteral("lpt9") << QStringLiteral("_lpt9");
    QTest::newRow("not a device") << QStringLiteral("COM10") << QStringLiteral("COM10");
    // The dot is replaced as well, and NUL_txt is no device name any more, so it gets no
    // underscore in front.
    QTest::newRow("device with extension")
        << QStringLiteral("NUL.txt") << QStringLiteral("NUL_txt");
    // An empty code gets a fixed word, so that the file name still has something after the time.
    QTest::newRow("empty") << QString() << QStringLiteral("subject");
    QTest::newRow("spaces") << QStringLiteral("  ") << QStringLiteral("__");
    // Codes are cut to 64 characters, which keeps the whole file name within the usual limits of
    // file systems.
    QTest::newRow("200 characters")
        << QString(200, QLatin1Char('k')) << QString(64, QLatin1Char('k'));
    QTest::newRow("Cyrillic") << QStringLiteral("Иванов-1") << QStringLiteral("Иванов-1");
    QTest::newRow("formula") << QStringLiteral("=1+1") << QStringLiteral("_1_1");
    QTest::newRow("drive and colon") << QStringLiteral("C:x") << QStringLiteral("C_x");
    // The emoji takes two UTF-16 units in a QString, and each unit is replaced on its own, hence
    // two underscores.
    QTest::newRow("emoji") << QStringLiteral("a\U0001F600") << QStringLiteral("a__");
}

void TestResultsFile::safeCode()
{
    QFETCH(QString, code);
    QFETCH(QString, safe);
    QCOMPARE(RecordName::SafeCode(code), safe);
}

void TestResultsFile::fileName_staysInsideTheFolder_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("parent folders") << QStringLiteral("../../x");
    QTest::newRow("absolute") << QStringLiteral("/etc/passwd");
    QTest::newRow("backslashes") << QStringLiteral("a/b\\c");
    QTest::newRow("device") << QStringLiteral("CON");
    QTest::newRow("empty") << QString();
    QTest::newRow("long") << QString(200, QLatin1Char('z'));
    QTest::newRow("Cyrillic") << QStringLiteral("Петров");
    QTest::newRow("formula") << QStringLiteral("=1+1");
}

void TestResultsFile::fileName_staysInsideTheFolder()
{
    QFETCH(QString, code);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("r"));
    TResultsFile results(folder, TestProvenance(), QString());
    std::string error;
    QVERIFY(results.Begin(RecordAfter(0, code.toStdString()), error));
    const QFileInfo written(results.Path());
    QVERIFY(written.exists());
    // Both sides are resolved to canonical paths, because the temporary folder may itself be
    // reached through a symbolic link, and plain strings could then differ for the same place.
    QCOMPARE(written.canonicalPath(), QFileInfo(folder).canonicalFilePath());
    QCOMPARE(written.fileName(), QStringLiteral("20261222-090507_") + RecordName::SafeCode(code) +
                                     QStringLiteral(".csv.partial"));
    // Nothing may appear beside the results folder either: a code that climbed out of it would
    // show up here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{u"r"_s});
}

// A name is free only if none of its three forms exists. Here .csv holds the plain name,
// .csv.partial holds -2 and .xlsx holds -3, so the record becomes -4. The number is settled in
// Begin and stays the same through the finish. The three files in the way must still be empty at
// the end.
void TestResultsFile::existingFiles_areNeverOverwritten()
{
    QTemporaryDir dir;
    Touch(dir.filePath(QStringLiteral("20261222-090507_A-17.csv")));
    Touch(dir.filePath(QStringLiteral("20261222-090507_A-17-2.csv.partial")));
    // A spreadsheet copy left when its record was moved away holds the name too.
    Touch(dir.filePath(QStringLiteral("20261222-090507_A-17-3.xlsx")));
    std::string error;

    TResultsFile results(dir.path(), TestProvenance(), QString());
    QVERIFY(results.Begin(RecordAfter(0), error));
    QCOMPARE(QFileInfo(results.Path()).fileName(),
             QStringLiteral("20261222-090507_A-17-4.csv.partial"));
    QVERIFY(Finish(results));
    QCOMPARE(QFileInfo(results.Path()).fileName(), QStringLiteral("20261222-090507_A-17-4.csv"));
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("20261222-090507_A-17-4.xlsx"))));
    QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("20261222-090507_A-17-3.xlsx"))).size(), 0);
    QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("20261222-090507_A-17.csv"))).size(), 0);
    QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("20261222-090507_A-17-2.csv.partial"))).size(),
             0);
}

void TestResultsFile::sameNameAtOnce_secondGetsTheNextName()
{
    // Two stations, one folder, one subject code, F1 in the same second: released together many
    // times, each gets a name of its own and keeps its own answers.
    constexpr int Rounds = 20;
    for (int round = 0; round < Rounds; ++round) {
        QTemporaryDir dir;
        TResultsFile first(dir.path(), TestProvenance(), QString());
        TResultsFile second(dir.path(), TestProvenance(), QString());
        // The models already hold every answer, so Finish can follow Begin with no steps between.
        TExamModel firstModel = RecordAfter(Resource::StatementCount);
        TExamModel secondModel = firstModel;
        secondModel.SubjectName = "Второй В.В.";
        // Each thread writes its own element, and both are read only after the joins, so they need
        // no lock.
        bool begun[2] = {false, false};
        TStartGate start(2);
        auto begin = [&start](TResultsFile &results, const TExamModel &model, bool &ok) {
            std::string error;
            // Neither thread goes on until both have arrived, which brings the two Begin calls as
            // close together as possible. A check for a free name followed by a separate creation
            // could then give both the same one.
            start.ArriveAndWait();
            ok = results.Begin(model, error);
        };
        std::thread a(begin, std::ref(first), std::cref(firstModel), std::ref(begun[0]));
        std::thread b(begin, std::ref(second), std::cref(secondModel), std::ref(begun[1]));
        a.join();
        b.join();
        QVERIFY(begun[0] && begun[1]);
        QVERIFY(first.Path() != second.Path());
        // Both finishes are started before either is waited for, so the final files too are
        // written side by side.
        first.Finish(firstModel);
        second.Finish(secondModel);
        first.Wait();
        second.Wait();
        // The -2 name sorts first because '-' comes before '.'. Which record got it depends on the
        // race, so the contents are looked up through Path() below.
        QCOMPARE(CsvFiles(dir.path()),
                 QStringList({u"20261222-090507_A-17-2.csv"_s, u"20261222-090507_A-17.csv"_s}));
        QVERIFY(Rows(first.Path()).at(1).contains(QStringLiteral("Иванова А.Б.")));
        QVERIFY(Rows(second.Path()).at(1).contains(QStringLiteral("Второй В.В.")));
    }
}

void TestResultsFile::plantedLink_isNeverWrittenThrough_data()
{
    QTest::addColumn<bool>("targetExists");
    // A link to nothing counts as absent in an ordinary existence check, so its name looks free,
    // and a plain open for writing would create the target. The other row covers a target that
    // would be overwritten.
    QTest::newRow("dangling") << false;
    QTest::newRow("to a file") << true;
}

void TestResultsFile::plantedLink_isNeverWrittenThrough()
{
    QFETCH(bool, targetExists);
    QTemporaryDir dir;
    const QString victim = dir.filePath(QStringLiteral("victim"));
    if (targetExists) {
        Touch(victim);
    }
    const QString folder = dir.filePath(QStringLiteral("results"));
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(QFile::link(victim, folder + QStringLiteral("/20261222-090507_A-17.csv.partial")));
    TResultsFile results(folder, TestProvenance(), QString());
    std::string error;
    QVERIFY(results.Begin(RecordAfter(0), error));
    QVERIFY(Advance(results, 5));
    // A link takes up a name as a file does, so the record moves on to -2.
    QCOMPARE(QFileInfo(results.Path()).fileName(),
             QStringLiteral("20261222-090507_A-17-2.csv.partial"));
    QCOMPARE(QFileInfo::exists(victim), targetExists);
    // QFileInfo gives size 0 for a missing file too, so this one check serves both rows.
    QCOMPARE(QFileInfo(victim).size(), 0);
}

void TestResultsFile::unusableFolder_reportedWithPathUntilFixed_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("folder");
    QTest::newRow("folder is a file") << QStringLiteral("blocker") << QStringLiteral("blocker");
    QTest::newRow("folder under a file")
        << QStringLiteral("blocker") << QStringLiteral("blocker/results");
}

// Begin must refuse to start when no folder can be had, and name the path, the cause and the way
// out. The same object must then work once the cause is gone, because the operator just presses F1
// again.
void TestResultsFile::unusableFolder_reportedWithPathUntilFixed()
{
    QFETCH(QString, file);
    QFETCH(QString, folder);
    QTemporaryDir dir;
    Touch(dir.filePath(file));
    const QString path = dir.filePath(folder);
    TResultsFile results(path, TestProvenance(), QString());
    std::string error;

    QVERIFY(!results.Begin(RecordAfter(0), error));
    const QString text = QString::fromStdString(error);
    QVERIFY2(text.startsWith(QStringLiteral("Не удалось создать папку для результатов:\n") +
                             QDir::toNativeSeparators(path) + QLatin1Char('\n')),
             error.c_str());
    QVERIFY2(text.contains(QStringLiteral("Причина: на месте одной из папок пути находится файл.")),
             error.c_str());
    QVERIFY2(text.contains(QStringLiteral("Обследование не начато")), error.c_str());
    QVERIFY2(text.endsWith(QStringLiteral("нажмите F1 снова.")), error.c_str());

    QVERIFY(QFile::remove(dir.filePath(file)));
    error.clear();
    QVERIFY(results.Begin(RecordAfter(0), error));
    QVERIFY(QFileInfo::exists(results.Path()));
}

void TestResultsFile::startFailure_nameFollowsTheF1ThatStarted()
{
    WriteFaults faults;
    REQUIRE_WRITE_FAULTS(faults);
    QTemporaryDir dir;
    TResultsFile results(dir.path(), TestProvenance(), QString());
    std::string error;
    // No room for a single byte. The folder exists already, so it is the file that fails, and the
    // message differs from the one for a folder.
    faults.FullAfter(dir.path(), 0);
    QVERIFY(!results.Begin(RecordAfter(0), error));
    faults.Stop();
    const QString text = QString::fromStdString(error);
    QVERIFY2(text.startsWith(QStringLiteral("Не удалось создать файл результатов:\n")),
             error.c_str());
    QVERIFY2(text.contains(QStringLiteral("Причина: на диске нет свободного места.")),
             error.c_str());
    // The failed start leaves no empty or half-written file, which would otherwise hold the name.
    QVERIFY(Files(dir.path()).isEmpty());

    // F1 again a few seconds later: the name takes that time, as started_at does.
    TExamModel later = RecordAfter(0);
    later.StartedAt.Time.Second = 41;
    QVERIFY(results.Begin(later, error));
    QCOMPARE(Files(dir.path()), QStringList{u"20261222-090541_A-17.csv.partial"_s});
}

// A version that fails to reach the disk must not damage the one before it. The failures are
// counted while they last, and the next good version makes up for them.
void TestResultsFile::fullDisk_keepsTheLastGoodFileAndIsReported()
{
    WriteFaults faults;
    REQUIRE_WRITE_FAULTS(faults);
    QTemporaryDir dir;
    TResultsFile results(dir.path(), TestProvenance(), QString());
    QVERIFY(Begin(results));
    QVERIFY(Advance(results, 73));
    const QString partial = results.Path();
    const QByteArray good = Contents(partial);

    // Room for most of the next version, not for all of it.
    faults.FullAfter(dir.path(), good.size());
    QVERIFY(!Advance(results, 74));
    QVERIFY(!Advance(results, 75));
    faults.Stop();
    // Byte for byte the version with 73 answers, and no scratch file beside it after two failed
    // tries.
    QCOMPARE(Contents(partial), good);
    QCOMPARE(Files(dir.path()), QStringList{QFileInfo(partial).fileName()});

    // Space again: the next version holds everything.
    QVERIFY(Advance(results, 76));
    // The header and 76 answers: those of the failed versions 74 and 75 are in it too.
    QCOMPARE(Rows(partial).size(), 77);
    QVERIFY(Finish(results));
    // Nothing was lost, yet the report still tells of the two failed tries and their cause, so
    // that a failing disk does not go unnoticed.
    QCOMPARE(QString::fromStdString(results.Report()),
             QStringLiteral("Все ответы сохранены в файле\n%1\n\nВо время обследования "
                            "записать результаты не удалось: 2 неудачные попытки (причина: на "
                            "диске нет свободного места).")
                 .arg(QDir::toNativeSeparators(results.Path())));
    // Told at the end already: closing has nothing to add.
    QCOMPARE(results.Close(), std::string());
}

// When the final file cannot be written, the partial one stays valid and the last answer lives
// only in memory. Close has to try again and return a text for as long as that answer is not on
// disk.
void TestResultsFile::finalFailure_partialStaysAndCloseTriesAgain()
{
    QTemporaryDir dir;
    TResultsFile results(dir.path(), TestProvenance(), QString());
    std::string error;
    QVERIFY(results.Begin(RecordAfter(0), error));
    QVERIFY(Advance(results, 433));
    const QString partial = results.Path();
    const QString final = dir.filePath(QStringLiteral("20261222-090507_A-17.csv"));

    // Something in the way of the final file: the partial one stays as it was.
    QVERIFY(QDir().mkdir(final));
    QVERIFY(!Finish(results));
    const QString report = QString::fromStdString(results.Report());
    QVERIFY2(report.startsWith(QStringLiteral("Итоговый файл результатов записать не удалось:\n") +
                               QDir::toNativeSeparators(final)),
             qPrintable(report));
    // The report says how far the disk copy reaches: 433 answers, while the 434th is still only in
    // the program.
    QVERIFY2(report.contains(QStringLiteral("Ответы на утверждения с первого по 433-е сохранены "
                                            "в файле\n") +
                             QDir::toNativeSeparators(partial)),
             qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("Не закрывайте программу")), qPrintable(report));
    QCOMPARE(Rows(partial).size(), 434);
    QCOMPARE(results.Path(), partial);
    // Closing while it still fails tells it again.
    const std::string untold = results.Close();
    QCOMPARE(untold, results.Report());

    QVERIFY(QDir().rmdir(final));
    // Close does the missing work itself: it writes the final file with all 434 answers and
    // removes the partial one. An empty string means there is nothing left to tell.
    QCOMPARE(results.Close(), std::string());
    QCOMPARE(Rows(final).size(), 435);
    QVERIFY(!QFileInfo::exists(partial));
}

void TestResultsFile::closeDuringTest_triesTheFailedVersionAgain()
{
    WriteFaults faults;
    REQUIRE_WRITE_FAULTS(faults);
    QTemporaryDir dir;
    TResultsFile results(dir.path(), TestProvenance(), QString());
    QVERIFY(Begin(results));
    faults.FullAfter(dir.path(), 0);
    QVERIFY(!Advance(results, 8));
    const QString report = QString::fromStdString(results.Report());
    // The partial file made by Begin has only the header, so after the failed step no answer at
    // all is on disk.
    QVERIFY2(report.startsWith(QStringLiteral("Ни одного ответа на диске пока нет.\nОтветы на "
                                              "остальные утверждения на диск не попали.")),
             qPrintable(report));
    // With the disk still full, the try made by Close fails as well. It returns the text and can
    // be called again later.
    const std::string untold = results.Close();
    QCOMPARE(untold, results.Report());
    faults.Stop();

    // Room again: the answers are on disk, and the operator still learns of the failures.
    const QString told = QString::fromStdString(results.Close());
    QVERIFY2(told.startsWith(QStringLiteral("Все ответы, данные до сих пор, сохранены в файле\n") +
                             QDir::toNativeSeparators(results.Path())),
             qPrintable(told));
    // The header and the 8 answers of the version that failed, written by Close without another
    // Advance.
    QCOMPARE(Rows(results.Path()).size(), 9);
}

void TestResultsFile::deletedFolder_madeAgainAndEveryAnswerOnDisk()
{
    // Windows deletes no folder while a file in it is open, as the record's lock is.
    REQUIRE_POSIX_FILES();
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("results"));
    // A fallback is at hand, but it must stay unused as long as the first folder can be made
    // again.
    TResultsFile results(folder, TestProvenance(), dir.filePath(QStringLiteral("fallback")));
    std::string error;
    QVERIFY(results.Begin(RecordAfter(0), error));
    QVERIFY(Advance(results, 10));
    const QString partial = results.Path();
    QVERIFY(QDir(folder).removeRecursively());

    QVERIFY(Advance(results, 11));
    QCOMPARE(results.Path(), partial);
    // The old file went with the folder, so all 11 answers have to come from memory. Adding only
    // the new row would leave 10 missing.
    QCOMPARE(Rows(partial).size(), 12);
    QCOMPARE(int(Mode(folder)), 0700);
    QVERIFY(Finish(results));
    QCOMPARE(Rows(results.Path()).size(), 435);
    QCOMPARE(Files(folder),
             QStringList({u"20261222-090507_A-17.csv"_s, u"20261222-090507_A-17.xlsx"_s}));
    // The fallback folder is not even created when it is not needed.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("fallback"))));
}

// If the folder cannot be made again, the record moves to the fallback in the same step: Advance
// still succeeds, the file name stays the same, and all earlier answers go along. The report must
// name both folders, since the operator would look in the first one.
void TestResultsFile::unusableFolderDuringTest_recordGoesOnInTheFallback()
{
    // Windows deletes no folder while a file in it is open, as the record's lock is.
    REQUIRE_POSIX_FILES();
    QTemporaryDir dir;
    const QString station = dir.filePath(QStringLiteral("station"));
    const QString folder = station + QStringLiteral("/results");
    const QString fallback = dir.filePath(QStringLiteral("home/records"));
    TResultsFile results(folder, TestProvenance(), fallback);
    std::string error;
    QVERIFY(results.Begin(RecordAfter(0), error));
    QVERIFY(Advance(results, 5));

    // The folder goes, and a file takes the place of the one above it: it cannot be made again.
    QVERIFY(QDir(station).removeRecursively());
    // This has to follow the removal, as a file cannot take the name while the folder is there.
    Touch(station);
    QVERIFY(Advance(results, 6));
    QCOMPARE(results.Path(), fallback + QStringLiteral("/20261222-090507_A-17.csv.partial"));
    QCOMPARE(Rows(results.Path()).size(), 7);

    QVERIFY(Finish(results));
    const QString final = fallback + QStringLiteral("/20261222-090507_A-17.csv");
    QCOMPARE(results.Path(), final);
    QCOMPARE(Rows(final).size(), 435);
    const QString report = QString::fromStdString(results.Report());
    // The three paths are passed to one arg() call, which fills them in together. Chained calls
    // would expand a %2 that happened to be part of a path.
    QCOMPARE(report,
             QStringLiteral("Папку для результатов\n%1\nиспользовать не удалось (на месте одной "
                            "из папок пути находится файл), поэтому запись продолжена в "
                            "резервной папке\n%2\n\nВсе ответы сохранены в файле\n%3")
                 .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(fallback),
                      QDir::toNativeSeparators(final)));
}

void TestResultsFile::failedCopy_leavesTheRecordAndIsTriedAgain_data()
{
    QTest::addColumn<bool>("noScratchFolder");
    QTest::newRow("a folder in the way of the copy") << false;
    QTest::newRow("no folder for the library's scratch files") << true;
}

// The .xlsx copy is secondary: if it fails, Finish still succeeds and the .csv is complete. Close
// repeats only the copy and leaves the record's bytes alone. The two rows make it fail at
// different places, at the target file and in the temporary folder.
void TestResultsFile::failedCopy_leavesTheRecordAndIsTriedAgain()
{
    QFETCH(bool, noScratchFolder);
    if (noScratchFolder) {
        // TMPDIR names the temporary folder on POSIX only.
        REQUIRE_POSIX_FILES();
    }
    QTemporaryDir dir;
    TResultsFile results(dir.path(), TestProvenance(), QString());
    std::string error;
    QVERIFY(results.Begin(RecordAfter(0), error));
    const QString final = dir.filePath(QStringLiteral("20261222-090507_A-17.csv"));
    const QString copy = dir.filePath(QStringLiteral("20261222-090507_A-17.xlsx"));

    // TMPDIR belongs to the whole process, so its value is kept for putting back. The folder of
    // this test was made before the change and is not affected by it.
    const QByteArray temporary = qgetenv("TMPDIR");
    if (noScratchFolder) {
        // A file where the temporary folder should be.
        Touch(dir.filePath(QStringLiteral("scratch")));
        qputenv("TMPDIR", QFile::encodeName(dir.filePath(QStringLiteral("scratch"))));
    } else {
        QVERIFY(QDir().mkdir(copy));
    }
    // The record itself is written whole; only the copy is missing.
    QVERIFY(Finish(results));
    QCOMPARE(results.Path(), final);
    QCOMPARE(Rows(final).size(), 435);
    // Asks for a regular file, not for mere existence, because in one of the rows a folder stands
    // at this path.
    QVERIFY(!QFileInfo(copy).isFile());
    const QByteArray record = Contents(final);
    const QString report = QString::fromStdString(results.Report());
    // The text is compared only up to the cause, as the cause differs between the two rows.
    QVERIFY2(report.startsWith(
                 QStringLiteral("Не удалось записать копию результатов для электронных таблиц:\n") +
                 QDir::toNativeSeparators(copy) + QStringLiteral("\nПричина: ")),
             qPrintable(report));
    // The operator learns that the record itself is safe, and where.
    QVERIFY2(report.endsWith(QStringLiteral("Все ответы сохранены в файле\n") +
                             QDir::toNativeSeparators(final)),
             qPrintable(report));

    // Closing tries the copy once more; while the fault lasts, it is told again.
    QCOMPARE(results.Close(), report.toStdString());
    QCOMPARE(Contents(final), record);

    if (noScratchFolder) {
        qputenv("TMPDIR", temporary);
    } else {
        QVERIFY(QDir().rmdir(copy));
    }
    // With the obstacle gone, Close writes the copy, and both it and Report fall silent.
    QCOMPARE(results.Close(), std::string());
    QVERIFY(Contents(copy).startsWith("PK\x03\x04"));
    QCOMPARE(Contents(final), record);
    QCOMPARE(results.Report(), std::string());
}

// Unlike a lost folder, a full one still holds the old partial file. Once the record goes on
// elsewhere, that file must not pass for an interrupted examination that could be resumed, so it
// is renamed, and a note beside it points to the new place.
void TestResultsFile::fullDisk_recordGoesOnInTheFallbackAndThePartialLeftIsRenamed()
{
    WriteFaults faults;
    REQUIRE_WRITE_FAULTS(faults);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("results"));
    const QString fallback = dir.filePath(QStringLiteral("records"));
    TResultsFile results(folder, TestProvenance(), fallback);
    QVERIFY(Begin(results));
    QVERIFY(Advance(results, 40));
    const QString left = results.Path();

    // The limit applies to this folder only; the fallback next to it can still be written.
    faults.FullAfter(folder, 0);
    QVERIFY(Advance(results, 41));
    QCOMPARE(results.Path(), fallback + QStringLiteral("/20261222-090507_A-17.csv.partial"));
    QCOMPARE(Rows(results.Path()).size(), 42);
    // What stayed behind is no longer an unfinished record: renamed, its rows kept.
    QVERIFY(!QFileInfo::exists(left));
    QCOMPARE(Rows(folder + QStringLiteral("/20261222-090507_A-17.csv.moved")).size(), 41);
    // The fallback holds the .csv.partial of the running record at this moment, and that is not
    // listed as unfinished either.
    QVERIFY(TResultsFile::Unfinished(folder, fallback).empty());

    // Room again: the record stays where it went, with no second copy, and the note left is
    // written.
    faults.Stop();
    QVERIFY(Advance(results, 42));
    const QStringList note = Rows(folder + QStringLiteral("/20261222-090507_A-17.moved.txt"));
    // Compared before the finish, while Path() still ends in .csv.partial. value(0) gives an empty
    // string if the note is missing, so the comparison fails and does not abort.
    QCOMPARE(note.value(0), QDir::toNativeSeparators(results.Path()));
    QVERIFY(Finish(results));
    QCOMPARE(results.Path(), fallback + QStringLiteral("/20261222-090507_A-17.csv"));
    QVERIFY(CsvFiles(folder).isEmpty());
    const QString report = QString::fromStdString(results.Report());
    QVERIFY2(report.startsWith(
                 QStringLiteral("Папку для результатов\n%1\nиспользовать не удалось "
                                "(на диске нет свободного места), поэтому запись "
                                "продолжена в резервной папке\n%2")
                     .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(fallback))),
             qPrintable(report));
    // The close box asks: the record is not where the operator looks for it.
    QCOMPARE(results.Close(), results.Report());
}

QTEST_GUILESS_MAIN(TestResultsFile)
#include "tst_resultsfile.moc"
