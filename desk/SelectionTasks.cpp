/*
 * Carries out work on a selection of examinations without any user interface: scoring them for the
 * figure pages, scoring the files themselves, and exporting them as a table. Results come back as
 * values with texts for the user, and one examination that can't be scored does not stop the rest.
 * Export calls Score after the table is written, to make the group summary beside it.
 */
#include "SelectionTasks.h"

#include "AtomicFile.h"
#include "ExamReading.h"
#include "ExportScores.h"
#include "ScoreRecord.h"

#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>

namespace SelectionTasks {

// Puts the scored examinations in order of their start, as Figures::Retests needs. Those without a
// profile are left out and listed in Skipped with the reason.
TScored Score(const TExamSource &source, const QStringList &paths, const Scoring::TScaleKey &key)
{
    TScored scored;
    // Copied once for the whole loop, because each reading takes the key as a shared pointer.
    const auto shared = std::make_shared<const Scoring::TScaleKey>(key);
    std::vector<std::pair<qint64, Figures::TExamination>> found;
    for (const QString &path : paths) {
        const TExamReading reading = TExamReading::Of(source, path, shared, 0);
        if (!reading.Profile) {
            scored.Skipped << QDir::toNativeSeparators(path) + QStringLiteral(": ") +
                                  reading.NotScored;
            continue;
        }
        const TExamModel &model = reading.Exam.Record.Model;
        found.push_back({Scoring::EpochSeconds(model.StartedAt),
                         {ResultsCsv::IsoDateTime(model.StartedAt, false), *reading.Profile}});
    }
    // Being stable, the sort leaves examinations with the same start in the order of paths.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (auto &[at, examination] : found) {
        scored.Examinations.push_back(std::move(examination));
    }
    return scored;
}

std::pair<QStringList, bool> ScoreFiles(const QStringList &paths, const Scoring::TScaleKey &key)
{
    // Files are scored in parallel, yet the results keep the order of paths. The call returns only
    // when all are done, so the key can be captured by reference; the threads share it and must
    // only read it.
    const QList<std::pair<QString, bool>> told =
        QtConcurrent::blockingMapped(paths, [&key](const QString &path) {
            QString line;
            const bool scored = ScoreRecord::Score(path, key, line);
            return std::pair(QDir::toNativeSeparators(path) + QStringLiteral(": ") + line, scored);
        });
    QStringList lines;
    // Stays true for an empty list.
    bool all = true;
    for (const auto &[line, scored] : told) {
        lines << line;
        all = all && scored;
    }
    return {lines, all};
}

TExported Export(const TExamSource &source, const QString &out, const QStringList &paths,
                 const std::shared_ptr<const Scoring::TScaleKey> &key,
                 const TExportOptions &options)
{
    TExported exported;
    StudyExport::TRequest request;
    request.Out = out;
    if (source.InFiles()) {
        request.Inputs = paths;
    } else {
        // Examinations that are not files are fetched through these callbacks, which hold source
        // by reference; it must outlive the run below.
        request.Source = {paths, [&source](const QString &path) { return source.Bytes(path); },
                          [&source](const QString &path, TExamModel &model) {
                              return source.Corrected(path, model);
                          }};
    }
    request.IncludePartial = options.IncludePartial;
    request.AllowMixed = options.AllowMixed;
    request.Shape.WithoutNames = options.WithoutNames;
    request.Shape.Long = options.Long;
    request.KnownStatements.push_back(Resource::Statements());
    // The key is optional: without one the table has no score columns and no summary is made.
    if (key) {
        request.ScoreColumns = ExportScores::Columns(*key);
        request.Scorer = ExportScores::Scorer(*key);
    }
    exported.Result = StudyExport::Run(request);
    // With no table written there is nothing for a summary to stand beside, so its path stays
    // empty.
    if (!key || exported.Result.Status == StudyExport::Refused ||
        exported.Result.Status == StudyExport::NotWritten) {
        return exported;
    }
    std::vector<Scoring::TProfile> profiles;
    for (Figures::TExamination &examination : Score(source, paths, *key).Examinations) {
        profiles.push_back(std::move(examination.Profile));
    }
    const QFileInfo table(out);
    // Only the last suffix is replaced: "group.2.csv" gets "group.2.summary.csv" in the same
    // folder.
    exported.Summary =
        table.dir().filePath(table.completeBaseName() + QStringLiteral(".summary.csv"));
    const QByteArray bytes = Figures::Summary(Scoring::Summarize(profiles), *key).Csv();
    // A summary that fails to write is told separately and leaves the table's own result as it
    // was.
    if (const std::optional<TFailure> failure = TAtomicFile::Write(exported.Summary, bytes)) {
        exported.SummaryFailure = failure->Message;
    }
    return exported;
}

} // namespace SelectionTasks
