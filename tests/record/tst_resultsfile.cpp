#include "RecordFixture.h"
#include "ResultsCsv.h"
#include "ResultsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList Rows(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList rows = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    rows.removeLast();
    return rows;
}

QStringList CsvFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
}

void Touch(const QString &path, const QByteArray &bytes = {})
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The partial file of an examination left after `left` statements, in folder.
QString Interrupted(const QString &folder, int left)
{
    TResultsFile results(folder);
    std::string error;
    if (!results.Begin(RecordAfter(0), error) || !results.Advance(RecordAfter(left), error)) {
        return {};
    }
    return results.Path();
}

} // namespace

class TestResultsFile : public QObject
{
    Q_OBJECT

private slots:
    void wholeExamination_partialWhileRunningThenFinal();
    void folderAndFiles_areOwnerOnly();
    void safeCode_data();
    void safeCode();
    void fileName_staysInsideTheFolder_data();
    void fileName_staysInsideTheFolder();
    void existingFiles_areNeverOverwritten();
    void unusableFolder_reportedWithPathUntilFixed_data();
    void unusableFolder_reportedWithPathUntilFixed();
    void failedWrites_keepTheLastGoodFile();
    void continue_keepsTheRowsReadAndEndsAsTheFinishedRecord_data();
    void continue_keepsTheRowsReadAndEndsAsTheFinishedRecord();
    void continue_refused_data();
    void continue_refused();
    void unfinished_listsEveryPartialFileWithWhatItHolds();
};

void TestResultsFile::wholeExamination_partialWhileRunningThenFinal()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("results/station"));
    TResultsFile results(folder);
    std::string error;

    QVERIFY(results.Begin(RecordAfter(0), error));
    const QString partial = folder + QStringLiteral("/20261222-090507_A-17.partial.csv");
    QCOMPARE(results.Path(), partial);
    QCOMPARE(Rows(partial).size(), 1);

    for (int left = 1; left <= 3; ++left) {
        QVERIFY(results.Advance(RecordAfter(left), error));
        QCOMPARE(Rows(partial).size(), left + 1);
    }
    QCOMPARE(CsvFiles(folder), QStringList{"20261222-090507_A-17.partial.csv"});

    QVERIFY(results.Finish(RecordAfter(434), error));
    const QString final = folder + QStringLiteral("/20261222-090507_A-17.csv");
    QCOMPARE(results.Path(), final);
    QCOMPARE(CsvFiles(folder), QStringList{"20261222-090507_A-17.csv"});
    const QStringList rows = Rows(final);
    QCOMPARE(rows.size(), 435);
    QVERIFY(rows[434].contains(QStringLiteral(",434,1,0.434000,")));
    QVERIFY(error.empty());
}

void TestResultsFile::folderAndFiles_areOwnerOnly()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("new"));
    TResultsFile results(folder);
    std::string error;
    QVERIFY(results.Begin(RecordAfter(0), error));
    const auto ownerAll = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(QFileInfo(folder).permissions() & (ownerAll | others), ownerAll);
    QVERIFY(results.Advance(RecordAfter(1), error));
    QCOMPARE(QFileInfo(results.Path()).permissions() & (ownerAll | others),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(results.Finish(RecordAfter(434), error));
    QCOMPARE(QFileInfo(results.Path()).permissions() & (ownerAll | others),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TestResultsFile::safeCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain") << QStringLiteral("A-17_b") << QStringLiteral("A-17_b");
    QTest::newRow("parent folders") << QStringLiteral("../../x") << QStringLiteral("______x");
    QTest::newRow("both separators") << QStringLiteral("a/b\\c") << QStringLiteral("a_b_c");
    QTest::newRow("device name") << QStringLiteral("CON") << QStringLiteral("_CON");
    QTest::newRow("device name, lower case") << QStringLiteral("nul") << QStringLiteral("_nul");
    QTest::newRow("serial port") << QStringLiteral("COM1") << QStringLiteral("_COM1");
    QTest::newRow("printer port") << QStringLiteral("lpt9") << QStringLiteral("_lpt9");
    QTest::newRow("not a device") << QStringLiteral("COM10") << QStringLiteral("COM10");
    QTest::newRow("device with extension")
        << QStringLiteral("NUL.txt") << QStringLiteral("NUL_txt");
    QTest::newRow("empty") << QString() << QStringLiteral("subject");
    QTest::newRow("spaces") << QStringLiteral("  ") << QStringLiteral("__");
    QTest::newRow("200 characters")
        << QString(200, QLatin1Char('k')) << QString(64, QLatin1Char('k'));
    QTest::newRow("Cyrillic") << QStringLiteral("Иванов-1") << QStringLiteral("Иванов-1");
    QTest::newRow("formula") << QStringLiteral("=1+1") << QStringLiteral("_1_1");
    QTest::newRow("drive and colon") << QStringLiteral("C:x") << QStringLiteral("C_x");
    QTest::newRow("emoji") << QStringLiteral("a\U0001F600") << QStringLiteral("a__");
}

void TestResultsFile::safeCode()
{
    QFETCH(QString, code);
    QFETCH(QString, safe);
    QCOMPARE(TResultsFile::SafeCode(code), safe);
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
    TResultsFile results(folder);
    std::string error;
    QVERIFY(results.Begin(RecordAfter(0, code.toStdString()), error));
    const QFileInfo written(results.Path());
    QVERIFY(written.exists());
    QCOMPARE(written.canonicalPath(), QFileInfo(folder).canonicalFilePath());
    QCOMPARE(written.fileName(), QStringLiteral("20261222-090507_") + TResultsFile::SafeCode(code) +
                                     QStringLiteral(".partial.csv"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"r"});
}

void TestResultsFile::existingFiles_areNeverOverwritten()
{
    QTemporaryDir dir;
    Touch(dir.filePath(QStringLiteral("20261222-090507_A-17.csv")));
    Touch(dir.filePath(QStringLiteral("20261222-090507_A-17-2.partial.csv")));
    std::string error;

    TResultsFile results(dir.path());
    QVERIFY(results.Begin(RecordAfter(0), error));
    QCOMPARE(QFileInfo(results.Path()).fileName(),
             QStringLiteral("20261222-090507_A-17-3.partial.csv"));
    QVERIFY(results.Finish(RecordAfter(434), error));
    QCOMPARE(QFileInfo(results.Path()).fileName(), QStringLiteral("20261222-090507_A-17-3.csv"));
    QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("20261222-090507_A-17.csv"))).size(), 0);
}

