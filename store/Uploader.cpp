#include "Uploader.h"

#include "ExamText.h"
#include "RecordFiles.h"
#include "RecordUpload.h"

#include <QDir>

namespace {

using TClock = std::chrono::steady_clock;

// The station does not wait long for a server that is away: it tries again later.
constexpr int ConnectSeconds = 3;
constexpr std::chrono::milliseconds FirstPause(500);
constexpr std::chrono::milliseconds LongestPause(10000);
// How many finished records are asked about at once.
constexpr std::size_t Batch = 200;

} // namespace

TUploader::TUploader(QString conninfo, QString resultsFolder)
    : ConnInfo(std::move(conninfo)), Folder(std::move(resultsFolder)), Thread([this] { Run(); })
{
}

TUploader::~TUploader()
{
    {
        const std::lock_guard guard(Lock);
        Stopping = true;
    }
    Changed.notify_all();
    Thread.join();
}

void TUploader::Hand(const QByteArray &bytes, bool final)
{
    {
        const std::lock_guard guard(Lock);
        Waiting = TVersion{bytes, final};
    }
    Changed.notify_all();
}

void TUploader::Drain(std::chrono::milliseconds wait)
{
    std::unique_lock guard(Lock);
    Changed.wait_for(guard, wait, [this] { return !Waiting && !Sending; });
}

QString TUploader::Untold() const
{
    const std::lock_guard guard(Lock);
    QStringList told;
    if (!Conflict.isEmpty()) {
        told << Conflict;
    }
    if (!Failure.isEmpty() && (Waiting || Sending || Unsent > 0)) {
        told << QStringLiteral("Запись сохранена на этой станции, но ещё не передана в базу "
                               "данных лаборатории (%1). Она будет передана, как только сервер "
                               "ответит, или при следующем запуске программы.")
                    .arg(Failure);
    }
    return told.join(QLatin1Char('\n'));
}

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
    if (*answer == RecordUpload::TAnswer::Conflict) {
        const std::lock_guard guard(Lock);
        Conflict = QStringLiteral(
            "База данных лаборатории уже хранит это обследование в другом виде: присланное "
            "отложено там для администратора, а запись на этой станции сохранена как есть.");
    }
    return {};
}

void TUploader::Retried(const TFailures &faults)
{
    if (faults.empty()) {
        Failure.clear();
        Pause = std::chrono::milliseconds(0);
        return;
    }
    Failure = faults.front().Message;
    Pause = std::min(LongestPause, std::max(FirstPause, Pause * 2));
    RetryAt = TClock::now() + Pause;
}

void TUploader::CatchUp(std::unique_lock<std::mutex> &guard)
{
    guard.unlock();
    RecordFiles::TListing listing;
    listing.Kind = RecordFiles::TKind::Finished;
    listing.Recursive = true;
    const QStringList names = RecordFiles::Names(Folder, listing);
    const QDir folder(Folder);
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
            if (TFailures sent = Send({*bytes, true}); !sent.empty()) {
                faults = sent;
                ++unsent;
            }
        }
    }
    guard.lock();
    Unsent = unsent;
    CaughtUp = faults.empty();
    Retried(faults);
}

void TUploader::Run()
{
    std::unique_lock guard(Lock);
    for (;;) {
        Changed.wait(guard, [this] { return Stopping || Waiting || !CaughtUp; });
        if (Stopping) {
            return;
        }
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
        CatchUp(guard);
        Changed.notify_all();
    }
}
