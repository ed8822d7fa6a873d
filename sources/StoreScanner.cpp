#include "StoreScanner.h"

#include "FolderRecord.h"
#include "StoreRecord.h"
#include "Stretches.h"

#include <QSocketNotifier>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// A connection that cannot be made is given up after this long, to be tried again.
constexpr int ConnectSeconds = 5;
// Notices that come within this long of each other are read together.
constexpr int SettleMs = 30;
// Records read with one statement, parsed on every core.
constexpr int ReadTogether = 256;
// Rows of a listing made together, on one core.
constexpr int RowStretch = 4096;

// What a row read from the store was made of: the record (by its checksum and when it came)
// and its corrections.
TFolderIndex::TStamp StampOf(const StoreRecords::THeld &held, const StoreRecords::TKept &kept)
{
    QByteArray corrections = kept.Fault.toUtf8();
    for (const CorrectionsCsv::TCorrection &correction : kept.Corrections) {
        corrections += CorrectionsCsv::Row(correction);
    }
    return {held.RecordDigest, held.ReceivedMs, static_cast<qint64>(kept.Corrections.size()),
            static_cast<qint64>(qHash(corrections))};
}

} // namespace

TStoreScanner::TStoreScanner(const QString &conninfo, const QString &indexFile, int retryMs)
    : Conninfo(conninfo), IndexFile(indexFile), Retry(new QTimer(this)), Settle(new QTimer(this)),
      IndexReading(new QFutureWatcher<TIndexRead>(this))
{
    connect(IndexReading, &QFutureWatcherBase::finished, this, &TStoreScanner::IndexWasRead);
    Retry->setSingleShot(true);
    Retry->setInterval(retryMs);
    connect(Retry, &QTimer::timeout, this, &TStoreScanner::Scan);
    Settle->setSingleShot(true);
    Settle->setInterval(SettleMs);
    connect(Settle, &QTimer::timeout, this, &TStoreScanner::Update);
}

TStoreScanner::~TStoreScanner()
{
    Notifier.reset();
}

void TStoreScanner::SetKey(std::shared_ptr<const Scoring::TScaleKey> key)
{
    Key = std::move(key);
    KeyChanged = true;
}

bool TStoreScanner::Connected()
{
    if (Database && !Database->Broken()) {
        return true;
    }
    Notifier.reset();
    Database.reset();
    TOutcome<TDatabase> opened = StoreRecords::Connect(Conninfo, ConnectSeconds);
    TFailures faults =
        opened ? opened.Value().Listen(StoreRecords::ProgressChannel) : opened.Failures();
    if (!faults.empty()) {
        Failed(faults);
        return false;
    }
    Database = std::move(opened.Value());
    Notifier = std::make_unique<QSocketNotifier>(Database->Socket(), QSocketNotifier::Read);
    connect(Notifier.get(), &QSocketNotifier::activated, this, &TStoreScanner::Heard);
    emit State({});
    return true;
}

void TStoreScanner::Failed(const TFailures &faults)
{
    const QString why = Failures::OnOneLine(faults);
    emit Trouble(why);
    if (Database && !Database->Broken()) {
        return;
    }
    Notifier.reset();
    Database.reset();
    emit State(QStringLiteral("Нет связи с базой данных лаборатории: %1. Новая попытка через %2 с.")
                   .arg(why)
                   .arg(Retry->interval() / 1000.0));
    if (!Abandoned) {
        Retry->start();
    }
}

void TStoreScanner::Heard()
{
    const TOutcome<QStringList> notices = Database->Notices();
    if (!notices) {
        Failed(notices.Failures());
        return;
    }
    for (const QString &id : *notices) {
        Pending.insert(id);
    }
    if (!Pending.isEmpty() && !Settle->isActive()) {
        Settle->start();
    }
}

