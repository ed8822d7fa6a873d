#pragma once

#include "Provenance.h"
#include "RecordFolder.h"
#include "RecordStore.h"
#include "Resource.h"

#include <QString>
#include <optional>
#include <vector>

// What the outcomes of a record's writes told so far, for the operator.
struct TRecordState
{
    enum class TFinal
    {
        NotYet,
        Written,
        Failed,
    };
    QString SavedPath; // the last file written whole
    int SavedRows = 0; // statements in it
    bool LastWritten = true;
    int Failures = 0;     // versions during the test that were not written, but for HeldFailures
    int HeldFailures = 0; // versions another program kept from replacing the file it held open
    std::optional<TFailure> LastFailure; // the last of them
    std::optional<TFailure> FinalFailure;
    std::optional<TFailure> Left; // the chosen folder, once the record has left it, and why
    QString FallbackFolder;
    TFinal Final = TFinal::NotYet;
    std::vector<TCopyOutcome> Copies; // of the finished record
};

// The record's messages to the operator, in Russian.
namespace RecordWording {

QString StartFailure(const TStoreResult &result);
QString ContinueFailure(const TFailure &failure);
// The record taken up could not be written in its folder and went on in the fallback folder.
QString ContinuedInFallback(const TFailure &left, const QString &path);
// Every failure, whether any answer is at risk, what to do and where the record is; empty when
// all went as it should.
QString Report(const TRecordState &state);

// What was finished at the start, one line; empty when there was nothing to finish.
QString Finished(const RecordFolder::TFinished &finished);

// Why the unfinished record at path cannot be continued.
QString NotUnfinished(const QString &path);
QString FinishedBeside(const QString &path, const QString &final);
QString HeldElsewhere(const QString &path);
QString ElsewhereAlready(const QString &path, const QString &other);
QString FinishedAlready(const QString &path, const QString &finished);
// Shown in the list for a record that cannot be picked, instead of what it holds.
QString ListedHeldElsewhere();
QString ListedElsewhereAlready(const QString &other);
QString ListedFinishedAlready(const QString &finished);
QString Faulty(const QString &path, const TFailures &faults);
QString OtherStatements(const QString &path, const QString &loadedSource,
                        const QString &neededSource);

} // namespace RecordWording
