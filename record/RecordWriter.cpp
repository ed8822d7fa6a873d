/*
 * Runs one thread that takes the waiting version, writes it through Work and stores the result for
 * Take. Lock guards Waiting, Writing, Stopping and Results, and Changed signals both new work and
 * finished work. Work and Ready run with the lock released, so Post does not wait for a write.
 */
#include "RecordWriter.h"

TRecordWriter::TRecordWriter(TWork work, std::function<void()> ready)
    : Work(std::move(work)), Ready(std::move(ready)), Thread([this] { Run(); })
{
}

// A version still waiting is written before the join returns, since Run leaves only when nothing
// waits.
TRecordWriter::~TRecordWriter()
{
    {
        const std::lock_guard guard(Lock);
        Stopping = true;
    }
    Changed.notify_all();
    Thread.join();
}

void TRecordWriter::Post(TJob job)
{
    {
        const std::lock_guard guard(Lock);
        // Without this, replacing an unwritten first version would lose the order to begin the
        // record, and its name.
        if (Waiting && Waiting->Starts && !job.Starts) {
            job.Starts = true;
            job.Base = std::move(Waiting->Base);
        }
        Waiting = std::move(job);
    }
    Changed.notify_all();
}

void TRecordWriter::Wait()
{
    std::unique_lock guard(Lock);
    Changed.wait(guard, [this] { return !Waiting && !Writing; });
}

std::vector<TRecordWriter::TDone> TRecordWriter::Take()
{
    const std::lock_guard guard(Lock);
    return std::exchange(Results, {});
}

void TRecordWriter::Run()
{
    std::unique_lock guard(Lock);
    for (;;) {
        Changed.wait(guard, [this] { return Waiting || Stopping; });
        if (!Waiting) {
            return;
        }
        const TJob job = std::move(*Waiting);
        Waiting.reset();
        Writing = true;
        guard.unlock();
        TDone done{job.Rows, job.Final, job.Starts, Work(job)};
        guard.lock();
        Results.push_back(std::move(done));
        // Ready may call Take, as the lock is free, but not Wait: Writing is still true, so it
        // would wait for itself.
        guard.unlock();
        // Told before Wait() returns, so that a result is never waiting untold.
        Ready();
        guard.lock();
        Writing = false;
        Changed.notify_all();
    }
}