TExamRow TStoreScanner::Read(const StoreRecords::THeld &held, const StoreRecords::TKept &kept,
                             const TOpenedExam &exam)
{
    TExamRow row = StoreRecord::Row(held, exam);
    const TFolderIndex::TStamp stamp = StampOf(held, kept);
    TExamRow stored = row;
    stored.Scores.reset();
    Index->Put(held.Name, {stamp, stored});
    Stored.insert(held.Name, {stamp, stored});
    if (Key) {
        const TFolderIndex::TScoresEntry scores{stamp, row.Status == TExamRow::TStatus::Finished
                                                           ? FolderRecord::Scores(exam, *Key)
                                                           : std::nullopt};
        Index->PutScores(held.Name, Key->Sha256, scores);
        StoredScores.insert(held.Name, scores);
        row.Scores = scores.Scores;
    }
    return row;
}

std::optional<TExamRow> TStoreScanner::Kept(const StoreRecords::THeld &held,
                                            const StoreRecords::TKept &kept) const
{
    const auto stored = Stored.constFind(held.Name);
    if (stored == Stored.constEnd()) {
        return std::nullopt;
    }
    const TFolderIndex::TStamp stamp = StampOf(held, kept);
    const auto scored = StoredScores.constFind(held.Name);
    if (!(stored->Stamp == stamp) ||
        (Key && (scored == StoredScores.constEnd() || !(scored->Stamp == stamp)))) {
        return std::nullopt;
    }
    TExamRow row = stored->Row;
    row.Status = StoreRecord::Status(held, row.Status);
    if (Key) {
        row.Scores = scored->Scores;
    }
    return row;
}

void TStoreScanner::Queue(const StoreRecords::THeld &held, const StoreRecords::TKept &kept)
{
    if (!Unread.contains(held.ExaminationId)) {
        ToRead.push_back(held.ExaminationId);
    }
    Unread.insert(held.ExaminationId, {held, kept});
}

void TStoreScanner::StartReadingIndex()
{
    if ((StoredRead && ScoresRead) || IndexToTake) {
        return;
    }
    if (IndexFile.isEmpty()) {
        // Nothing is kept: nothing to wait for.
        StoredRead = true;
        ScoresRead = true;
        return;
    }
    IndexToTake = true;
    // An index of its own on the reading thread: the scanner's is made first, and so has
    // made the file anew if it had to.
    IndexReading->setFuture(
        QtConcurrent::run([file = IndexFile, entries = !StoredRead, scores = !ScoresRead,
                           key = Key ? Key->Sha256 : QString()] {
            TFolderIndex index(file);
            TIndexRead read;
            if (entries) {
                read.Entries = index.Entries();
            }
            read.WithScores = scores;
            read.KeySha256 = key;
            if (scores && !key.isEmpty()) {
                read.Scores = index.Scores(key);
            }
            return read;
        }));
}

void TStoreScanner::ReadIndex(TIndexRead read)
{
    IndexToTake = false;
    // What was read since from the store is newer than the index was.
    if (read.Entries && !StoredRead) {
        read.Entries->insert(Stored);
        Stored = std::move(*read.Entries);
        StoredRead = true;
    }
    if (read.WithScores && !ScoresRead && read.KeySha256 == (Key ? Key->Sha256 : QString())) {
        read.Scores.insert(StoredScores);
        StoredScores = std::move(read.Scores);
        ScoresRead = true;
    }
    // The rows it keeps made on every core, then told in the order they were listed.
    std::vector<QString> ids(ToRead.cbegin(), ToRead.cend());
    std::vector<std::optional<TExamRow>> rows(ids.size());
    InStretches(static_cast<qsizetype>(ids.size()), RowStretch, [&](qsizetype from, qsizetype to) {
        for (auto i = static_cast<std::size_t>(from); i < static_cast<std::size_t>(to); ++i) {
            if (const auto unread = Unread.constFind(ids[i]); unread != Unread.constEnd()) {
                rows[i] = Kept(unread->first, unread->second);
            }
        }
    });
    TExamRows changed;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (rows[i] && Unread.remove(ids[i])) {
            Tell(changed, std::move(*rows[i]), ids[i]);
        }
    }
    if (!changed.isEmpty()) {
        emit RowsChanged(changed);
    }
}

