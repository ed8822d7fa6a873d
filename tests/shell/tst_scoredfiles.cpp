#include "RecordFixture.h"
#include "RecordStart.h"
#include "ResultsFile.h"
#include "ScaleKey.h"
#include "ScoredFiles.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

const char *const Key = "key;Ключ проверки\nversion;3\nscale;A;Первая\nyes;A;2 4 6\nno;A;1\n"
                        "norm;A;female;;2;1\n";

} // namespace

// The scores and the report as copies of the record: made on the writer thread once the record
// is finished, beside it, and a failure told to the operator as any other copy's.
class TestScoredFiles : public QObject
{
    Q_OBJECT

private slots:
    void finishedRecord_getsItsScoresAndReport();
    void reportInTheWay_isToldAndTriedAgain_recordUntouched();
    void recordOfOtherStatements_getsNothing();
};

void TestScoredFiles::finishedRecord_getsItsScoresAndReport()
{
    QTemporaryDir dir;
    const TOutcome<Scoring::TScaleKey> key = Scoring::ParseScaleKey(Key);
    QVERIFY(key);
    TResultsFile results(dir.path(), TestProvenance(), QString(), ScoredFiles::Makers(*key));
    std::string error;
    QVERIFY(Begun(results, RecordAfter(0), error));
    results.Finish(RecordAfter(Resource::StatementCount));
    QCOMPARE(results.Close(), std::string());
    const QString stem = dir.filePath(QStringLiteral("20261222-090507_A-17"));
    // Even statements are "Да" in the fixture, odd ones "Нет": 1, 2, 4 and 6 all count.
    const QStringList rows = QString::fromUtf8(Contents(stem + QStringLiteral(".scores.csv")))
                                 .split(QStringLiteral("\r\n"));
    QVERIFY2(rows.value(1).startsWith(QStringLiteral("scale,A,Первая,4,4,70,female,")),
             qPrintable(rows.value(1)));
    QVERIFY(rows.value(1).contains(QStringLiteral(",Ключ проверки,3,") + key->Sha256));
    QVERIFY(Contents(stem + QStringLiteral(".report.pdf")).startsWith("%PDF-"));
    const QImage page = QImage::fromData(Contents(stem + QStringLiteral(".report.png")), "PNG");
    // A4 at 150 dots per inch.
    QCOMPARE(page.size(), QSize(1240, 1754));
}

void TestScoredFiles::reportInTheWay_isToldAndTriedAgain_recordUntouched()
{
    QTemporaryDir dir;
    TResultsFile results(dir.path(), TestProvenance(), QString(),
                         ScoredFiles::Makers(*Scoring::ParseScaleKey(Key)));
    std::string error;
    QVERIFY(Begun(results, RecordAfter(0), error));
    const QString stem = dir.filePath(QStringLiteral("20261222-090507_A-17"));
    const QString pdf = stem + QStringLiteral(".report.pdf");
    QVERIFY(QDir().mkdir(pdf));
    results.Finish(RecordAfter(Resource::StatementCount));
    results.Wait();
    const QByteArray record = Contents(stem + QStringLiteral(".csv"));
    QVERIFY(record.size() > 0);
    const QString report = QString::fromStdString(results.Report());
    QVERIFY2(report.contains(QStringLiteral("Не удалось записать отчёт по шкалам (PDF):\n") +
                             QDir::toNativeSeparators(pdf) + QStringLiteral("\nПричина: ")),
             qPrintable(report));
    // The other files are there; the record says all its answers are safe.
    QVERIFY(QFileInfo(stem + QStringLiteral(".scores.csv")).isFile());
    QVERIFY(QFileInfo(stem + QStringLiteral(".report.png")).isFile());
    QVERIFY2(report.endsWith(QStringLiteral("Все ответы сохранены в файле\n") +
                             QDir::toNativeSeparators(stem + QStringLiteral(".csv"))),
             qPrintable(report));

    QCOMPARE(results.Close(), report.toStdString());
    QVERIFY(QDir().rmdir(pdf));
    QCOMPARE(results.Close(), std::string());
    QVERIFY(Contents(pdf).startsWith("%PDF-"));
    QCOMPARE(Contents(stem + QStringLiteral(".csv")), record);
}

void TestScoredFiles::recordOfOtherStatements_getsNothing()
{
    // The fixture's statements' checksum is all "a"s.
    for (const char fill : {'a', 'b'}) {
        const QByteArray key = Key + QByteArray("statements_sha256;") + QByteArray(64, fill) + "\n";
        const TOutcome<Scoring::TScaleKey> file = Scoring::ParseScaleKey(key);
        QVERIFY(file);
        for (const TCopyMaker &maker : ScoredFiles::Makers(*file)) {
            const TOutcome<QByteArray> bytes =
                maker.Make(RecordAfter(Resource::StatementCount), TestProvenance());
            // Nothing to make, and nothing wrong: the key is not for this record.
            QVERIFY(bytes);
            QCOMPARE(bytes->isEmpty(), fill == 'b');
        }
    }
}

QTEST_MAIN(TestScoredFiles)
#include "tst_scoredfiles.moc"