void TestResultsFile::unusableFolder_reportedWithPathUntilFixed_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("folder");
    QTest::newRow("folder is a file") << QStringLiteral("blocker") << QStringLiteral("blocker");
    QTest::newRow("folder under a file")
        << QStringLiteral("blocker") << QStringLiteral("blocker/results");
}

void TestResultsFile::unusableFolder_reportedWithPathUntilFixed()
{
    QFETCH(QString, file);
    QFETCH(QString, folder);
    QTemporaryDir dir;
    Touch(dir.filePath(file));
    const QString path = dir.filePath(folder);
    TResultsFile results(path);
    std::string error;

    QVERIFY(!results.Begin(RecordAfter(0), error));
    QVERIFY2(QString::fromStdString(error).contains(QDir::toNativeSeparators(path)), error.c_str());

    QVERIFY(QFile::remove(dir.filePath(file)));
    error.clear();
    QVERIFY(results.Begin(RecordAfter(0), error));
    QVERIFY(QFileInfo::exists(results.Path()));
}

void TestResultsFile::failedWrites_keepTheLastGoodFile()
{
    QTemporaryDir dir;
    TResultsFile results(dir.path());
    std::string error;
    QVERIFY(results.Begin(RecordAfter(0), error));
    QVERIFY(results.Advance(RecordAfter(433), error));
    const QString partial = results.Path();
    const QString final = dir.filePath(QStringLiteral("20261222-090507_A-17.csv"));

    // Something in the way of the final file: the partial one stays as it was.
    QVERIFY(QDir().mkdir(final));
    QVERIFY(!results.Finish(RecordAfter(434), error));
    QVERIFY2(QString::fromStdString(error).contains(QDir::toNativeSeparators(final)),
             error.c_str());
    QCOMPARE(Rows(partial).size(), 434);
    QCOMPARE(results.Path(), partial);

    QVERIFY(QDir().rmdir(final));
    QVERIFY(results.Finish(RecordAfter(434), error));
    QCOMPARE(Rows(final).size(), 435);
    QVERIFY(!QFileInfo::exists(partial));
}

void TestResultsFile::continue_keepsTheRowsReadAndEndsAsTheFinishedRecord_data()
{
    QTest::addColumn<int>("left");
    QTest::newRow("one") << 1;
    QTest::newRow("200") << 200;
    QTest::newRow("433") << 433;
}

