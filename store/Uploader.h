#pragma once

#include "Database.h"
#include "RecordFeed.h"
#include "RecordUpload.h"

#include <QStringList>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

// Sends a station's records to the lab's store on a thread of its own: each version of the
// running examination once it is on disk (only the newest of those waiting), then the copies of
// the finished one that the store keeps, and first, once, the finished records of the results
// folder that the store lacks, and their copies. While the server does not
// answer it keeps trying, less often the longer it lasts; nothing about the examination waits
// for it.
class TUploader : public TRecordFeed
{
public:
    // storedCopies: the suffixes of the copies that go to the store, beside their records.
    TUploader(QString conninfo, QString resultsFolder, QStringList storedCopies = {});
    // Ends the thread after the call in progress, if any; what is left is sent at the next start.
    ~TUploader() override;
    TUploader(const TUploader &) = delete;
    TUploader &operator=(const TUploader &) = delete;

    void Hand(const QByteArray &bytes, bool final) override;
    void HandCopy(const QString &examinationId, const QString &suffix,
                  const QByteArray &bytes) override;
    void Drain(std::chrono::milliseconds wait) override;
    QString Untold() const override;

private:
    struct TVersion
    {
        QByteArray Bytes;
        bool Final = false;
    };
    struct TCopy
    {
        QString ExaminationId;
        QString Suffix;
        QByteArray Bytes;
    };
    void Run();
    // Opens the connection unless it is open; the failure, if any.
    TFailures Connect();
    // Sends version over the connection, opening it first when needed.
    TFailures Send(const TVersion &version);
    TFailures SendCopy(const TCopy &copy);
    // What the store said of something sent: the operator learns of a conflict.
    void Heard(RecordUpload::TAnswer answer);
    // Sends the folder's finished records that the store lacks.
    void CatchUp(std::unique_lock<std::mutex> &guard);
    // Sends the copies the store lacks of held's finished records from to to (path second).
    TFailures CatchUpCopies(const std::vector<std::pair<RecordUpload::THeld, QString>> &held,
                            std::size_t from, std::size_t to);
    // After a try: the next one at once, or later the longer the store has been away.
    void Retried(const TFailures &faults);

    const QString ConnInfo;
    const QString Folder;
    const QStringList StoredCopies;
    std::optional<TDatabase> Database; // on the thread only

    mutable std::mutex Lock;
    std::condition_variable Changed;
    std::optional<TVersion> Waiting;
    std::deque<TCopy> WaitingCopies; // sent once no version waits
    bool Sending = false;
    bool CaughtUp = false;
    bool Stopping = false;
    std::chrono::steady_clock::time_point RetryAt;
    std::chrono::milliseconds Pause{0};
    QString Failure;    // the last reason the store could not be reached; empty once it is again
    QString Conflict;   // the store held the running examination otherwise
    int Unsent = 0;     // finished records of the folder the store still lacks
    std::thread Thread; // last: starts once the rest is there
};