void TStoreScanner::IndexWasRead()
{
    // Taken already by the listing, or left by a scanner going away.
    if (!IndexToTake || Abandoned) {
        return;
    }
    ReadIndex(IndexReading->result());
    emit Progress(Total - static_cast<int>(Unread.size()), Total);
    // The key changed while it was read.
    StartReadingIndex();
    ReadOn();
}

void TStoreScanner::ReadOn()
{
    if (!ToRead.empty() && !ReadQueued && !IndexToTake) {
        ReadQueued = true;
        QMetaObject::invokeMethod(this, &TStoreScanner::ReadSome, Qt::QueuedConnection);
    }
}

void TStoreScanner::Tell(TExamRows &changed, TExamRow row, const QString &id)
{
    if (const auto was = PathOf.find(id); was == PathOf.end()) {
        PathOf.insert(id, row.Path);
    } else if (*was != row.Path) {
        // Finished since: the unfinished record's name is gone.
        Told.remove(*was);
        emit RowsGone({*was});
        *was = row.Path;
    }
    if (const auto told = Told.find(row.Path); told == Told.end()) {
        Told.insert(row.Path, row);
    } else if (*told != row) {
        *told = row;
    } else {
        return;
    }
    changed.push_back(std::move(row));
}

void TStoreScanner::Scan()
{
    ScanAsked = false;
    if (!Index) {
        Index = std::make_unique<TFolderIndex>(IndexFile);
    }
    if (Abandoned) {
        return;
    }
    if (KeyChanged) {
        KeyChanged = false;
        ScoresRead = false;
        StoredScores.clear();
        Told.clear();
    }
    // Read while the server is reached and asked.
    StartReadingIndex();
    if (!Connected()) {
        return;
    }
    // The list sorts itself.
    const TOutcome<std::vector<StoreRecords::THeld>> held =
        StoreRecords::List(*Database, {}, false);
    const TOutcome<QHash<QString, StoreRecords::TKept>> kept =
        held ? StoreRecords::Corrections(*Database) : held.Failures();
    if (!kept) {
        Failed(kept.Failures());
        return;
    }
    ToRead.clear();
    Unread.clear();
    // Read already, the index completes the rows as they are first told.
    if (IndexToTake && IndexReading->isFinished()) {
        ReadIndex(IndexReading->result());
        StartReadingIndex();
    }
    const auto count = static_cast<qsizetype>(held->size());
    Unread.reserve(count);
    PathOf.reserve(count);
    Told.reserve(count);
    // Each row as the index keeps it, or from what the store told and then to be read: made on
    // every core, told in the store's order.
    std::vector<TExamRow> rows(static_cast<std::size_t>(count));
    std::vector<char> fromIndex(static_cast<std::size_t>(count));
    InStretches(count, RowStretch, [&](qsizetype from, qsizetype to) {
        for (auto i = static_cast<std::size_t>(from); i < static_cast<std::size_t>(to); ++i) {
            const StoreRecords::THeld &one = (*held)[i];
            const StoreRecords::TKept corrections = kept->value(one.ExaminationId);
            if (std::optional<TExamRow> row = Kept(one, corrections)) {
                rows[i] = std::move(*row);
                fromIndex[i] = 1;
            } else {
                rows[i] = StoreRecord::Row(one, corrections);
            }
        }
    });
    // Those to be read are queued on a core of their own while the rows are told here.
    QFuture<void> queued = QtConcurrent::run([&] {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (fromIndex[i] == 0) {
                Queue((*held)[i], kept->value((*held)[i].ExaminationId));
            }
        }
    });
    TExamRows changed;
    changed.reserve(count);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Tell(changed, std::move(rows[i]), (*held)[i].ExaminationId);
    }
    queued.waitForFinished();
    // The store lists an id once: told of more than it listed, some are gone.
    QStringList gone;
    if (PathOf.size() > count) {
        QSet<QString> listed;
        listed.reserve(count);
        for (const StoreRecords::THeld &one : *held) {
            listed.insert(one.ExaminationId);
        }
        for (auto it = PathOf.begin(); it != PathOf.end();) {
            if (listed.contains(it.key())) {
                ++it;
                continue;
            }
            gone << it.value();
            Told.remove(it.value());
            it = PathOf.erase(it);
        }
    }
    if (!changed.isEmpty()) {
        emit RowsChanged(changed);
    }
    if (!gone.isEmpty()) {
        emit RowsGone(gone);
    }
    Total = static_cast<int>(held->size());
    emit Progress(Total - static_cast<int>(Unread.size()), Total);
    emit Ended();
    // Still being read, the index completes the rows told so far once it is.
    ReadOn();
}

