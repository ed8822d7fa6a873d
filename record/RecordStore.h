#pragma once

#include "AtomicFile.h"

#include <QByteArray>
#include <QString>

// What became of one write of the record.
struct TStoreResult
{
    int Error = 0; // the system's code, 0 when written
    // The file written, or the one that could not be; the folder when it could not be made.
    QString Path;
    bool FolderFailed = false;
    // Set when the record left the chosen folder for the fallback one with this write.
    QString LeftFolder;
    int LeftError = 0;
    // With the finished record: its spreadsheet copy, and why it could not be written (empty
    // when it was).
    QString CopyPath;
    QString CopyFailure;
};

// Where the record of one examination lives on disk and how it gets there: the name is taken
// exclusively when the test starts, every write replaces the file whole, a folder that went away
// is made again, and a folder that cannot be used at all gives way to the fallback folder. Not
// shared between threads: one thread at a time calls it, in turn.
class TRecordStore
{
public:
    // fallback may be empty: then there is none.
    TRecordStore(const QString &folder, const QString &fallback);

    // Takes the name <base>.csv.partial in the chosen folder, or <base>-2 and on when a record of
    // that name exists already, and writes bytes there (not yet flushed to disk).
    TStoreResult Begin(const QString &base, const QByteArray &bytes);
    // Replaces the unfinished record by bytes, or writes the finished one and removes the
    // unfinished one.
    TStoreResult Write(const QByteArray &bytes, bool final);
    // Replaces the spreadsheet copy beside the record by bytes; the system's code, 0 when done.
    int WriteCopy(const QByteArray &bytes);
    QString CopyPath() const;

    // Goes on with the unfinished record at path, in its folder and under its name, which count
    // as chosen and taken; the fallback folder stays as it was.
    void Continue(const QString &path);

    static QString FinalName(const QString &stem);
    static QString PartialName(const QString &stem);
    static QString CopyName(const QString &stem);
    // The stem of an unfinished record's file name; empty when it is not one.
    static QString PartialStem(const QString &fileName);

private:
    // Writes in the folder in use, making it and taking the name again when it went away.
    int WriteIn(const QByteArray &bytes, bool final);
    int TakeName(const QByteArray &bytes);
    QString Target(bool final) const;
    void UseFolder(const QString &folder);

    QString Chosen;
    QString Fallback;
    QString Folder; // in use
    QString Base;
    QString Stem;
    bool Taken = false;
    TAtomicFile::TAccess Access = TAtomicFile::TAccess::OwnerOnly;
};
