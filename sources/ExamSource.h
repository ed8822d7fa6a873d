#pragma once

#include "CorrectionsCsv.h"
#include "ExamRow.h"
#include "ResultsCsv.h"
#include "ScaleKey.h"

#include <QObject>
#include <memory>

// One examination read in full, its corrections applied.
struct TOpenedExam
{
    ResultsCsv::TRecord Record; // Record.Model holds the subject as corrected
    std::vector<CorrectionsCsv::TCorrection> Corrections;
    // The corrections could not be used (their file's line and fault): the record is uncorrected.
    QString CorrectionsFault;
    bool Corrected() const { return !Corrections.empty(); }
};

// Where examinations come from: a results folder, or the lab's database. Lists them and keeps
// the list up to date as they change, on a thread of its own; reads one in full and writes a
// correction, from any thread.
class TExamSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts listing, and watching for changes from then on.
    virtual void Start() = 0;
    // The key the rows are scored with from the next listing on; none for no scores.
    virtual void SetKey(std::shared_ptr<const Scoring::TScaleKey> key) = 0;
    // Lists again now, not waiting for a change to be seen.
    virtual void Recheck() = 0;

    virtual TOpenedExam Open(const QString &path) const = 0;
    // Keeps a correction for the examination at path; why it could not, or empty.
    virtual QString Correct(const QString &path, const CorrectionsCsv::TCorrection &correction) = 0;

    // What an export reads of the examination at path: its record's bytes, and the corrections
    // kept for it applied to model, read from them (why they cannot be, or empty).
    virtual TOutcome<QByteArray> Bytes(const QString &path) const = 0;
    virtual QString Corrected(const QString &path, TExamModel &model) const = 0;
    // The paths are files of this computer's, an export's inputs as they are.
    virtual bool InFiles() const = 0;

signals:
    // Rows new or changed since they were last told.
    void RowsChanged(const TExamRows &rows);
    // Examinations no longer there.
    void RowsGone(const QStringList &paths);
    // done of total examinations listed so far.
    void Progress(int done, int total);
    // A listing has ended; the first one tells every examination the source holds.
    void Listed();
    // What keeps the source from being listed in full (a folder gone, the index refused).
    void Trouble(const QString &why);
    // How the source stands while it lasts (its server out of reach); empty when all is well.
    void State(const QString &state);
};
