/*
 * Hands records to the lab's store from one worker thread, so that callers only queue bytes and go
 * on. Lock guards what is queued and what Untold reports, and Changed wakes both sides: the worker
 * when there is work or an end, Drain when something was finished. Run takes the newest version
 * first, then copies one by one, then the folder's backlog, and does its sending with Lock
 * released. After each try Retried sets the pause before the next one. The connection is used by
 * the worker alone and needs no lock.
 */
#include "Uploader.h"

#include "ExamText.h"
#include "RecordFiles.h"
#include "RecordName.h"

#include <QDir>
#include <QFileInfo>

namespace {

using TClock = std::chrono::steady_clock;

// The station does not wait long for a server that is away: it tries again later.
constexpr int ConnectSeconds = 3;
constexpr std::chrono::milliseconds FirstPause(500);
constexpr std::chrono::milliseconds LongestPause(10000);
// How many finished records are asked about at once.
constexpr std::size_t Batch = 200;

} // namespace

TUploader::TUploader(QString conninfo, QString resultsFolder, QStringList storedCopies)
    : ConnInfo(std::move(conninfo)), Folder(std::move(resultsFolder)),
      StoredCopies(std::move(storedCopies)), Thread([this] { Run(); })
{
}

// Stopping is set under Lock: otherwise the worker could test its condition, miss the change and
// sleep through the notification. The join may last as long as the call the worker is in.
TUploader::~TUploader()
{
    {
        const std::lock_guard guard(Lock);
        Stopping = true;
    }
    Changed.notify_all();
    Thread.join();
}

// Replaces a version that still waits: if two are handed over while an older one is being sent,
// only the second of them follows it.
void TUploader::Hand(const QByteArray &bytes, bool final)
{
    {
        const std::lock_guard guard(Lock);
        Waiting = TVersion{bytes, final};
    }
    Changed.notify_all();
}

// Copies queue up and do not replace each other, unlike versions.
void TUploader::HandCopy(const QString &examinationId, const QString &suffix,
                         const QByteArray &bytes)
{
    {
        const std::lock_guard guard(Lock);
        WaitingCopies.push_back({examinationId, suffix, bytes});
    }
    Changed.notify_all();
}

// Sending covers what has left the queue but is not yet answered. A timeout is not reported, and
// the folder's backlog is not waited for.
void TUploader::Drain(std::chrono::milliseconds wait)
{
    std::unique_lock guard(Lock);
    Changed.wait_for(guard, wait, [this] { return !Waiting && WaitingCopies.empty() && !Sending; });
}

QString TUploader::Untold() const
{
    const std::lock_guard guard(Lock);
    QStringList told;
    if (!Conflict.isEmpty()) {
        told << Conflict;
    }
    // A remembered failure is told only while something is still to be sent; a conflict is told
    // from then on.
    if (!Failure.isEmpty() && (Waiting || !WaitingCopies.empty() || Sending || Unsent > 0)) {
        told << QStringLiteral("Запись сохранена на этой станции, но ещё не передана в базу "
                               "данных лаборатории (%1). Она будет передана, как только сервер "
                               "ответит, или при следующем запуске программы.")
                    .arg(Failure);
    }
    return told.join(QLatin1Char('\n'));
}

// Called before each use of the connection, so a broken one is replaced at the next try and not in
// the middle of a call.
TFailures TUploader::Connect()
{
    if (Database && !Database->Broken()) {
        return {};
    }
    Database.reset();
    TOutcome<TDatabase> opened = TDatabase::Open(ConnInfo, ConnectSeconds);
    if (!opened) {
        return opened.Failures();
    }
    Database = std::move(opened.Value());
    return {};
}

// A conflict is an answer and not a failure: it goes to Heard and the version is not sent again.
// Only a returned failure makes Run put it back.
TFailures TUploader::Send(const TVersion &version)
{
    if (TFailures faults = Connect(); !faults.empty()) {
        return faults;
    }
    const TOutcome<RecordUpload::TAnswer> answer =
        RecordUpload::Put(*Database, version.Bytes, version.Final);
    if (!answer) {
        return answer.Failures();
    }
    Heard(*answer);
    return {};
}

