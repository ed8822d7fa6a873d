/*
 * Builds one table out of many examination records and writes it as CSV, XLSX or SAV. Run takes
 * the format from the output name, gathers the records from the given paths or from
 * request.Source, and has TStudy::Read turn them into rows, an outcome per file and groups by
 * statement set. The table is made whole in memory before the output is touched, so a refusal on
 * the way leaves an earlier table as it was. The result carries the lines to show, a status, and
 * in Refusal the reason when no table was written.
 */
#include "StudyExport.h"

#include "AtomicFile.h"
#include "Counted.h"
#include "FolderRecord.h"
#include "Provenance.h"
#include "RecordFiles.h"
#include "StudyCsv.h"
#include "StudySav.h"
#include "StudyXlsx.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>

namespace StudyExport {

namespace {

// The three words are the Russian plural forms, as in 1 запись, 3 записи, 5 записей.
QString Count(qsizetype count, const char *one, const char *few, const char *many)
{
    return Resource::Counted(static_cast<int>(count), one, few, many);
}

// Why has two roles: for a file left out it is the reason, for one taken it is a remark in
// brackets, dropped when empty.
QString Line(const TStudy::TOutcome &outcome)
{
    const QString said = TStudy::Word(outcome) + QStringLiteral(": ") + outcome.Path;
    if (!outcome.Taken) {
        return said + QStringLiteral(": ") + outcome.Why;
    }
    return said + (outcome.Why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(outcome.Why));
}

// Lists the files under the checksum of their statements, so that the user can pick out one group
// and export it by itself.
QString MixedRefusal(const std::vector<TStudy::TStatementsGroup> &groups)
{
    QStringList lines{QStringLiteral("Записи сделаны с разными наборами утверждений, таблица не "
                                     "записана. Группы:")};
    for (const TStudy::TStatementsGroup &group : groups) {
        lines << QStringLiteral("  %1 (%2): %3")
                     .arg(group.Sha256, group.Sources.join(QStringLiteral(", ")),
                          Count(group.Files.size(), "запись", "записи", "записей"));
        for (const QString &file : group.Files) {
            lines << QStringLiteral("    ") + file;
        }
    }
    lines << QStringLiteral("Выгрузите записи каждой группы отдельно или добавьте --allow-mixed "
                            "(тогда их различает столбец statements_sha256).");
    return lines.join(QLatin1Char('\n'));
}

// The texts the records were made with, when every one of them was made with the same known set.
std::vector<std::string> LabelTexts(const TStudy &study, const TRequest &request)
{
    // Labels from one set would be wrong on the rows of another, so a mixed study gets none;
    // neither does one without groups.
    if (study.Groups.size() != 1) {
        return {};
    }
    for (const std::vector<std::string> &statements : request.KnownStatements) {
        // The sets are matched by checksum, not by the name of their source. Records made with
        // statements that are not among the known ones go without labels.
        if (TProvenance::StatementsChecksum(statements) == study.Groups.front().Sha256) {
            return statements;
        }
    }
    return {};
}

// Whether writing to out would replace one of the files being read. The files themselves are
// compared, not their names, so another spelling of the path or a link to the same file is caught.
bool IsInput(const QString &out, const QStringList &files)
{
    std::error_code error;
    const std::filesystem::path target = QFileInfo(out).filesystemAbsoluteFilePath();
    // A target that does not exist yet cannot be an input, and equivalent() needs existing files
    // to compare.
    if (!std::filesystem::exists(target, error)) {
        return false;
    }
    for (const QString &file : files) {
        // With an error code given, a failed comparison does not throw but returns false, and the
        // next file is tried.
        if (std::filesystem::equivalent(target, QFileInfo(file).filesystemAbsoluteFilePath(),
                                        error)) {
            return true;
        }
    }
    return false;
}

// The closing lines of the result. With written false the table is not mentioned, so the paths
// that end without a table must pass false.
QStringList Summary(const TStudy &study, const QString &out, bool written)
{
    qsizetype taken = 0;
    QStringList partial;
    QStringList resumed;
    for (const TStudy::TOutcome &outcome : study.Outcomes) {
        taken += outcome.Taken ? 1 : 0;
        // Counted apart from Taken: an unfinished record is listed here even when it was left out
        // of the table.
        if (outcome.Partial) {
            partial << outcome.Path;
        }
        if (outcome.Resumed) {
            resumed << outcome.Path;
        }
    }
    const qsizetype all = static_cast<qsizetype>(study.Outcomes.size());
    QStringList lines;
    if (!partial.isEmpty()) {
        lines << QStringLiteral("Незаконченные записи: %1").arg(partial.join(QStringLiteral(", ")));
    }
    if (!resumed.isEmpty()) {
        lines << QStringLiteral("Продолженные после перерыва: %1")
                     .arg(resumed.join(QStringLiteral(", ")));
    }
    // The + binds tighter than <<, so the totals and the table's name form a single line. With 5
    // outcomes of which 3 were taken, it tells 5, 3 and 2.
    lines << QStringLiteral("Итого файлов: %1; взято: %2; пропущено: %3.")
                     .arg(all)
                     .arg(taken)
                     .arg(all - taken) +
                 (written ? QStringLiteral(" Таблица: %1 (%2).")
                                .arg(QDir::toNativeSeparators(out),
                                     Count(study.Rows.size(), "строка", "строки", "строк"))
                          : QString());
    return lines;
}

} // namespace

std::optional<TFormat> FormatOf(const QString &path)
{
    // The part after the last dot decides, in any letter case: "study.2.XLSX" is Xlsx, while
    // "a.csv.partial" has no format.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"csv") {
        return TFormat::Csv;
    }
    if (suffix == u"xlsx") {
        return TFormat::Xlsx;
    }
    if (suffix == u"sav") {
        return TFormat::Sav;
    }
    return std::nullopt;
}

