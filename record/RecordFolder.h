#pragma once

#include "CopyMaker.h"
#include "ResultsCsv.h"

#include <QString>
#include <QStringList>
#include <map>

// The records of a folder as files: read safely, found by examination, and what an interrupted
// program left half-done there finished.
namespace RecordFolder {

// One examination, however many files hold it: its id, with the subject and the start.
QString Examination(const ResultsCsv::TRecord &record);
// The records of one examination in a folder.
struct TExaminationFiles
{
    QString Finished;   // a finished record of it; empty for none
    QString Unfinished; // the unfinished one that holds the most answers; empty for none
    int UnfinishedAnswers = 0;
};
// The records in folder that can be read, by examination.
std::map<QString, TExaminationFiles> ByExamination(const QString &folder);
bool SameFile(const QString &a, const QString &b);

// Where the examination of the unfinished record at path went on or ended instead, when path is
// not the file to go on with: a record of it in the fallback folder, a finished one here, or an
// unfinished one here with more answers. Empty Path when path is the one.
struct TGoneOn
{
    QString Path;
    bool Finished = false;
};
TGoneOn GoneOn(const QString &path, const ResultsCsv::TRecord &record,
               const std::map<QString, TExaminationFiles> &here,
               const std::map<QString, TExaminationFiles> &fallback);

// What FinishInterrupted did.
struct TFinished
{
    int Copied = 0;  // finished records whose missing copies were written
    int Failed = 0;  // finished records whose copies could not be written
    QString Failure; // the first reason
    int Retired = 0; // partials left behind by a record that went on in fallback, renamed
    int Noted = 0;   // notes beside such partials, written only now
    int Removed = 0; // temporary files of writes that never ended, removed

    // What was finished in another folder as well; the first reason stays the first.
    TFinished &operator+=(const TFinished &other);
};

// Removes the temporary files that writes of the record of stem in folder, or of its copies,
// left when they never ended; the caller holds the record's lock. How many were removed.
int RemoveTemporaries(const QString &folder, const QString &stem, const TCopyMakers &copies);

// Finishes in folder what programs that ended too early left: a finished record without one of
// its copies gets it; an unfinished record that went on in the fallback folder is renamed so
// that it is no longer offered, with a note of where it went on; temporary files of records nobody
// holds are removed. Records another program holds are left to it.
TFinished FinishInterrupted(const QString &folder, const QString &fallback,
                            const TCopyMakers &copies);

} // namespace RecordFolder
