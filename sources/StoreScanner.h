#pragma once

#include "ExamRow.h"
#include "ExamSource.h"
#include "FolderIndex.h"
#include "ScaleKey.h"
#include "StoreRecords.h"

#include <QFutureWatcher>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <atomic>
#include <deque>
#include <memory>
#include <optional>

class QSocketNotifier;

// The listing of the lab's store, on the thread it is moved to, over one connection of its own
// that listens for the store's notices: every examination at once from what the store tells
// without its record, then each record read in the background to complete its row (the index
// keeps rows between runs, as it does for folders); an examination the store tells of is read
// again at once. A connection lost is made again every few seconds.
class TStoreScanner : public QObject
{
    Q_OBJECT

public:
    TStoreScanner(const QString &conninfo, const QString &indexFile, int retryMs);
    ~TStoreScanner() override;

    // All of them run on the scanner's thread, in the order they were asked for.
    Q_INVOKABLE void SetKey(std::shared_ptr<const Scoring::TScaleKey> key);
    Q_INVOKABLE void Scan();
    // From any thread: what is under way stops at its next step, telling nothing more.
    void Abandon() { Abandoned = true; }
    // A listing is asked for and has not begun.
    std::atomic<bool> ScanAsked{false};

signals:
    void RowsChanged(const TExamRows &rows);
    void RowsGone(const QStringList &paths);
    void Progress(int done, int total);
    void Trouble(const QString &why);
    void State(const QString &state);
    void Ended();

private:
    bool Connected();
    // A statement failed: with the connection broken, it is made again later.
    void Failed(const TFailures &faults);
    void Heard();
    void Update();
    void ReadSome();
    // The row of held as the index keeps it, when it keeps it as held is now.
    std::optional<TExamRow> Kept(const StoreRecords::THeld &held,
                                 const StoreRecords::TKept &kept) const;
    // Held is to be read, its row being what the store told.
    void Queue(const StoreRecords::THeld &held, const StoreRecords::TKept &kept);
    // What the index keeps: its rows once, the key's scores once for each key.
    struct TIndexRead
    {
        std::optional<QHash<QString, TFolderIndex::TEntry>> Entries;
        bool WithScores = false;
        QString KeySha256; // the scores' key; empty for none
        QHash<QString, TFolderIndex::TScoresEntry> Scores;
    };
    // Reads on a thread of its own what is not read yet, while the store is asked.
    void StartReadingIndex();
    // Takes what was read, and tells the rows it keeps of those still to be read.
    void ReadIndex(TIndexRead read);
    void IndexWasRead();
    // The records still to be read are read from now on, a few at a time, unless the index is
    // still being read (it may keep them).
    void ReadOn();
    // The row of held read as exam, kept in the index.
    TExamRow Read(const StoreRecords::THeld &held, const StoreRecords::TKept &kept,
                  const TOpenedExam &exam);
    void Tell(TExamRows &changed, TExamRow row, const QString &id);

    const QString Conninfo;
    const QString IndexFile;
    std::optional<TDatabase> Database;
    std::unique_ptr<QSocketNotifier> Notifier;
    QTimer *Retry;
    QTimer *Settle; // notices in a burst, read once
    QSet<QString> Pending;
    std::unique_ptr<TFolderIndex> Index; // made on the scanner's thread
    QHash<QString, TFolderIndex::TEntry> Stored;
    QHash<QString, TFolderIndex::TScoresEntry> StoredScores;
    std::shared_ptr<const Scoring::TScaleKey> Key;
    bool KeyChanged = false;
    bool StoredRead = false;
    bool ScoresRead = false;
    QFutureWatcher<TIndexRead> *IndexReading;
    bool IndexToTake = false; // read, or being read, and not taken yet
    // What is still to be read, by id, with what the store told of it.
    std::deque<QString> ToRead;
    QHash<QString, std::pair<StoreRecords::THeld, StoreRecords::TKept>> Unread;
    bool ReadQueued = false;
    int Total = 0;
    QHash<QString, QString> PathOf; // the rows told, by id
    QHash<QString, TExamRow> Told;  // as last told, by path
    std::atomic<bool> Abandoned{false};
};
