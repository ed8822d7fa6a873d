#include "RecordFixture.h"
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

void Touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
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
    void failedCopy_leavesTheRecordAndIsTriedAgain_data();
    void failedCopy_leavesTheRecordAndIsTriedAgain();
};

void TestResultsFile::wholeExamination_partialWhileRunningThenFinal()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("results/station"));
    TResultsFile results(folder, TestProvenance());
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
    // The spreadsheet copy beside it: a zip archive, as every .xlsx is.
    QFile copy(folder + QStringLiteral("/20261222-090507_A-17.xlsx"));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QVERIFY(copy.read(4) == QByteArray("PK\x03\x04"));
}

void TestResultsFile::folderAndFiles_areOwnerOnly()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("new"));
    TResultsFile results(folder, TestProvenance());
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
    const QString copy = QFileInfo(results.Path()).path() + QLatin1Char('/') +
                         QFileInfo(results.Path()).completeBaseName() + QStringLiteral(".xlsx");
    QCOMPARE(QFileInfo(copy).permissions() & (ownerAll | others),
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
    TResultsFile results(folder, TestProvenance());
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
    // A spreadsheet copy left when its record was moved away takes the name too.
    Touch(dir.filePath(QStringLiteral("20261222-090507_A-17-3.xlsx")));
    std::string error;

    TResultsFile results(dir.path(), TestProvenance());
    QVERIFY(results.Begin(RecordAfter(0), error));
    QCOMPARE(QFileInfo(results.Path()).fileName(),
             QStringLiteral("20261222-090507_A-17-4.partial.csv"));
    QVERIFY(results.Finish(RecordAfter(434), error));
    QCOMPARE(QFileInfo(results.Path()).fileName(), QStringLiteral("20261222-090507_A-17-4.csv"));
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("20261222-090507_A-17-4.xlsx"))));
    QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("20261222-090507_A-17.csv"))).size(), 0);
    QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("20261222-090507_A-17-3.xlsx"))).size(), 0);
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
    TResultsFile results(path, TestProvenance());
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
    TResultsFile results(dir.path(), TestProvenance());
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

void TestResultsFile::failedCopy_leavesTheRecordAndIsTriedAgain_data()
{
    QTest::addColumn<bool>("noScratchFolder");
    QTest::newRow("a folder in the way of the copy") << false;
    QTest::newRow("no folder for the library's scratch files") << true;
}

void TestResultsFile::failedCopy_leavesTheRecordAndIsTriedAgain()
{
    QFETCH(bool, noScratchFolder);
    QTemporaryDir dir;
    TResultsFile results(dir.path(), TestProvenance());
    std::string error;
    QVERIFY(results.Begin(RecordAfter(0), error));
    const QString final = dir.filePath(QStringLiteral("20261222-090507_A-17.csv"));
    const QString copy = dir.filePath(QStringLiteral("20261222-090507_A-17.xlsx"));

    const QByteArray temporary = qgetenv("TMPDIR");
    if (noScratchFolder) {
        // A file where the temporary folder should be.
        Touch(dir.filePath(QStringLiteral("scratch")));
        qputenv("TMPDIR", QFile::encodeName(dir.filePath(QStringLiteral("scratch"))));
    } else {
        QVERIFY(QDir().mkdir(copy));
    }
    QVERIFY(!results.Finish(RecordAfter(434), error));
    if (noScratchFolder) {
        qputenv("TMPDIR", temporary);
    } else {
        QVERIFY(QDir().rmdir(copy));
    }
    const QString message = QString::fromStdString(error);
    QVERIFY2(message.contains(QDir::toNativeSeparators(copy)), error.c_str());
    // The operator learns that the record itself is safe, and where.
    QVERIFY2(message.contains(QDir::toNativeSeparators(final)), error.c_str());
    QCOMPARE(results.Path(), final);
    QCOMPARE(CsvFiles(dir.path()), QStringList{"20261222-090507_A-17.csv"});
    QFile record(final);
    QVERIFY(record.open(QIODevice::ReadOnly));
    const QByteArray before = record.readAll();
    record.close();
    QCOMPARE(Rows(final).size(), 435);
    QVERIFY(!QFileInfo::exists(copy));

    error.clear();
    QVERIFY(results.Finish(RecordAfter(434), error));
    QVERIFY(error.empty());
    QVERIFY(QFileInfo(copy).isFile() && QFileInfo(copy).size() > 0);
    QVERIFY(record.open(QIODevice::ReadOnly));
    QCOMPARE(record.readAll(), before);
}

QTEST_GUILESS_MAIN(TestResultsFile)
#include "tst_resultsfile.moc"