TResult Run(const TRequest &request)
{
    TResult result;
    // Checked first, so that a mistyped name is refused before any record is read.
    const std::optional<TFormat> format = FormatOf(request.Out);
    if (!format) {
        result.Status = Refused;
        result.Refusal = QStringLiteral("у файла таблицы %1 нужно расширение .csv, .xlsx или .sav")
                             .arg(QDir::toNativeSeparators(request.Out));
        return result;
    }
    const TOutcome<QStringList> named =
        request.Source
            ? TOutcome<QStringList>(request.Source->Names)
            : RecordFiles::Named(request.Inputs,
                                 {.Recursive = request.Recursive, .Hidden = true, .Special = true});
    if (!named) {
        result.Status = Refused;
        result.Refusal = named.Failure().Message;
        return result;
    }
    const QStringList &files = *named;
    // Names that come from a Source are not compared with the target; a folder as the target is
    // refused in both cases. This has to precede the reading and writing, since the output would
    // take the place of a record.
    if ((!request.Source && IsInput(request.Out, files)) || QFileInfo(request.Out).isDir()) {
        result.Status = Refused;
        result.Refusal = QStringLiteral("таблица %1 заняла бы место одной из читаемых записей или "
                                        "папки: выберите другое имя")
                             .arg(QDir::toNativeSeparators(request.Out));
        return result;
    }
    if (files.isEmpty()) {
        result.Status = Refused;
        result.Refusal =
            request.Source ? QStringLiteral("в базе данных лаборатории нет обследований")
                           : QStringLiteral("в %1 нет записей обследований (*.csv, *.csv.partial)")
                                 .arg(request.Inputs.join(QStringLiteral(", ")));
        return result;
    }

    // Reader and corrector go together: records from a Source are read and corrected through it,
    // the others through RecordFiles and FolderRecord. The lambda fits the two-argument call that
    // is expected here to FolderRecord::Correct.
    const TStudy study = TStudy::Read(
        files, request.Source ? request.Source->Read : TStudy::TReader(&RecordFiles::Bytes),
        {request.IncludePartial,
         request.Source ? request.Source->Correct
                        : [](const QString &path,
                             TExamModel &model) { return FolderRecord::Correct(path, model); }},
        request.Scorer);
    // Filled before the checks that follow, so that a refused export still tells what became of
    // each file.
    for (const TStudy::TOutcome &outcome : study.Outcomes) {
        result.Lines << Line(outcome);
    }
    // Fewer rows than outcomes means that some file did not get into the table: 10 outcomes with 9
    // rows end as SomeSkipped, although the table is written.
    const bool someSkipped = study.Rows.size() < study.Outcomes.size();
    // Records made with different statements share a table only when the request allows it.
    if (study.Groups.size() > 1 && !request.AllowMixed) {
        result.Lines << Summary(study, request.Out, false);
        result.Status = Refused;
        result.Refusal = MixedRefusal(study.Groups);
        return result;
    }

    if (study.Rows.empty()) {
        // An empty table in place of a good one would lose the good one for nothing.
        result.Lines << Summary(study, request.Out, false);
        result.Status = NotWritten;
        result.Refusal = QStringLiteral("ни одна запись не взята: таблица %1 не записана%2")
                             .arg(QDir::toNativeSeparators(request.Out),
                                  QFileInfo::exists(request.Out)
                                      ? QStringLiteral(", прежний файл оставлен как был")
                                      : QString());
        return result;
    }
    const TStudyTable table(study.Rows, LabelTexts(study, request), request.ScoreColumns,
                            request.Shape);
    // Starts as an empty success so that the variable has a value; the switch puts the real bytes
    // or a failure in its place.
    TOutcome<QByteArray> bytes = QByteArray();
    switch (*format) {
    case TFormat::Csv:
        bytes = StudyCsv::Bytes(table);
        break;
    case TFormat::Xlsx:
        // This format is also given the outcomes, so it can tell of files that have no row.
        bytes = StudyXlsx::Bytes(table, study.Outcomes);
        break;
    case TFormat::Sav:
        bytes = StudySav::Bytes(table);
        break;
    }
    // Collects a failure from either step, building the bytes or writing them, so that one branch
    // below can report both. An empty text means success.
    QString error = bytes ? QString() : bytes.Failure().Message;
    if (bytes) {
        if (const std::optional<TFailure> failure =
                TAtomicFile::Write(request.Out, *bytes,
                                   TAtomicFile::AccessIn(QFileInfo(request.Out).absolutePath()))) {
            error = failure->Message;
        }
    }
    if (!error.isEmpty()) {
        result.Lines << Summary(study, request.Out, false);
        result.Status = NotWritten;
        result.Refusal = QStringLiteral("таблица %1 не записана: %2")
                             .arg(QDir::toNativeSeparators(request.Out), error);
        return result;
    }
    result.Lines << Summary(study, request.Out, true);
    result.Status = someSkipped ? SomeSkipped : AllTaken;
    return result;
}

} // namespace StudyExport