void TStoreScanner::ReadSome()
{
    ReadQueued = false;
    if (Abandoned || ToRead.empty() || !Connected()) {
        return;
    }
    QStringList ids;
    while (!ToRead.empty() && ids.size() < ReadTogether) {
        // Those read since on a notice are not read again.
        if (Unread.contains(ToRead.front())) {
            ids << ToRead.front();
        }
        ToRead.pop_front();
    }
    if (ids.isEmpty()) {
        return;
    }
    const TOutcome<QHash<QString, QByteArray>> records = StoreRecords::Records(*Database, ids);
    if (!records) {
        ToRead.insert(ToRead.begin(), ids.cbegin(), ids.cend());
        Failed(records.Failures());
        return;
    }
    // Not waited for by a source going away: its thread may outlive the program's pool.
    if (Abandoned) {
        return;
    }
    // Parsed on every core; the index is written here alone.
    const QList<TOpenedExam> opened = QtConcurrent::blockingMapped(ids, [&](const QString &id) {
        return Abandoned ? TOpenedExam()
                         : StoreRecord::Open(id, records->value(id), Unread.constFind(id)->second);
    });
    if (Abandoned) {
        return;
    }
    Index->Begin();
    TExamRows changed;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const auto unread = Unread.constFind(ids[i]);
        if (records->contains(ids[i])) {
            Tell(changed, Read(unread->first, unread->second, opened[i]), ids[i]);
        }
        Unread.erase(unread);
    }
    Index->Commit();
    if (!changed.isEmpty()) {
        emit RowsChanged(changed);
    }
    emit Progress(Total - static_cast<int>(Unread.size()), Total);
    ReadOn();
}

void TStoreScanner::Update()
{
    if (Abandoned || Pending.isEmpty() || !Index || !Connected()) {
        return;
    }
    const QStringList ids(Pending.cbegin(), Pending.cend());
    Pending.clear();
    const TOutcome<std::vector<StoreRecords::THeld>> held = StoreRecords::List(*Database, ids);
    const TOutcome<QHash<QString, StoreRecords::TKept>> kept =
        held ? StoreRecords::Corrections(*Database, ids) : held.Failures();
    const TOutcome<QHash<QString, QByteArray>> records =
        kept ? StoreRecords::Records(*Database, ids) : kept.Failures();
    if (!records) {
        Pending.unite(QSet<QString>(ids.cbegin(), ids.cend()));
        Failed(records.Failures());
        return;
    }
    Index->Begin();
    TExamRows changed;
    for (const StoreRecords::THeld &one : *held) {
        const QString &id = one.ExaminationId;
        Unread.remove(id);
        const StoreRecords::TKept corrections = kept->value(id);
        Tell(changed,
             Read(one, corrections, StoreRecord::Open(id, records->value(id), corrections)), id);
    }
    Index->Commit();
    if (!changed.isEmpty()) {
        emit RowsChanged(changed);
    }
}
