#pragma once

#include "Provenance.h"
#include "RecordStore.h"
#include "RecordWriter.h"
#include "Recorder.h"
#include "ResultsCsv.h"

#include <QObject>
#include <QString>
#include <vector>

// Keeps the record of one examination in a folder of result files, one file per examination.
// While the test runs the file is <stem>.csv.partial; from then on each write replaces it whole
// and atomically, so the file on disk is always complete up to the last statement written. After
// the last statement it becomes <stem>.csv, and its spreadsheet copy <stem>.xlsx is made beside it.
// The rows are made on the caller's thread; the disk, and the copy, are left to a writer thread,
// whose outcomes come back on the caller's thread.
class TResultsFile : public TRecorder
{
public:
    // provenance goes into every record; fallback: where the record goes on when folder cannot be
    // used at all, empty for none.
    TResultsFile(const QString &folder, const TProvenance &provenance,
                 const QString &fallback = DefaultFallback());

    bool Begin(const TExamModel &model, std::string &error) override;
    void Advance(const TExamModel &model) override;
    void Finish(const TExamModel &model) override;
    std::string Close() override;
    std::string Report() const override;

    // Returns once everything handed over is written or has failed, its outcome told.
    void Wait();

    // An unfinished record in the folder, as read.
    struct TUnfinished
    {
        QString Path;
        ResultsCsv::TRecord Record;
    };
    // The unfinished records in folder, oldest first, each read with the faults it has.
    static std::vector<TUnfinished> Unfinished(const QString &folder);
    // Reads the unfinished record at path and makes it the file this recorder goes on writing,
    // in its own folder: Begin then proves it can be written without touching it, and every
    // write keeps its rows as read. restored gets what it holds; error says why it cannot go on.
    bool Continue(const QString &path, TExamModel &restored, std::string &error);

    // The subject code as a safe part of a file name.
    static QString SafeCode(const QString &code);
    // The user's own folder for records that cannot go where they were meant to.
    static QString DefaultFallback();
    // The record's file as of the last outcome: the partial one during the test, the final one
    // after it.
    QString Path() const;
    const QString &ResultsFolder() const { return Folder; }
    // The last version handed over is on disk, as far as the outcomes told so far go.
    bool UpToDate() const;

private:
    enum class TFinal
    {
        NotYet,
        Written,
        Failed,
    };
    void Hand(const TExamModel &model, bool final);
    // Writes the spreadsheet copy of the finished record beside it: on the writer's thread, or on
    // the caller's once the writer is idle.
    void WriteCopy(const TExamModel &model, TStoreResult &result);
    void Deliver();
    QString Status() const;

    QString Folder; // the results folder chosen, where unfinished records are looked for
    QString FallbackFolder;
    const TProvenance Provenance;
    bool Continued = false; // an unfinished record read back
    // The file's text so far, so that each version formats only the statements just left.
    QByteArray Csv;
    int CsvRows = 0;
    TRecordStore Store;

    // What the outcomes told, for the operator.
    QString CurrentPath;
    QString SavedPath; // the last file written whole
    int SavedRows = 0; // statements in it
    bool LastWritten = true;
    int Failures = 0;     // versions during the test that were not written
    int FailureError = 0; // the last of them
    QString FailurePath;
    int FinalError = 0;
    QString FinalPath;
    QString LeftFolder; // the chosen folder, once the record has left it
    int LeftError = 0;
    TFinal Final = TFinal::NotYet;
    std::shared_ptr<const TExamModel> Finished; // the examination in the final version
    QString CopyPath;
    QString CopyFailure; // why the copy is not written, empty when it is
    bool CopyRetried = false;

    // Outcomes are posted to this object, which lives on the caller's thread.
    QObject Receiver;
    TRecordWriter Writer; // last: its thread ends before the rest goes
};
