#pragma once

#include "ExamModel.h"
#include "Failure.h"
#include "StudyRow.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The records of a study gathered for one table: every input file read, checked and either taken
// or skipped with the reason.
struct TStudy
{
    struct TOptions
    {
        // Unfinished records as rows too, their missing statements empty.
        bool IncludePartial = false;
        // Puts right what was corrected of the registration since the record at path was made;
        // why it cannot, which skips the file, or nothing. None: records as they are.
        std::function<std::optional<TFailure>(const QString &path, TExamModel &model)> Correct;
    };
    // What the score columns hold for one examination: its indicators always, its scale scores
    // only when it can be scored, and why not when it cannot.
    struct TScored
    {
        std::vector<TStudyRow::TScore> Values; // in the order of the score columns
        std::optional<TFailure> Unscored;
    };
    // Scores an examination made with the statements of that checksum.
    using TScorer = std::function<TScored(const TExamModel &, const QString &statementsSha256)>;

    // What became of one input file.
    struct TOutcome
    {
        QString Path;
        bool Taken = false;
        // Why it was skipped; for one taken, what to know of it (unfinished, resumed), or empty.
        QString Why;
        bool Partial = false;
        bool Resumed = false;
    };

    // The records taken that share one set of statements.
    struct TStatementsGroup
    {
        QString Sha256;
        QStringList Sources; // their statements_source values
        QStringList Files;
    };

    // "взята" or "пропущена", as the listing says it.
    static QString Word(const TOutcome &outcome);

    // The taken, in the order of the instant they started.
    std::vector<TStudyRow> Rows;
    // Every input file, in the order given.
    std::vector<TOutcome> Outcomes;
    // Of the taken; more than one means the statements differ.
    std::vector<TStatementsGroup> Groups;

    // The bytes of a record file, or why it cannot be read.
    using TReader = std::function<::TOutcome<QByteArray>(const QString &path)>;

    // Reads every file through read; a file that cannot be read or is no record is skipped with
    // its reason (the line of its fault) and never stops the rest. Of files that hold the same
    // examination, the finished one is taken once.
    static TStudy Read(const QStringList &files, const TReader &read, const TOptions &options,
                       const TScorer &scorer = {});
};