void TestResultsFile::continue_keepsTheRowsReadAndEndsAsTheFinishedRecord()
{
    QFETCH(int, left);
    QTemporaryDir dir;
    const QString partial = Interrupted(dir.filePath(QStringLiteral("station")), left);
    const QByteArray interrupted = Bytes(partial);
    QVERIFY(!interrupted.isEmpty());

    // Another results folder: the record goes on where it is.
    TResultsFile results(dir.filePath(QStringLiteral("elsewhere")));
    TExamModel m;
    std::string error;
    QVERIFY2(results.Continue(partial, m, error), error.c_str());
    QCOMPARE(m.StatementsLeft(), left);
    QCOMPARE(m.SubjectCode, std::string("A-17"));
    QCOMPARE(results.Path(), partial);
    QVERIFY(results.Begin(m, error));
    QCOMPARE(Bytes(partial), interrupted);

    const TLocalDateTime resumed{{2026, 12, 23}, {7, 0, 0, 0}, 180};
    const TExamModel later = RecordAfter(Resource::StatementCount);
    for (int n = left + 1; n <= Resource::StatementCount; ++n) {
        m.Responses[n] = later.Responses[n];
        m.ShownAt[static_cast<std::size_t>(n - 1)] = later.ShownAt[static_cast<std::size_t>(n - 1)];
        m.ResumedAt[static_cast<std::size_t>(n - 1)] = resumed;
        m.CurrentStatement = n + 1;
        if (n < Resource::StatementCount) {
            QVERIFY(results.Advance(m, error));
            QVERIFY(Bytes(partial).startsWith(interrupted));
        }
    }
    QVERIFY(results.Finish(m, error));
    const QString final = QDir(dir.filePath(QStringLiteral("station")))
                              .filePath(QStringLiteral("20261222-090507_A-17.csv"));
    QCOMPARE(results.Path(), final);
    QVERIFY(!QFileInfo::exists(partial));
    const QByteArray finished = Bytes(final);
    QVERIFY(finished.startsWith(interrupted));
    QCOMPARE(finished.count("\r\n"), Resource::StatementCount + 1);
    const QStringList rows = Rows(final);
    QCOMPARE(rows[left + 1].endsWith(QStringLiteral(",2026-12-23T07:00:00+03:00")), true);
    QVERIFY(QDir(dir.filePath(QStringLiteral("elsewhere"))).isEmpty());
}

void TestResultsFile::continue_refused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("finished");
    QTest::addColumn<QString>("message");
    const QByteArray five = ResultsCsv::Text(RecordAfter(5));
    QTest::newRow("a finished record's name")
        << QStringLiteral("20261222-090507_A-17.csv") << five << QString()
        << QStringLiteral("это не незаконченная запись");
    QTest::newRow("finished record beside it")
        << QStringLiteral("20261222-090507_A-17.partial.csv") << five
        << QStringLiteral("20261222-090507_A-17.csv")
        << QStringLiteral("законченная запись этого обследования уже есть");
    QTest::newRow("broken") << QStringLiteral("20261222-090507_A-17.partial.csv")
                            << QByteArray(five).replace(",3,", ",4,") << QString()
                            << QStringLiteral("строка 4: пропущено утверждение 3");
    QTest::newRow("nothing left yet")
        << QStringLiteral("20261222-090507_A-17.partial.csv") << ResultsCsv::Text(RecordAfter(0))
        << QString() << QStringLiteral("строка 2: ни одного утверждения");
    QTest::newRow("missing") << QStringLiteral("x.partial.csv") << QByteArray() << QString()
                             << QStringLiteral("не удалось открыть файл");
}

void TestResultsFile::continue_refused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, finished);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (!bytes.isEmpty()) {
        Touch(path, bytes);
    }
    if (!finished.isEmpty()) {
        Touch(dir.filePath(finished), "kept");
    }
    TResultsFile results(dir.path());
    TExamModel m;
    std::string error;
    QVERIFY(!results.Continue(path, m, error));
    const QString text = QString::fromStdString(error);
    QVERIFY2(text.contains(message) && text.contains(QDir::toNativeSeparators(path)),
             error.c_str());
    QCOMPARE(Bytes(path), bytes);
    if (!finished.isEmpty()) {
        QCOMPARE(Bytes(dir.filePath(finished)), QByteArray("kept"));
    }
}

void TestResultsFile::unfinished_listsEveryPartialFileWithWhatItHolds()
{
    QTemporaryDir dir;
    Touch(dir.filePath(QStringLiteral("20261221-080000_B-1.partial.csv")),
          ResultsCsv::Text(RecordAfter(200, "B-1")));
    Touch(dir.filePath(QStringLiteral("20261220-080000_C-1.partial.csv")), "broken\r\n");
    Touch(dir.filePath(QStringLiteral("20261219-080000_D-1.csv")),
          ResultsCsv::Text(RecordAfter(434, "D-1")));
    const std::vector<TResultsFile::TUnfinished> found = TResultsFile::Unfinished(dir.path());
    QCOMPARE(found.size(), std::size_t(2));
    QCOMPARE(QFileInfo(found[0].Path).fileName(),
             QStringLiteral("20261220-080000_C-1.partial.csv"));
    QCOMPARE(found[0].Record.Faults.front().Line, 1);
    QCOMPARE(QFileInfo(found[1].Path).fileName(),
             QStringLiteral("20261221-080000_B-1.partial.csv"));
    QVERIFY(found[1].Record.Faults.empty());
    QCOMPARE(found[1].Record.Model.SubjectCode, std::string("B-1"));
    QCOMPARE(found[1].Record.Model.StatementsLeft(), 200);
    QVERIFY(TResultsFile::Unfinished(dir.filePath(QStringLiteral("none"))).empty());
}

QTEST_GUILESS_MAIN(TestResultsFile)
#include "tst_resultsfile.moc"
