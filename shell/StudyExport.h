#pragma once

#include "Study.h"
#include "StudyTable.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

// A folder of records, or several, turned into one table file: the whole of `--export`, with no
// display and no window.
namespace StudyExport {

enum class TFormat
{
    Csv,
    Xlsx,
    Sav,
};
// By the name's extension, in any case.
std::optional<TFormat> FormatOf(const QString &path);

// Records that are not files of a folder (the lab's store's): their names, how each is read, and
// how the corrections kept for it are applied.
struct TSource
{
    QStringList Names;
    TStudy::TReader Read;
    decltype(TStudy::TOptions::Correct) Correct;
};

struct TRequest
{
    QString Out;
    QStringList Inputs; // files and folders
    // In place of Inputs.
    std::optional<TSource> Source;
    bool Recursive = false;
    bool IncludePartial = false;
    bool AllowMixed = false;
    TStudyShape Shape;
    // Statement texts that may be the records', for the answers' labels; the set whose checksum
    // the records carry is used.
    std::vector<std::vector<std::string>> KnownStatements;
    // The scale scores and indicators as further columns; none without a key.
    std::vector<TStudyTable::TScoreColumn> ScoreColumns;
    TStudy::TScorer Scorer;
};

// Exit statuses.
constexpr int AllTaken = 0;
constexpr int SomeSkipped = 1;
constexpr int Refused = 2; // nothing written: the request itself cannot be carried out
constexpr int NotWritten = 3;

struct TResult
{
    int Status = AllTaken;
    // For standard output: a line per input file, taken or skipped and why, then the summary.
    QStringList Lines;
    // For standard error: why nothing was written.
    QString Refusal;
};

TResult Run(const TRequest &request);

} // namespace StudyExport
