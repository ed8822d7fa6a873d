// The desk's source over the lab's store, against the server tests/store/store-desk.sh starts:
// the same list as a folder of the same records, corrections kept in the store, examinations in
// progress moving on by the server's notices, and a server that is away or goes away.
#include "DeskWindow.h"
#include "ExamFilter.h"
#include "ExamListModel.h"
#include "FolderSource.h"
#include "RecordUpload.h"
#include "ResultsCsv.h"
#include "SourceFixture.h"
#include "StoreRecords.h"
#include "StoreSource.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTcpServer>
#include <QTimer>

namespace {

QString Env(const char *name)
{
    return qEnvironmentVariable(name);
}

// What a source has told, made before it starts.
class TFollowed : public TListing
{
public:
    explicit TFollowed(TExamSource &source)
        : TListing(source), Progress(&source, &TExamSource::Progress)
    {
        connect(&source, &TExamSource::RowsChanged, this, [this](const TExamRows &rows) {
            for (const TExamRow &row : rows) {
                if (!First.contains(row.Path)) {
                    First.insert(row.Path, row);
                }
            }
        });
    }

    // Waits until the source has listed and read every examination it holds.
    bool InFull()
    {
        return QTest::qWaitFor(
            [this] {
                return !Listed.isEmpty() && !Progress.isEmpty() &&
                       Progress.last().at(0) == Progress.last().at(1);
            },
            20000);
    }

    QSignalSpy Progress;
    QMap<QString, TExamRow> First; // each row as it was first told
};

// The station's record after `answered` statements, sent as its upload worker sends it.
bool Send(int answered)
{
    TOutcome<TDatabase> station = TDatabase::Open(Env("STORE_STATION"));
    if (!station) {
        qWarning() << Failures::OnOneLine(station.Failures());
        return false;
    }
    const TOutcome<RecordUpload::TAnswer> sent = RecordUpload::Put(
        station.Value(), ResultsCsv::Text(RecordAfter(answered), TestProvenance()),
        answered == Resource::StatementCount);
    return sent && *sent == RecordUpload::TAnswer::Stored;
}

bool Control(const char *command)
{
    return QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), Env(command)}) == 0;
}

std::shared_ptr<const Scoring::TScaleKey> DemoKey()
{
    TOutcome<Scoring::TScaleKey> key = Scoring::LoadScaleKey(QStringLiteral(TIRVANE_DEMO_SCALES));
    if (!key) {
        return {};
    }
    key.Value().StatementsSha256.clear();
    return std::make_shared<const Scoring::TScaleKey>(*key);
}

// The rows of the records the store was filled from, listed from their folder with key, by
// examination.
QMap<QString, TExamRow> FolderRows(const std::shared_ptr<const Scoring::TScaleKey> &key)
{
    TFolderSource folder({Env("STORE_RECORDS")}, {});
    TFollowed listing(folder);
    folder.SetKey(key);
    folder.Start();
    QMap<QString, TExamRow> byId;
    if (listing.InFull()) {
        for (const TExamRow &row : std::as_const(listing.Rows)) {
            byId.insert(row.ExaminationId, row);
        }
    }
    return byId;
}

// Every row the store's source told is the folder's row of the same record.
void SameAsFolder(const QMap<QString, TExamRow> &fromStore, const QMap<QString, TExamRow> &byId)
{
    QVERIFY(fromStore.size() >= 4);
    int scored = 0;
    for (const TExamRow &row : fromStore) {
        QVERIFY2(byId.contains(row.ExaminationId), qPrintable(row.Path));
        TExamRow expected = byId.value(row.ExaminationId);
        QCOMPARE(StoreRecords::IdOf(row.Path), row.ExaminationId);
        if (row.Status == TExamRow::TStatus::InProgress) {
            // Sent a moment ago and not finished: its station may be at it now.
            QCOMPARE(expected.Status, TExamRow::TStatus::Interrupted);
            expected.Status = row.Status;
        }
        expected.Path = row.Path;
        QCOMPARE(row, expected);
        scored += row.Scores ? 1 : 0;
    }
    QVERIFY(scored >= 3);
}