TFailures TUploader::SendCopy(const TCopy &copy)
{
    if (TFailures faults = Connect(); !faults.empty()) {
        return faults;
    }
    // A copy of a record the store does not hold finished has nothing to belong to there: the
    // record itself was kept aside, and the copy stays on the station's disk.
    const TOutcome<RecordUpload::TAnswer> answer =
        RecordUpload::PutCopy(*Database, copy.ExaminationId, copy.Suffix, copy.Bytes);
    if (!answer) {
        return answer.Failures();
    }
    Heard(*answer);
    return {};
}

// Takes Lock itself, so it must be called with Lock released; the mutex is not recursive.
void TUploader::Heard(RecordUpload::TAnswer answer)
{
    if (answer == RecordUpload::TAnswer::Conflict) {
        const std::lock_guard guard(Lock);
        Conflict = QStringLiteral(
            "База данных лаборатории уже хранит это обследование в другом виде: присланное "
            "отложено там для администратора, а запись на этой станции сохранена как есть.");
    }
}

// Needs Lock held, because Untold reads Failure from another thread.
void TUploader::Retried(const TFailures &faults)
{
    if (faults.empty()) {
        Failure.clear();
        Pause = std::chrono::milliseconds(0);
        return;
    }
    Failure = faults.front().Message;
    // Successive failures wait 500, 1000, 2000, 4000 and 8000 ms, then 10000 ms each time. The
    // inner max gives the first step, as twice a zero pause is still zero.
    Pause = std::min(LongestPause, std::max(FirstPause, Pause * 2));
    RetryAt = TClock::now() + Pause;
}

// Entered and left with Lock held, but released in between, so reading the disk and waiting for
// the server do not hold up Hand.
void TUploader::CatchUp(std::unique_lock<std::mutex> &guard)
{
    guard.unlock();
    RecordFiles::TListing listing;
    listing.Kind = RecordFiles::TKind::Finished;
    listing.Recursive = true;
    const QStringList names = RecordFiles::Names(Folder, listing);
    const QDir folder(Folder);
    // Keeps the id, the digest and the path, not the bytes: a folder of many records would
    // otherwise sit in memory. A record is read again when it has to be sent.
    std::vector<std::pair<RecordUpload::THeld, QString>> held;
    for (const QString &name : names) {
        const ResultsCsv::TRecord head = RecordFiles::ReadHead(folder.filePath(name));
        if (head.Faults.empty() && !head.Model.ExaminationId.empty()) {
            const TOutcome<QByteArray> bytes = RecordFiles::Bytes(folder.filePath(name));
            if (bytes) {
                held.push_back({{ExamText::ExaminationId(head.Model), RecordUpload::Sha256(*bytes)},
                                folder.filePath(name)});
            }
        }
    }
    TFailures faults;
    int unsent = 0;
    // With 450 records the batches are 0 to 200, 200 to 400 and 400 to 450; a fault in one keeps
    // the next from starting. If the server fails when asked about the second, the 250 from there
    // on count as unsent.
    for (std::size_t from = 0; from < held.size() && faults.empty(); from += Batch) {
        std::vector<RecordUpload::THeld> asked;
        for (std::size_t i = from; i < std::min(held.size(), from + Batch); ++i) {
            asked.push_back(held[i].first);
        }
        faults = Connect();
        if (!faults.empty()) {
            unsent += static_cast<int>(held.size() - from);
            break;
        }
        const TOutcome<std::set<QString>> missing = RecordUpload::Missing(*Database, asked);
        if (!missing) {
            faults = missing.Failures();
            unsent += static_cast<int>(held.size() - from);
            break;
        }
        for (std::size_t i = from; i < std::min(held.size(), from + Batch); ++i) {
            if (!missing->count(held[i].first.ExaminationId)) {
                continue;
            }
            const TOutcome<QByteArray> bytes = RecordFiles::Bytes(held[i].second);
            if (!bytes) {
                continue;
            }
            // The rest of the batch is still tried after a failure; the last reason stays in
            // faults, which skips the copies and ends the outer loop.
            if (TFailures sent = Send({*bytes, true}); !sent.empty()) {
                faults = sent;
                ++unsent;
            }
        }
        // The copies go after the batch's records, as the store takes a copy only for a record it
        // holds finished.
        if (faults.empty()) {
            faults = CatchUpCopies(held, from, std::min(held.size(), from + Batch));
            unsent += faults.empty() ? 0 : 1;
        }
    }
    guard.lock();
    Unsent = unsent;
    // While this is false Run comes back after the pause and goes through the folder afresh; once
    // true, the folder is not read again.
    CaughtUp = faults.empty();
    Retried(faults);
}

