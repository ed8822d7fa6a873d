#pragma once

#include "ExamSource.h"
#include "Figures.h"
#include "StudyExport.h"

#include <QStringList>
#include <memory>

// What the desk does with several examinations at once, each on a worker thread.
namespace SelectionTasks {

struct TScored
{
    std::vector<Figures::TExamination> Examinations; // the finished and scored, oldest first
    QStringList Skipped;                             // the others, each with why
};
TScored Score(const TExamSource &source, const QStringList &paths, const Scoring::TScaleKey &key);

// Scores each record at paths as --score does and writes its files beside it, several at once;
// a line for each, in their order, and whether every one was scored.
std::pair<QStringList, bool> ScoreFiles(const QStringList &paths, const Scoring::TScaleKey &key);

// The export's own options (see --export).
struct TExportOptions
{
    bool IncludePartial = false;
    bool AllowMixed = false;
    bool WithoutNames = false;
    bool Long = false;
};

struct TExported
{
    StudyExport::TResult Result;
    QString Summary; // the group summary's file written beside the table; empty for none
    QString SummaryFailure;
};
// The examinations at paths in one table at out, in the format its extension names, with the
// key's scores when there is one, and then that group's summary beside it
// (<out>.summary.csv).
TExported Export(const TExamSource &source, const QString &out, const QStringList &paths,
                 const std::shared_ptr<const Scoring::TScaleKey> &key,
                 const TExportOptions &options);

} // namespace SelectionTasks
