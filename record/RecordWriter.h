#pragma once

#include "ExamModel.h"
#include "RecordStore.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Writes the record on a thread of its own, so that whoever hands a version over never waits for
// the disk. Each version holds everything, so of those waiting only the newest is written.
class TRecordWriter
{
public:
    struct TJob
    {
        QByteArray Bytes;
        int Rows = 0; // statements the version holds
        bool Final = false;
        // With the final version: the examination it holds, for the spreadsheet copy.
        std::shared_ptr<const TExamModel> Model = nullptr;
        // The first version of a test: the record is begun with it, its name taken from Base
        // (empty for a record continued, whose name is its own).
        bool Starts = false;
        QString Base{};
    };
    struct TDone
    {
        int Rows = 0;
        bool Final = false;
        bool Starts = false;
        TStoreResult Result;
    };

    using TWork = std::function<TStoreResult(const TJob &)>;
    // work writes one version; ready runs on the writer's thread each time a result can be taken.
    TRecordWriter(TWork work, std::function<void()> ready);
    // Writes what is waiting, then ends the thread.
    ~TRecordWriter();
    TRecordWriter(const TRecordWriter &) = delete;
    TRecordWriter &operator=(const TRecordWriter &) = delete;

    // Hands a version over, in place of one still waiting; a version that begins the record passes
    // that on to the one taking its place.
    void Post(TJob job);
    // Returns once nothing waits and nothing is being written.
    void Wait();
    // The results since the last call, oldest first.
    std::vector<TDone> Take();

private:
    void Run();

    TWork Work;
    std::function<void()> Ready;
    std::mutex Lock;
    std::condition_variable Changed;
    std::optional<TJob> Waiting;
    bool Writing = false;
    bool Stopping = false;
    std::vector<TDone> Results;
    std::thread Thread; // last: starts once the rest is there
};
