#include "Study.h"

#include "RecordName.h"
#include "RegularFile.h"
#include "ResultsCsv.h"
#include "SystemError.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTimeZone>
#include <algorithm>
#include <map>

namespace {

// A record is a few hundred kilobytes; a file far larger is not one, and is not read whole.
constexpr qint64 MaxRecordBytes = 64 * 1024 * 1024;

const QStringList RecordPatterns = {QStringLiteral("*.csv"), QStringLiteral("*.csv.partial")};

QString Count(int count, const char *one, const char *few, const char *many)
{
    return QString::fromStdString(Resource::Counted(count, one, few, many));
}

QString OnOneLine(const std::vector<Resource::TFault> &faults)
{
    const Resource::TFault &first = faults.front();
    QString why = QString::fromStdString(first.Message);
    if (first.Line > 0) {
        why = QStringLiteral("строка %1: %2").arg(first.Line).arg(why);
    }
    if (faults.size() > 1) {
        why += QStringLiteral(" (и ещё %1)")
                   .arg(Count(static_cast<int>(faults.size() - 1), "ошибка", "ошибки", "ошибок"));
    }
    return why;
}

// The local reading seconds after at, on at's clock, to the second.
TLocalDateTime After(const TLocalDateTime &at, double seconds)
{
    const qint64 ms = TStudyRow::Instant(at) * 1000 + at.Time.Millisecond +
                      static_cast<qint64>(std::llround(seconds * 1000.0));
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone(at.UtcOffsetMinutes * 60));
    const QDate date = local.date();
    const QTime time = local.time();
    return {{date.year(), date.month(), date.day()},
            {static_cast<std::uint16_t>(time.hour()), static_cast<std::uint16_t>(time.minute()),
             static_cast<std::uint16_t>(time.second()), 0},
            at.UtcOffsetMinutes};
}

bool SameReading(const std::optional<TLocalDateTime> &a, const std::optional<TLocalDateTime> &b)
{
    if (!a || !b) {
        return !a && !b;
    }
    return TStudyRow::Instant(*a) == TStudyRow::Instant(*b) &&
           a->UtcOffsetMinutes == b->UtcOffsetMinutes;
}

TStudyRow RowOf(const ResultsCsv::TRecord &record, const QString &path)
{
    const TExamModel &m = record.Model;
    TStudyRow row;
    row.ExaminationId = QString::fromStdString(m.ExaminationId);
    row.SubjectCode = QString::fromStdString(m.SubjectCode);
    row.SubjectName = QString::fromStdString(m.SubjectName);
    row.Sex = ResultsCsv::Sex(m.SubjectSex);
    row.BirthDate = m.BirthDate;
    row.StartedAt = m.StartedAt;
    row.ProgramVersion = record.ProgramVersion;
    row.StatementsSource = record.StatementsSource;
    row.StatementsSha256 = record.StatementsSha256;
    row.TimeZone = record.TimeZone;
    row.SourceFile = QDir::toNativeSeparators(path);
    row.Answered = m.StatementsLeft();
    for (int n = 1; n <= row.Answered; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        row.Answers[i] = m.Responses[n].Answer ? 1 : 0;
        row.Times[i] = m.Responses[n].ResponseTime;
        row.Resumed[i] = m.ResumedAt[i] ? 1 : 0;
        // Each resumption marks the rows from where it took the examination up.
        if (m.ResumedAt[i] && (n == 1 || !SameReading(m.ResumedAt[i - 1], m.ResumedAt[i]))) {
            ++row.Resumptions;
        }
    }
    if (row.Finished()) {
        const auto last = static_cast<std::size_t>(Resource::StatementCount - 1);
        row.FinishedAt = After(m.ShownAt[last], row.Times[last]);
    }
    return row;
}