// Needs an open connection, which CatchUp sees to. asked and paths run in parallel: the same index
// is the same copy, so they must grow together.
TFailures TUploader::CatchUpCopies(const std::vector<std::pair<RecordUpload::THeld, QString>> &held,
                                   std::size_t from, std::size_t to)
{
    std::vector<RecordUpload::THeldCopy> asked;
    std::vector<QString> paths;
    for (std::size_t i = from; i < to; ++i) {
        const QString stem = RecordName::FinalStem(QFileInfo(held[i].second).fileName());
        for (const QString &suffix : StoredCopies) {
            const QString path = QFileInfo(held[i].second).dir().filePath(stem + suffix);
            if (!QFileInfo::exists(path)) {
                continue;
            }
            const TOutcome<QByteArray> bytes = RecordFiles::Bytes(path);
            if (bytes) {
                asked.push_back(
                    {held[i].first.ExaminationId, suffix, RecordUpload::Sha256(*bytes)});
                paths.push_back(path);
            }
        }
    }
    if (asked.empty()) {
        return {};
    }
    const TOutcome<std::set<std::pair<QString, QString>>> missing =
        RecordUpload::MissingCopies(*Database, asked);
    if (!missing) {
        return missing.Failures();
    }
    for (std::size_t i = 0; i < asked.size(); ++i) {
        if (!missing->count({asked[i].ExaminationId, asked[i].Suffix})) {
            continue;
        }
        const TOutcome<QByteArray> bytes = RecordFiles::Bytes(paths[i]);
        if (!bytes) {
            continue;
        }
        if (TFailures sent = SendCopy({asked[i].ExaminationId, asked[i].Suffix, *bytes});
            !sent.empty()) {
            return sent;
        }
    }
    return {};
}

// Holds Lock all the time except during a send or a catch-up.
void TUploader::Run()
{
    std::unique_lock guard(Lock);
    for (;;) {
        Changed.wait(guard,
                     [this] { return Stopping || Waiting || !WaitingCopies.empty() || !CaughtUp; });
        if (Stopping) {
            return;
        }
        // During a pause only Stopping ends the wait early: something newly handed over is left
        // until RetryAt, then the loop chooses afresh.
        if (TClock::now() < RetryAt) {
            Changed.wait_until(guard, RetryAt, [this] { return Stopping; });
            continue;
        }
        if (Waiting) {
            const TVersion version = std::move(*Waiting);
            Waiting.reset();
            Sending = true;
            guard.unlock();
            const TFailures faults = Send(version);
            guard.lock();
            Sending = false;
            // A newer version handed over meanwhile holds all this one does.
            if (!faults.empty() && !Waiting) {
                Waiting = version;
            }
            Retried(faults);
            Changed.notify_all();
            continue;
        }
        // One copy a round, so a new version goes ahead of the copies still queued.
        if (!WaitingCopies.empty()) {
            TCopy copy = std::move(WaitingCopies.front());
            WaitingCopies.pop_front();
            Sending = true;
            guard.unlock();
            const TFailures faults = SendCopy(copy);
            guard.lock();
            Sending = false;
            if (!faults.empty()) {
                // Back to the front, which keeps the order in which the copies were handed over.
                WaitingCopies.push_front(std::move(copy));
            }
            Retried(faults);
            Changed.notify_all();
            continue;
        }
        // Reached only when nothing handed over is waiting; what arrives meanwhile is sent after
        // it returns.
        CatchUp(guard);
        Changed.notify_all();
    }
}
