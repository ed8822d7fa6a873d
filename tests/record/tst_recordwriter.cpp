/*
 * Checks a writer that does its jobs one at a time on a thread of its own and keeps at most one
 * job waiting, where a newer one takes the older one's place. The fake work stops inside the first
 * job until released, so a test can post more at a known moment. Wait returns when nothing is left
 * to do, and Take hands out the results gathered so far.
 */
#include "RecordWriter.h"

#include <QStringList>
#include <QTest>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// Work that holds the writer inside its first job until released, and notes each job it did.
class HeldWork
{
public:
    // Runs on the writer's thread. Waiting gives up the lock, so the test can call Release
    // meanwhile. Released is never reset: later jobs pass straight through, as does the first when
    // Release came before it.
    TStoreResult operator()(const TRecordWriter::TJob &job)
    {
        std::unique_lock guard(Lock);
        Started = true;
        Changed.notify_all();
        Changed.wait(guard, [this] { return Released; });
        Done.push_back(job.Rows);
        Bases.push_back(job.Starts ? job.Base : QStringLiteral("-"));
        return {};
    }
    // Returns at once if a job has already started, so a start before this call is not missed.
    void WaitUntilStarted()
    {
        std::unique_lock guard(Lock);
        Changed.wait(guard, [this] { return Started; });
    }
    void Release()
    {
        const std::lock_guard guard(Lock);
        Released = true;
        Changed.notify_all();
    }
    std::vector<int> Jobs()
    {
        const std::lock_guard guard(Lock);
        return Done;
    }
    // For each job, the name it begins the record with, "-" when it begins none.
    QStringList Begun()
    {
        const std::lock_guard guard(Lock);
        return Bases;
    }

private:
    std::mutex Lock;
    std::condition_variable Changed;
    bool Started = false;
    bool Released = false;
    std::vector<int> Done;
    QStringList Bases;
};

std::vector<int> RowsOf(const std::vector<TRecordWriter::TDone> &results)
{
    std::vector<int> rows;
    for (const TRecordWriter::TDone &done : results) {
        rows.push_back(done.Rows);
    }
    return rows;
}

} // namespace

class TestRecordWriter : public QObject
{
    Q_OBJECT

private slots:
    void versionsWhileOneIsWritten_onlyTheNewestFollows();
    void wait_returnsOnceAllIsWritten();
    void end_writesWhatIsWaiting();
    void startWaiting_theVersionInItsPlaceBeginsTheRecord();
};

void TestRecordWriter::versionsWhileOneIsWritten_onlyTheNewestFollows()
{
    HeldWork work;
    // Atomic because the writer may call back from its own thread while the test reads it.
    std::atomic<int> ready = 0;
    // The work holds a mutex and cannot be copied, so a lambda refers to it. It must be declared
    // before the writer, whose thread uses it to the end.
    TRecordWriter writer([&work](const TRecordWriter::TJob &job) { return work(job); },
                         [&ready] { ++ready; });
    writer.Post({"1", 1, false, nullptr});
    // Until job 1 is under way, job 2 could take its place and 1 would never be written.
    work.WaitUntilStarted();
    // Handing over never waits for the write under way.
    for (int rows = 2; rows <= 5; ++rows) {
        writer.Post({QByteArray::number(rows), rows, rows == 5, nullptr});
    }
    work.Release();
    writer.Wait();
    // Jobs 2, 3 and 4 were each replaced while waiting, and only 5 was left.
    QCOMPARE(work.Jobs(), std::vector<int>({1, 5}));
    const std::vector<TRecordWriter::TDone> results = writer.Take();
    QCOMPARE(RowsOf(results), std::vector<int>({1, 5}));
    QVERIFY(!results[0].Final && results[1].Final);
    // One call for each job done, not for each one posted.
    QCOMPARE(ready.load(), 2);
    // Taking empties the list, so no result is given twice.
    QVERIFY(writer.Take().empty());
}

void TestRecordWriter::wait_returnsOnceAllIsWritten()
{
    HeldWork work;
    TRecordWriter writer([&work](const TRecordWriter::TJob &job) { return work(job); }, [] {});
    // Released before the first job, so nothing is held in this test; the many rounds give a Wait
    // that returns too early a chance to show.
    work.Release();
    for (int rows = 1; rows <= 50; ++rows) {
        writer.Post({QByteArray::number(rows), rows, false, nullptr});
        writer.Wait();
        QCOMPARE(work.Jobs().back(), rows);
        QCOMPARE(RowsOf(writer.Take()), std::vector<int>({rows}));
    }
}

void TestRecordWriter::end_writesWhatIsWaiting()
{
    HeldWork work;
    {
        TRecordWriter writer([&work](const TRecordWriter::TJob &job) { return work(job); }, [] {});
        writer.Post({"1", 1, false, nullptr});
        work.WaitUntilStarted();
        writer.Post({"434", 434, true, nullptr});
        // Must come before the writer goes out of scope: its destructor finishes the waiting job
        // and would otherwise never return.
        work.Release();
    }
    QCOMPARE(work.Jobs(), std::vector<int>({1, 434}));
}

void TestRecordWriter::startWaiting_theVersionInItsPlaceBeginsTheRecord()
{
    HeldWork work;
    TRecordWriter writer([&work](const TRecordWriter::TJob &job) { return work(job); }, [] {});
    writer.Post({"1", 1, false, nullptr});
    work.WaitUntilStarted();
    // This job is to begin the record, but it is replaced twice before it runs. Its start mark and
    // name have to pass on to job 2, or the record would never be begun.
    writer.Post({"0", 0, false, nullptr, true, QStringLiteral("20261222-090507_A-17")});
    writer.Post({"1", 1, false, nullptr});
    writer.Post({"2", 2, false, nullptr});
    work.Release();
    writer.Wait();
    QCOMPARE(work.Jobs(), std::vector<int>({1, 2}));
    QCOMPARE(work.Begun(),
             QStringList({QStringLiteral("-"), QStringLiteral("20261222-090507_A-17")}));
    const std::vector<TRecordWriter::TDone> results = writer.Take();
    // The result carries the mark as well, on the job that really began the record.
    QVERIFY(!results[0].Starts && results[1].Starts);
    // Once begun, the record is begun no more.
    writer.Post({"3", 3, false, nullptr});
    writer.Wait();
    QCOMPARE(work.Begun().back(), QStringLiteral("-"));
}

QTEST_GUILESS_MAIN(TestRecordWriter)
#include "tst_recordwriter.moc"
