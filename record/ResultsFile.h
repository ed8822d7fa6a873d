#pragma once

#include "CopyMaker.h"
#include "Provenance.h"
#include "RecordFeed.h"
#include "RecordStore.h"
#include "RecordWording.h"
#include "RecordWriter.h"
#include "Recorder.h"
#include "ResultsCsv.h"
#include "Resumable.h"

#include <QObject>
#include <QString>
#include <vector>

// Keeps the record of one examination in a folder of result files, one file per examination.
// While the test runs the file is <stem>.csv.partial; from then on each write replaces it whole
// and atomically, so the file on disk is always complete up to the last statement written. After
// the last statement it becomes <stem>.csv, and its copies (the spreadsheet, ...) are made beside
// it. The rows are made on the caller's thread; the disk, and the copies, are left to a writer
// thread, whose outcomes come back on the caller's thread.
class TResultsFile : public TRecorder, public TResumable
{
public:
    using TUnfinished = ::TUnfinished;

    // provenance goes into every record; fallback: where the record goes on when folder cannot be
    // used at all, empty for none; copies: made of the finished record, each beside it.
    TResultsFile(const QString &folder, const TProvenance &provenance,
                 const QString &fallback = DefaultFallback(),
                 TCopyMakers copies = StandardCopies());

    void Begin(const TExamModel &model) override;
    void Advance(const TExamModel &model) override;
    void Finish(const TExamModel &model) override;
    std::string Close() override;
    std::string Report() const override;

    // Returns once everything handed over is written or has failed, its outcome told.
    void Wait();
    // Hands each version, once it is on disk, to feed as well; set before the test begins.
    void Feed(std::shared_ptr<TRecordFeed> feed) { Fed = std::move(feed); }

    // The unfinished records in folder, oldest first, each read with the faults it has; one held
    // by another program, or gone on in another file (here or in fallback), cannot be picked.
    static std::vector<TUnfinished> Unfinished(const QString &folder,
                                               const QString &fallback = QString());
    QString ResultsFolder() const override { return Store.ChosenFolder(); }
    std::function<std::vector<TUnfinished>()> UnfinishedReader() const override
    {
        return [folder = Store.ChosenFolder(), fallback = State.FallbackFolder] {
            return Unfinished(folder, fallback);
        };
    }
    // Reads the unfinished record at path and makes it the file this recorder goes on writing,
    // in its own folder: its first version then proves it can be written, and every
    // write keeps its rows as read; it is held against other programs from here on. It is refused
    // when another program holds it, when the finished record is beside it, when it holds no
    // statement or all of them, when it went on in the fallback folder already, and when it was
    // made with other statements.
    TOutcome<TExamModel> Continue(const QString &path) override;

    // Finishes in the results folder and the fallback folder what programs that ended too early
    // left half-done (see RecordFolder::FinishInterrupted); what it did, for the start screen,
    // empty for nothing.
    QString FinishInterrupted() const { return InterruptedFinisher()(); }
    // The same as a function that holds what it needs, for a thread of its own.
    std::function<QString()> InterruptedFinisher() const;

    // The user's own folder for records that cannot go where they were meant to.
    static QString DefaultFallback();
    // The record's file as of the last outcome: the partial one during the test, the final one
    // after it.
    QString Path() const;
    // The last version handed over is on disk, as far as the outcomes told so far go.
    bool UpToDate() const;

private:
    void Hand(const TExamModel &model, bool final);
    // Hands the record as it stands to the writer; the first version after Begin begins it.
    void Post(bool final);
    // One version, on the writer's thread.
    TStoreResult Write(const TRecordWriter::TJob &job);
    // The record could not be begun: tells why.
    void NotStarted(const TStoreResult &result);
    // Writes the copies of the finished record beside it: on the writer's thread, or on the
    // caller's once the writer is idle; only those not yet written when retry.
    void WriteCopies(const TExamModel &model, std::vector<TCopyOutcome> &copies, bool retry);
    void Deliver();

    const TProvenance Provenance;
    const TCopyMakers Copies;
    bool Continued = false; // an unfinished record read back
    QByteArray ReadCsv;     // its text as read, and its statements
    int ReadRows = 0;
    // The file's text so far, so that each version formats only the statements just left.
    QByteArray Csv;
    int CsvRows = 0;
    // Begin was called and the record is begun with the next version, its name made of
    // StartBase (empty when continued).
    bool Starting = false;
    QString StartBase;
    bool NotBegun = false; // on the writer's thread: what follows a failed start is not written
    TRecordStore Store;

    TRecordState State;
    QString CurrentPath;
    std::shared_ptr<const TExamModel> Finished; // the examination in the final version
    std::shared_ptr<TRecordFeed> Fed;

    // Outcomes are posted to this object, which lives on the caller's thread.
    QObject Receiver;
    TRecordWriter Writer; // last: its thread ends before the rest goes
};
