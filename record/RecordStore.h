#pragma once

#include "AtomicFile.h"
#include "CopyMaker.h"
#include "RecordLock.h"
#include "SystemError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// What became of one write of the record.
struct TStoreResult
{
    // The file written, or the one that could not be; the folder when it could not be made.
    QString Path;
    // Why it was not written; none when it was.
    std::optional<TFailure> Failure;
    bool FolderFailed = false;
    // Set when the record left the chosen folder (its path) for the fallback one with this write,
    // and why.
    std::optional<TFailure> Left;
    // With the finished record: its copies.
    std::vector<TCopyOutcome> Copies;
};

// Where the record of one examination lives on disk and how it gets there: the name is taken
// exclusively when the test starts, every write replaces the file whole, a folder that went away
// is made again, and a folder that cannot be used at all gives way to the fallback folder. Not
// shared between threads: one thread at a time calls it, in turn.
class TRecordStore
{
public:
    // fallback may be empty: then there is none. A name counts as taken when a file of that stem
    // with one of copySuffixes exists.
    TRecordStore(const QString &folder, const QString &fallback, const QStringList &copySuffixes);

    // Takes the name <base>.csv.partial in the chosen folder, or <base>-2 and on when a record of
    // that name exists already, and writes bytes there (not yet flushed to disk).
    TStoreResult Begin(const QString &base, const QByteArray &bytes);
    // Replaces the unfinished record by bytes, or writes the finished one and removes the
    // unfinished one.
    TStoreResult Write(const QByteArray &bytes, bool final);
    // The copy <stem><suffix> beside the record, and what its files may be.
    QString CopyPath(const QString &suffix) const;
    TAtomicFile::TAccess FileAccess() const { return Access; }

    // The results folder: where a record is begun, and where unfinished records are looked for.
    const QString &ChosenFolder() const { return Chosen; }

    // Goes on with the unfinished record at path, in its folder and under its name, which count
    // as chosen and taken, held by lock; the fallback folder stays as it was.
    void Continue(const QString &path, TRecordLock lock);
    // The record is finished: its locks are let go.
    void Release();

    // A folder the record leaves for the fallback folder: one that cannot be used at all, or a
    // full disk or quota, when the fallback folder takes the record.
    static bool Leaves(int error);
    // What the unfinished record left behind in the folder it left becomes, so that it is no
    // longer offered: <stem>.csv.moved, and a note <stem>.moved.txt whose first line is the path
    // the record went on at.
    static QString MovedName(const QString &stem);
    static QString MovedNoteName(const QString &stem);
    // Renames the stale unfinished record at stale, which went on at current, and writes its
    // note; false when either could not be done yet (what is left is tried again).
    static bool Retire(const QString &stale, const QString &current);
    // Writes the note beside the record moved (<stem>.csv.moved) that went on at current, unless
    // it has one; false when it could not be written.
    static bool NoteMoved(const QString &moved, const QString &current);

private:
    // Writes in the folder in use, making it and taking the name again when it went away.
    int WriteIn(const QByteArray &bytes, bool final);
    int TakeName(const QByteArray &bytes);
    QString Target(bool final) const;
    void UseFolder(const QString &folder);
    void RetireStale(bool final);

    QString Chosen;
    QString Fallback;
    QStringList CopySuffixes;
    QString Folder; // in use
    QString Base;
    QString Stem;
    bool Taken = false;
    TAtomicFile::TAccess Access = TAtomicFile::TAccess::OwnerOnly;
    // Every name the record has held, in each folder it was in.
    std::vector<TRecordLock> Locks;
    QString Stale; // the unfinished record left behind in the folder left, until it is renamed
};