CorrectionsCsv::TCorrection Renaming(const QString &from, const QString &to)
{
    return {QStringLiteral("ivanova"),
            QStringLiteral("2027-01-02T14:05:09Z"),
            CorrectionsCsv::TField::Name,
            from,
            to,
            QStringLiteral("фамилия с ошибкой")};
}

} // namespace

class TStoreSourceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!Env("STORE_PSYCHOLOGIST").isEmpty(), "run by tests/store/store-desk.sh");
    }

    void listsWhatAFolderOfTheSameRecordsLists()
    {
        const auto key = DemoKey();
        QVERIFY(key);
        TStoreSource store(Env("STORE_PSYCHOLOGIST"), {});
        TFollowed fromStore(store);
        store.SetKey(key);
        store.Start();
        QVERIFY(fromStore.InFull());
        QVERIFY(fromStore.Troubles.isEmpty());
        SameAsFolder(fromStore.Rows, FolderRows(key));
        for (const TExamRow &row : std::as_const(fromStore.Rows)) {
            // Before its record was read, from what the store tells beside it: all but what
            // only the record gives.
            TExamRow first = fromStore.First.value(row.Path);
            first.DurationSeconds = row.DurationSeconds;
            first.Scores = row.Scores;
            QCOMPARE(first, row);
        }
    }

    // A desk started again lists from the index its last start left, with the scores of the
    // key it uses now whichever keys the index holds scores of, and so when the key is changed
    // while it is open: the same rows as a folder of the same records.
    void startedAgainListsFromItsIndexWithTheKeyInUse()
    {
        const QString index = QDir(Env("STORE_WORK")).filePath(QStringLiteral("desk-index.sqlite"));
        QFile::remove(index);
        const auto demo = DemoKey();
        QVERIFY(demo);
        Scoring::TScaleKey fewer = *demo;
        fewer.Scales.pop_back();
        fewer.Sha256 = QStringLiteral("a key of one scale less");
        const auto other = std::make_shared<const Scoring::TScaleKey>(fewer);
        for (const auto &key : {demo, other, demo}) {
            TStoreSource store(Env("STORE_PSYCHOLOGIST"), index);
            TFollowed listing(store);
            store.SetKey(key);
            store.Start();
            QVERIFY(listing.InFull());
            SameAsFolder(listing.Rows, FolderRows(key));
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        TStoreSource store(Env("STORE_PSYCHOLOGIST"), index);
        TFollowed listing(store);
        store.SetKey(demo);
        store.Start();
        QVERIFY(listing.InFull());
        listing.Listed.clear();
        listing.Progress.clear();
        store.SetKey(other);
        QVERIFY(listing.InFull());
        SameAsFolder(listing.Rows, FolderRows(other));
    }

    void correctionIsKeptInTheStoreAndAppliedWhereverItIsRead()
    {
        TStoreSource store(Env("STORE_PSYCHOLOGIST"), {});
        TFollowed listing(store);
        store.Start();
        QVERIFY(listing.InFull());
        const auto first =
            std::find_if(listing.Rows.cbegin(), listing.Rows.cend(), [](const TExamRow &row) {
                return row.Status == TExamRow::TStatus::Finished;
            });
        QVERIFY(first != listing.Rows.cend());
        const QString path = first->Path;
        const QString id = first->ExaminationId;
        const QByteArray before = store.Bytes(path).Value();

        const CorrectionsCsv::TCorrection correction =
            Renaming(first->Name, QStringLiteral("Исправлена Е.Ж."));
        QCOMPARE(store.Correct(path, correction), QString());
        // The list moves on by the store's notice.
        QTRY_COMPARE_WITH_TIMEOUT(listing.Rows.value(path).Name, correction.New, 2000);
        QVERIFY(listing.Rows.value(path).Corrected);

        // Read anew, by another desk: the correction as made, the record as it was.
        TStoreSource other(Env("STORE_PSYCHOLOGIST"), {});
        const TOpenedExam opened = other.Open(path);
        QCOMPARE(QString::fromStdString(opened.Record.Model.SubjectName), correction.New);
        QCOMPARE(opened.Corrections.size(), std::size_t(1));
        // Who, when, which field, from what, to what and why: as its file would hold them.
        QCOMPARE(CorrectionsCsv::Row(opened.Corrections.front()), CorrectionsCsv::Row(correction));
        QCOMPARE(other.Bytes(path).Value(), before);

        // The same correction of the same record in its folder, for the script's exports.
        TFolderSource folder({Env("STORE_RECORDS")}, {});
        TFollowed inFolder(folder);
        folder.Start();
        QVERIFY(inFolder.InFull());
        for (const TExamRow &row : std::as_const(inFolder.Rows)) {
            if (row.ExaminationId == id && row.Path.endsWith(QStringLiteral(".csv")) &&
                !row.Path.contains(QStringLiteral("copy"))) {
                QCOMPARE(folder.Correct(row.Path, correction), QString());
            }
        }
    }

    void correctionRefused_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("said");
        QTest::newRow("an old value the field no longer holds")
            << QStringLiteral("Кто-то Другой") << QStringLiteral("Новая Н.Н.")
            << QStringLiteral("опечатка") << QStringLiteral("уже изменилось");
        QTest::newRow("no reason")
            << QString() << QStringLiteral("Новая Н.Н.") << QString() << QStringLiteral("причину");
        QTest::newRow("a name on two lines")
            << QString() << QStringLiteral("Новая\nН.Н.") << QStringLiteral("опечатка")
            << QStringLiteral("не подходит");
    }

    void correctionRefused()
    {
        QFETCH(QString, old);
        QFETCH(QString, replacement);
        QFETCH(QString, reason);
        QFETCH(QString, said);
        TStoreSource store(Env("STORE_PSYCHOLOGIST"), {});
        TOutcome<TDatabase> connected = StoreRecords::Connect(Env("STORE_PSYCHOLOGIST"));
        QVERIFY(connected);
        TDatabase &database = connected.Value();
        const StoreRecords::THeld held = StoreRecords::List(database).Value().front();
        const auto count = [&database] {
            return database.Query(QStringLiteral("SELECT count(*) FROM tirvane.corrections"))
                .Value()
                .front()
                .front();
        };
        const auto before = count();
        const TOpenedExam exam = store.Open(held.Name);
        CorrectionsCsv::TCorrection correction =
            Renaming(old.isEmpty() ? QString::fromStdString(exam.Record.Model.SubjectName) : old,
                     replacement);
        correction.Reason = reason;
        const QString why = store.Correct(held.Name, correction);
        QVERIFY2(why.contains(said), qPrintable(why));
        QCOMPARE(count(), before);
    }

    void accountThatIsNoPsychologistIsToldSo()
    {
        const TOutcome<TDatabase> opened = StoreRecords::Connect(Env("STORE_NOT_PSYCHOLOGIST"));
        QVERIFY(!opened);
        QVERIFY2(opened.Failure().Message.contains(QStringLiteral("tirvane_psychologist")),
                 qPrintable(opened.Failure().Message));
    }

    void examinationInProgressMovesOnByTheStoresNotice()
    {
        TStoreSource store(Env("STORE_PSYCHOLOGIST"), {});
        TFollowed listing(store);
        store.Start();
        QVERIFY(listing.InFull());
        const QString id = QString::fromStdString(RecordAfter(0).ExaminationId);
        const QString partial = QStringLiteral("station1/%1.csv.partial").arg(id);
        QVERIFY(!listing.Rows.contains(partial));

        QElapsedTimer sent;
        for (const int answered : {10, 11, 200}) {
            QVERIFY(Send(answered));
            sent.start();
            QTRY_COMPARE_WITH_TIMEOUT(listing.Rows.value(partial).Answered, answered, 2000);
            QCOMPARE(listing.Rows.value(partial).Status, TExamRow::TStatus::InProgress);
            QVERIFY(sent.elapsed() < 2000);
        }
        QVERIFY(Send(Resource::StatementCount));
        const QString finished = QStringLiteral("station1/%1.csv").arg(id);
        QTRY_COMPARE_WITH_TIMEOUT(listing.Rows.value(finished).Status, TExamRow::TStatus::Finished,
                                  2000);
        QVERIFY(!listing.Rows.contains(partial));
        QVERIFY(listing.Rows.value(finished).DurationSeconds > 0);
    }

    void serverThatDoesNotAnswerKeepsNothingWaiting()
    {
        // A server that takes the connection and never says a word.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        const QString conninfo = QStringLiteral("host=127.0.0.1 port=%1 dbname=lab user=x "
                                                "sslmode=disable")
                                     .arg(silent.serverPort());
        TDeskWindow desk({});
        QCOMPARE(desk.OpenDatabase(conninfo), QString());
        // The window's own thread is never held up: a tick every 20 ms comes on time.
        qint64 longest = 0;
        QElapsedTimer since;
        since.start();
        QTimer tick;
        connect(&tick, &QTimer::timeout, this,
                [&] { longest = std::max(longest, since.restart()); });
        tick.start(20);
        const auto *state = desk.findChild<QLabel *>(QStringLiteral("sourceState"));
        QTRY_VERIFY_WITH_TIMEOUT(state->isVisibleTo(&desk), 10000);
        QVERIFY2(state->text().contains(QStringLiteral("Нет связи")), qPrintable(state->text()));
        // Another source in its place at once, while the next attempt still waits for the
        // silent server.
        QTest::qWait(2500);
        QElapsedTimer switching;
        switching.start();
        desk.OpenFolders({});
        QVERIFY(switching.elapsed() < 500);
        QVERIFY2(longest < 500, qPrintable(QString::number(longest)));
    }

    void refusedConnectionIsShownAndNothingOpened_data()
    {
        QTest::addColumn<QString>("conninfo");
        QTest::addColumn<QString>("said");
        QTest::newRow("a password") << Env("STORE_PSYCHOLOGIST") + QStringLiteral(" password=pw-x")
                                    << QStringLiteral("пароль");
        QTest::newRow("a password in a URI")
            << QStringLiteral("postgresql://psychologist:pw-x@localhost/lab")
            << QStringLiteral("пароль");
        QTest::newRow("no connection string")
            << QStringLiteral("host='localhost") << QStringLiteral("не разобрана");
    }

    void refusedConnectionIsShownAndNothingOpened()
    {
        QFETCH(QString, conninfo);
        QFETCH(QString, said);
        TDeskWindow desk({});
        const QString why = desk.OpenDatabase(conninfo);
        QVERIFY2(why.contains(said), qPrintable(why));
        QVERIFY(!why.contains(QStringLiteral("pw-x")));
        QVERIFY(!desk.Examinations());
    }

    void deskListsTheStoreAndFindsTheServerAgain()
    {
        TDeskWindow desk({});
        QSignalSpy listed(&desk, &TDeskWindow::Listed);
        QCOMPARE(desk.OpenDatabase(Env("STORE_PSYCHOLOGIST")), QString());
        QVERIFY(listed.wait(10000));
        const int rows = desk.List().rowCount();
        QVERIFY(rows >= 5);
        const auto *state = desk.findChild<QLabel *>(QStringLiteral("sourceState"));
        QVERIFY(!state->isVisibleTo(&desk));

        QVERIFY(Control("STORE_STOP"));
        QTRY_VERIFY_WITH_TIMEOUT(state->isVisibleTo(&desk), 5000);
        QVERIFY(Control("STORE_START"));
        QTRY_VERIFY_WITH_TIMEOUT(!state->isVisibleTo(&desk), 10000);
        QCOMPARE(desk.List().rowCount(), rows);
        // Listening again: a new examination comes by its notice, and is counted though the
        // filter hides it.
        desk.Filter().SetText(QStringLiteral("нет такого"));
        TExamModel another = RecordAfter(5);
        another.ExaminationId = "5b9e1c3a-2f47-4d68-8a0b-6c7d8e9f0a1b";
        TOutcome<TDatabase> station = TDatabase::Open(Env("STORE_STATION"));
        QVERIFY(station);
        QVERIFY(
            RecordUpload::Put(station.Value(), ResultsCsv::Text(another, TestProvenance()), false));
        QTRY_COMPARE_WITH_TIMEOUT(desk.List().rowCount(), rows + 1, 2000);
        const auto *count = desk.findChild<QLabel *>(QStringLiteral("count"));
        QCOMPARE(count->text(), QStringLiteral("показано 0 из %1").arg(rows + 1));
    }
};

QTEST_MAIN(TStoreSourceTest)
#include "tst_storesource.moc"
