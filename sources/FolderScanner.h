#pragma once

#include "ExamRow.h"
#include "ExamSource.h"
#include "FolderIndex.h"
#include "ScaleKey.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <atomic>
#include <memory>

// The listing of results folders, on the thread it is moved to: every record file in them and
// their subfolders, taken from the index where it holds and read again where it does not, told
// in batches as it goes.
class TFolderScanner : public QObject
{
    Q_OBJECT

public:
    TFolderScanner(const QStringList &folders, const QString &indexFile);
    ~TFolderScanner() override;

    // Both run on the scanner's thread, in the order they were asked for.
    Q_INVOKABLE void SetKey(std::shared_ptr<const Scoring::TScaleKey> key);
    Q_INVOKABLE void Scan();
    // From any thread: a listing under way stops at its next record, telling nothing more.
    void Abandon() { Abandoned = true; }

signals:
    void RowsChanged(const TExamRows &rows);
    void RowsGone(const QStringList &paths);
    void Progress(int done, int total);
    void Trouble(const QString &why);
    // The folders there are to watch, whenever they change.
    void FoldersFound(const QStringList &folders);
    void Ended();

private:
    struct TFile
    {
        QString Path;
        TFolderIndex::TStamp Stamp;
        QDateTime Modified;
    };
    std::vector<TFile> Files(QStringList &troubles, QStringList &folders) const;
    // The index holds the file's row, and its scores when there is a key, as it is now.
    bool Fresh(const TFile &file) const;
    // From the index, or from exam, which is read here when it was not before.
    TExamRow RowOf(const TFile &file, std::optional<TOpenedExam> &exam);

    const QStringList Folders;
    const QString IndexFile;
    std::unique_ptr<TFolderIndex> Index; // made on the scanner's thread
    QHash<QString, TFolderIndex::TEntry> Stored;
    QHash<QString, TFolderIndex::TScoresEntry> StoredScores;
    std::shared_ptr<const Scoring::TScaleKey> Key;
    bool KeyChanged = false;
    QHash<QString, TFolderIndex::TEntry> Told; // as last told, by path
    QStringList Watched;
    std::atomic<bool> Abandoned{false};
};
