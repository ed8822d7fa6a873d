#pragma once

#include "ExamRow.h"

#include <QHash>
#include <QString>

// What the list of a results folder knew of each record the last time, in the user's cache:
// an SQLite file through Qt SQL. An entry holds only as long as the record file and its
// corrections are exactly as large and as old as when it was made; anything else is read again.
// Used from one thread, the one it was made on.
class TFolderIndex
{
public:
    // The files as they were when the entry was made: sizes and modification times in ms, -1 for
    // a file that was not there.
    struct TStamp
    {
        qint64 Size = -1;
        qint64 Modified = -1;
        qint64 CorrectionsSize = -1;
        qint64 CorrectionsModified = -1;
        friend bool operator==(const TStamp &, const TStamp &) = default;
    };
    struct TEntry
    {
        TStamp Stamp;
        TExamRow Row;
    };
    struct TScoresEntry
    {
        TStamp Stamp;
        std::optional<TExamRow::TScores> Scores; // none: the key does not score it
    };

    // An empty file name keeps nothing.
    explicit TFolderIndex(const QString &file);
    ~TFolderIndex();
    TFolderIndex(const TFolderIndex &) = delete;
    TFolderIndex &operator=(const TFolderIndex &) = delete;

    // The user's cache folder's index.
    static QString DefaultFile();
    // Why nothing is kept, or empty.
    const QString &Fault() const { return Failure; }

    QHash<QString, TEntry> Entries();
    QHash<QString, TScoresEntry> Scores(const QString &keySha256);

    // Changes made between Begin and Commit reach the file together.
    void Begin();
    void Commit();
    void Put(const QString &path, const TEntry &entry);
    void PutScores(const QString &path, const QString &keySha256, const TScoresEntry &entry);
    void Forget(const QString &path);

private:
    bool Open(const QString &file);
    bool Exec(const QString &statement);

    QString Connection;
    QString Failure;
};
