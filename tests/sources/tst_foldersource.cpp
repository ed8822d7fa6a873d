#include "CorrectionsFile.h"
#include "FolderSource.h"
#include "Profile.h"
#include "RecordLock.h"
#include "SourceFixture.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using TStatus = TExamRow::TStatus;

namespace {

TExamModel Subject(const std::string &code, int left, int minute = 5)
{
    TExamModel m = RecordAfter(left, code);
    m.StartedAt.Time.Minute = static_cast<std::uint16_t>(minute);
    return m;
}

// A station holding the record at path: its lock file is there.
void HoldLock(const QString &path)
{
    const QFileInfo info(path);
    const QString lock =
        info.dir().filePath(TRecordLock::FileName(RecordName::PartialStem(info.fileName())));
    QDir().mkpath(QFileInfo(lock).absolutePath());
    WriteBytes(lock, {});
}

} // namespace

class TestFolderSource : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Dir = std::make_unique<QTemporaryDir>();
        QVERIFY(Dir->isValid());
        Index = Dir->filePath(QStringLiteral("cache/index.sqlite"));
        Results = Dir->filePath(QStringLiteral("results"));
        QVERIFY(QDir().mkpath(Results));
    }

    // Every record file of the folder and its subfolders is one row: finished, written now by a
    // station, left unfinished, or damaged with its reason, never left out.
    void listsEveryRecordWithItsStatus()
    {
        const QString finished = WriteRecord(Results, Subject("F-1", 434), true);
        const QString live =
            WriteRecord(Results + QStringLiteral("/day2"), Subject("L-2", 120), false);
        HoldLock(live);
        const QString left = WriteRecord(Results, Subject("I-3", 40), false);
        const QString damaged = Results + QStringLiteral("/20270101-090000_X.csv");
        QVERIFY(WriteBytes(damaged, "subject_code\r\nгрязь\r\n"));
        QVERIFY(WriteBytes(Results + QStringLiteral("/notes.csv.bak"), "не запись"));

        TFolderSource source({Results}, Index, 0);
        TListing listing(source);
        QSignalSpy progress(&source, &TExamSource::Progress);
        source.Start();
        QVERIFY(listing.Wait());
        QCOMPARE(listing.Rows.size(), 4);
        QCOMPARE(listing.Rows[finished].Status, TStatus::Finished);
        QCOMPARE(listing.Rows[finished].Answered, 434);
        QCOMPARE(listing.Rows[finished].Code, QStringLiteral("F-1"));
        QCOMPARE(listing.Rows[finished].Age, std::optional<int>(75));
        QCOMPARE(listing.Rows[live].Status, TStatus::InProgress);
        QCOMPARE(listing.Rows[live].Answered, 120);
        QCOMPARE(listing.Rows[left].Status, TStatus::Interrupted);
        QCOMPARE(listing.Rows[damaged].Status, TStatus::Damaged);
        QVERIFY2(listing.Rows[damaged].Fault.contains(QStringLiteral("строка")),
                 qPrintable(listing.Rows[damaged].Fault));
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().at(0).toInt(), 4);
        QCOMPARE(progress.last().at(1).toInt(), 4);
    }

    // Opened again, the list comes from the index; a record changed since is read again even
    // when its size stayed the same, and an index that is no database is made anew.
    void indexNeverOutlivesTheRecord_data()
    {
        QTest::addColumn<bool>("spoilIndex");
        QTest::newRow("index kept") << false;
        QTest::newRow("index spoilt") << true;
    }
    void indexNeverOutlivesTheRecord()
    {
        QFETCH(bool, spoilIndex);
        const QString path = WriteRecord(Results, Subject("A-17", 434), true);
        {
            TFolderSource source({Results}, Index, 0);
            TListing listing(source);
            source.Start();
            QVERIFY(listing.Wait());
            QCOMPARE(listing.Rows[path].Code, QStringLiteral("A-17"));
        }
        // The same number of bytes, another subject, a later time.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        bytes.replace("A-17", "B-71");
        QVERIFY(WriteBytes(path, bytes));
        QVERIFY(QFile(path).open(QIODevice::ReadWrite));
        QFile touched(path);
        QVERIFY(touched.open(QIODevice::ReadWrite));
        QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(5),
                                    QFileDevice::FileModificationTime));
        touched.close();
        if (spoilIndex) {
            QVERIFY(WriteBytes(Index, QByteArray(4096, 'x')));
        }
        TFolderSource source({Results}, Index, 0);
        TListing listing(source);
        source.Start();
        QVERIFY(listing.Wait());
        QCOMPARE(listing.Rows.size(), 1);
        QCOMPARE(listing.Rows[path].Code, QStringLiteral("B-71"));
        QCOMPARE(listing.Rows[path].Status, TStatus::Finished);
    }

    // An examination the station is writing moves on in the list as each answer is written,
    // seen by the watcher alone (no periodic re-check here).
    void examinationInProgressMovesOn()
    {
        TExamModel model = Subject("P-5", 10);
        const QString path = WriteRecord(Results, model, false);
        HoldLock(path);
        TFolderSource source({Results}, Index, 0);
        TListing listing(source);
        source.Start();
        QVERIFY(listing.Wait());
        QCOMPARE(listing.Rows[path].Answered, 10);
        for (const int left : {11, 12}) {
            model = Subject("P-5", left);
            const QString temporary = path + QStringLiteral(".tmp");
            QVERIFY(WriteBytes(temporary, ResultsCsv::Text(model, TestProvenance())));
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::rename(temporary, path));
            QTRY_COMPARE_WITH_TIMEOUT(listing.Rows[path].Answered, left, 2000);
            QCOMPARE(listing.Rows[path].Status, TStatus::InProgress);
        }
    }

    // A results folder that goes away (a share dropped): its rows go, and the desk is told why.
    void vanishedFolderIsTold()
    {
        WriteRecord(Results, Subject("A-1", 434), true);
        TFolderSource source({Results}, Index, 0);
        TListing listing(source);
        source.Start();
        QVERIFY(listing.Wait());
        QCOMPARE(listing.Rows.size(), 1);
        QVERIFY(QDir(Results).removeRecursively());
        source.Recheck();
        QVERIFY(listing.Wait());
        QTRY_COMPARE(listing.Rows.size(), 0);
        QVERIFY(!listing.Troubles.isEmpty());
        QVERIFY2(listing.Troubles.last().contains(QDir::toNativeSeparators(Results)),
                 qPrintable(listing.Troubles.last()));
    }

    // The rows show the subject as corrected; damaged corrections leave it as recorded, and say
    // why. With a key, the rows of finished examinations carry their T scores, by the corrected
    // sex: a correction moves the subject to the other norms.
    void rowsAreCorrectedAndScored()
    {
        TOutcome<Scoring::TScaleKey> key =
            Scoring::LoadScaleKey(QStringLiteral(TIRVANE_DEMO_SCALES));
        QVERIFY(key);
        // The fixture's records are made with statements of their own.
        key.Value().StatementsSha256.clear();
        TExamModel model = Subject("A-17", 434);
        model.StartedAt.Date = {2026, 12, 22};
        const QString path = WriteRecord(Results, model, true);
        const QString damaged = WriteRecord(Results, Subject("D-4", 434, 7), true);
        QVERIFY(WriteBytes(CorrectionsFile::PathFor(damaged), "не исправления"));

        TFolderSource source({Results}, Index, 0);
        TListing listing(source);
        source.SetKey(std::make_shared<const Scoring::TScaleKey>(*key));
        source.Start();
        QVERIFY(listing.Wait());
        QTRY_VERIFY(listing.Rows[path].Scores.has_value());
        const std::vector<std::optional<int>> before = listing.Rows[path].Scores->T;
        QCOMPARE(before.size(), key->Scales.size());
        QVERIFY(!listing.Rows[damaged].Corrected);
        QVERIFY(listing.Rows[damaged].CorrectionsFault.contains(QStringLiteral("строка 1")));

        const CorrectionsCsv::TCorrection correction{
            CorrectionsFile::Account(),  QStringLiteral("2027-01-02T14:05:09Z"),
            CorrectionsCsv::TField::Sex, QStringLiteral("female"),
            QStringLiteral("male"),      QStringLiteral("пол перепутан")};
        QCOMPARE(source.Correct(path, correction), QString());
        QTRY_VERIFY_WITH_TIMEOUT(listing.Rows[path].Corrected, 2000);
        QCOMPARE(int(listing.Rows[path].Sex), 0);
        const TExamRow &row = listing.Rows[path];
        QVERIFY(row.Scores.has_value());
        TExamModel male = model;
        male.SubjectSex = 0;
        const Scoring::TProfile profile = Scoring::Score(male, *key);
        for (std::size_t i = 0; i < profile.Scales.size(); ++i) {
            QCOMPARE(row.Scores->T[i], profile.Scales[i].T);
        }
        QVERIFY(row.Scores->T != before);
        const TOpenedExam opened = source.Open(path);
        QCOMPARE(int(opened.Record.Model.SubjectSex), 0);
        QCOMPARE(opened.Corrections.size(), 1u);
    }

private:
    std::unique_ptr<QTemporaryDir> Dir;
    QString Index;
    QString Results;
};

QTEST_GUILESS_MAIN(TestFolderSource)
#include "tst_foldersource.moc"