// The file's bytes, or the reason it cannot be read. Only a regular file is opened, so that a
// pipe or a device named like a record is never waited on.
std::optional<QByteArray> Contents(const QString &path, QString &why)
{
    RegularFile::TContents contents = RegularFile::Read(path, MaxRecordBytes);
    if (!contents.Unopened.empty()) {
        why = QString::fromStdString(contents.Unopened);
        return std::nullopt;
    }
    if (contents.OverSize > 0) {
        why = QStringLiteral("файл больше %1 МБ — это не запись обследования")
                  .arg(MaxRecordBytes / 1024 / 1024);
        return std::nullopt;
    }
    if (contents.Error != QFileDevice::NoError) {
        why = QStringLiteral("не удалось прочитать: %1").arg(SystemError::Reason(contents.Error));
        return std::nullopt;
    }
    return std::move(contents.Bytes);
}

// Of two files of one examination, the one to take: finished before unfinished, more statements
// before fewer, then the first given.
bool Better(const TStudyRow &a, std::size_t aIndex, const TStudyRow &b, std::size_t bIndex)
{
    if (a.Answered != b.Answered) {
        return a.Answered > b.Answered;
    }
    return aIndex < bIndex;
}

} // namespace

QString TStudy::Word(const TOutcome &outcome)
{
    return outcome.Taken ? QStringLiteral("взята") : QStringLiteral("пропущена");
}

bool TStudy::OwnOutput(const QString &path)
{
    // Only a regular file is opened: a pipe named like a record is never waited on.
    if (!QFileInfo(path).isFile()) {
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    QByteArray start = file.read(64);
    if (start.startsWith("\xEF\xBB\xBF")) {
        start.remove(0, 3);
    }
    // The headers the export's tables and the scores files begin with; a record's begins
    // otherwise.
    return start.startsWith("examination_id,subject_code,") ||
           start.startsWith("row_type,id,name,");
}

namespace {

// The records in folder, and with recursive those of its subfolders, linked ones too: each real
// folder once, so that a link back up ends the walk instead of going round.
void Walk(const QString &folder, bool recursive, QSet<QString> &visited, QStringList &found)
{
    const QString real = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty() || visited.contains(real)) {
        return;
    }
    visited.insert(real);
    const QDir dir(folder);
    for (const QFileInfo &entry :
         dir.entryInfoList(RecordPatterns, QDir::Files | QDir::Hidden | QDir::System)) {
        // The scores beside a record (<stem>.scores.csv), the export's tables and scores files
        // under any name are no records.
        if (RecordName::IsRecord(entry.fileName()) && !TStudy::OwnOutput(entry.filePath())) {
            found << entry.filePath();
        }
    }
    if (!recursive) {
        return;
    }
    for (const QFileInfo &sub :
         dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        Walk(sub.filePath(), recursive, visited, found);
    }
}

} // namespace

QStringList TStudy::Files(const QStringList &paths, bool recursive, QString &error)
{
    QStringList files;
    // By the path with every link resolved: a hard link is two files here, and its examination
    // is then taken once as any copy's is.
    QSet<QString> seen;
    QSet<QString> visited;
    const auto add = [&files, &seen](const QString &file) {
        const QString canonical = QFileInfo(file).canonicalFilePath();
        if (!seen.contains(canonical)) {
            seen.insert(canonical);
            files << file;
        }
    };
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (!info.exists()) {
            error = QStringLiteral("нет такого файла или папки: %1")
                        .arg(QDir::toNativeSeparators(path));
            return {};
        }
        if (!info.isDir()) {
            add(path);
            continue;
        }
        QStringList found;
        Walk(path, recursive, visited, found);
        found.sort();
        for (const QString &file : found) {
            add(file);
        }
    }
    return files;
}

TStudy TStudy::Read(const QStringList &files, const TOptions &options, const TScorer &scorer)
{
    TStudy study;
    std::vector<std::optional<TStudyRow>> rows;
    std::map<QString, std::vector<std::size_t>> byExamination;
    std::vector<QString> unscoredWhy;
    for (const QString &path : files) {
        TOutcome outcome;
        outcome.Path = QDir::toNativeSeparators(path);
        QString unscored;
        std::optional<TStudyRow> row;
        if (const std::optional<QByteArray> bytes = Contents(path, outcome.Why)) {
            const ResultsCsv::TRecord record = ResultsCsv::Read(*bytes);
            if (!record.Faults.empty()) {
                outcome.Why = OnOneLine(record.Faults);
            } else if (record.Model.StatementsLeft() == 0) {
                outcome.Why = QStringLiteral("в записи нет ни одного ответа");
            } else {
                row = RowOf(record, path);
                row->Digest = QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256);
                if (scorer) {
                    row->Scores = scorer(record.Model, row->StatementsSha256, unscored);
                }
                outcome.Partial = !row->Finished();
                outcome.Resumed = row->Resumptions > 0;
                byExamination[row->ExaminationId].push_back(rows.size());
            }
        }
        study.Outcomes.push_back(outcome);
        rows.push_back(std::move(row));
        unscoredWhy.push_back(unscored);
    }

    for (const auto &[id, indices] : byExamination) {
        std::size_t best = indices.front();
        for (const std::size_t i : indices) {
            if (Better(*rows[i], i, *rows[best], best)) {
                best = i;
            }
        }
        const TStudyRow &taken = *rows[best];
        const bool take = taken.Finished() || options.IncludePartial;
        for (const std::size_t i : indices) {
            TOutcome &outcome = study.Outcomes[i];
            const TStudyRow &row = *rows[i];
            if (i != best) {
                outcome.Why =
                    QStringLiteral("тот же идентификатор обследования, что и в %1%2")
                        .arg(study.Outcomes[best].Path,
                             row.Digest == taken.Digest ? QStringLiteral(": копия")
                             : !row.Finished() ? QStringLiteral(": незаконченная запись")
                                               : QStringLiteral(", но с другими данными"));
            } else if (!take) {
                outcome.Why = QStringLiteral("незаконченная запись: отвечено %1 из %2 "
                                             "(возьмите её с --include-partial)")
                                  .arg(row.Answered)
                                  .arg(Resource::StatementCount);
            } else {
                outcome.Taken = true;
                QStringList notes;
                if (!row.Finished()) {
                    notes << QStringLiteral("незаконченная: отвечено %1 из %2")
                                 .arg(row.Answered)
                                 .arg(Resource::StatementCount);
                }
                if (row.Resumptions > 0) {
                    notes << QStringLiteral("продолжена после перерыва %1")
                                 .arg(Count(row.Resumptions, "раз", "раза", "раз"));
                }
                if (!unscoredWhy[i].isEmpty()) {
                    notes << QStringLiteral("без баллов по шкалам: ") + unscoredWhy[i];
                }
                outcome.Why = notes.join(QStringLiteral("; "));
            }
        }
    }

    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!study.Outcomes[i].Taken) {
            continue;
        }
        const TStudyRow &row = *rows[i];
        auto group = std::find_if(
            study.Groups.begin(), study.Groups.end(),
            [&row](const TStatementsGroup &g) { return g.Sha256 == row.StatementsSha256; });
        if (group == study.Groups.end()) {
            group = study.Groups.insert(study.Groups.end(), {row.StatementsSha256, {}, {}});
        }
        if (!group->Sources.contains(row.StatementsSource)) {
            group->Sources << row.StatementsSource;
        }
        group->Files << study.Outcomes[i].Path;
        study.Rows.push_back(std::move(*rows[i]));
    }
    std::stable_sort(study.Rows.begin(), study.Rows.end(),
                     [](const TStudyRow &a, const TStudyRow &b) {
                         const std::int64_t x = a.StartInstant();
                         const std::int64_t y = b.StartInstant();
                         return x != y ? x < y : a.ExaminationId < b.ExaminationId;
                     });
    return study;
}
