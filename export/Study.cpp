/*
 * Turns a list of record files into one study in three passes. The first reads, corrects and
 * scores each file, leaving an outcome and perhaps a row at that file's index. The second gathers
 * the rows by examination identifier, picks one file for each and words the reasons for the rest.
 * The last moves the taken rows out, groups them by the checksum of their statements and sorts
 * them by start. The moves have to wait until the second pass is over, because its reasons compare
 * rows with one another.
 */
#include "Study.h"

#include "Counted.h"
#include "ExamText.h"
#include "ResultsCsv.h"

#include <QCryptographicHash>
#include <QDir>
#include <algorithm>
#include <map>

namespace {

QString Count(int count, const char *one, const char *few, const char *many)
{
    return Resource::Counted(count, one, few, many);
}

// Two absent readings match, an absent and a present one do not. The offset is compared as well as
// the instant: 12:00 at +180 minutes and 09:00 at 0 are one instant but different readings.
// Milliseconds play no part, since Instant leaves them out.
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
    row.ExaminationId = ExamText::ExaminationId(m);
    row.SubjectCode = ExamText::SubjectCode(m);
    row.SubjectName = ExamText::SubjectName(m);
    row.Sex = ResultsCsv::Sex(m.SubjectSex);
    row.BirthDate = m.BirthDate;
    row.StartedAt = m.StartedAt;
    row.ProgramVersion = record.ProgramVersion;
    row.StatementsSource = record.StatementsSource;
    row.StatementsSha256 = record.StatementsSha256;
    row.TimeZone = record.TimeZone;
    row.SourceFile = QDir::toNativeSeparators(path);
    row.Answered = m.StatementsAnswered();
    // Responses is indexed by statement number from 1, ResumedAt and the row's arrays from 0, so
    // statement 1 lands in slot 0. Slots from Answered onward keep their initial zeros, which is
    // why readers of a row must check Answered first.
    for (int n = 1; n <= row.Answered; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        row.Answers[i] = m.Responses[n].Answer ? 1 : 0;
        row.Times[i] = m.Responses[n].ResponseTime;
        row.Resumed[i] = m.ResumedAt[i] ? 1 : 0;
        row.Spoken[i] = m.Responses[n].SpokenDuration;
        row.Repeats[i] = m.Responses[n].Repeats;
        // Each resumption marks the rows from where it took the examination up.
        if (m.ResumedAt[i] && (n == 1 || !SameReading(m.ResumedAt[i - 1], m.ResumedAt[i]))) {
            // Only the neighbouring statement is compared: marks of none, A, A, B on statements 1
            // to 4 count at 2 and at 4, which makes two resumptions.
            ++row.Resumptions;
        }
    }
    // An unfinished row keeps FinishedAt empty, and DurationSeconds then gives nothing.
    if (row.Finished()) {
        // To the second, as the start is.
        row.FinishedAt = ResultsCsv::FinishedAt(m);
        row.FinishedAt->Time.Millisecond = 0;
    }
    return row;
}

// Of two files of one examination, the one to take: finished before unfinished, more statements
// before fewer, then the first given.
bool Better(const TStudyRow &a, std::size_t aIndex, const TStudyRow &b, std::size_t bIndex)
{
    // A finished row holds the highest count a row can have, so comparing the counts also puts
    // finished before unfinished.
    if (a.Answered != b.Answered) {
        return a.Answered > b.Answered;
    }
    // Strictly less, so a file is never better than itself.
    return aIndex < bIndex;
}

} // namespace

QString TStudy::Word(const TOutcome &outcome)
{
    return outcome.Taken ? QStringLiteral("взята") : QStringLiteral("пропущена");
}

TStudy TStudy::Read(const QStringList &files, const TReader &read, const TOptions &options,
                    const TScorer &scorer)
{
    TStudy study;
    // rows, unscoredWhy and study.Outcomes each gain one element per file, so an index means the
    // same file in all three. A skipped file leaves an empty optional here.
    std::vector<std::optional<TStudyRow>> rows;
    std::map<QString, std::vector<std::size_t>> byExamination;
    std::vector<QString> unscoredWhy;
    for (const QString &path : files) {
        TOutcome outcome;
        outcome.Path = QDir::toNativeSeparators(path);
        QString unscored;
        std::optional<TStudyRow> row;
        // The leading :: is needed: inside TStudy the plain name means the nested struct, not the
        // template.
        const ::TOutcome<QByteArray> bytes = read(path);
        if (!bytes) {
            outcome.Why = bytes.Failure().Message;
        } else {
            ResultsCsv::TRecord record = ResultsCsv::Read(*bytes);
            // The correction changes record.Model in place, so it must run before the answers are
            // counted, the row is built and the scores are worked out. A record with faults is not
            // passed to it.
            const std::optional<TFailure> uncorrected = record.Faults.empty() && options.Correct
                                                            ? options.Correct(path, record.Model)
                                                            : std::nullopt;
            if (!record.Faults.empty()) {
                outcome.Why = Failures::OnOneLine(record.Faults);
            } else if (uncorrected) {
                outcome.Why = QStringLiteral("исправления повреждены: ") + uncorrected->Message;
            } else if (record.Model.StatementsAnswered() == 0) {
                outcome.Why = QStringLiteral("в записи нет ни одного ответа");
            } else {
                row = RowOf(record, path);
                // Taken from the bytes as read, so corrections do not change it and copies can
                // still be told by it.
                row->Digest = QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256);
                // Without a scorer Scores stays empty. With one, its values are kept even when it
                // also says why the examination could not be scored.
                if (scorer) {
                    TScored scored = scorer(record.Model, row->StatementsSha256);
                    row->Scores = std::move(scored.Values);
                    if (scored.Unscored) {
                        unscored = scored.Unscored->Message;
                    }
                }
                outcome.Partial = !row->Finished();
                outcome.Resumed = row->Resumptions > 0;
                // rows.size() is this file's index only until its row is pushed below.
                byExamination[row->ExaminationId].push_back(rows.size());
            }
        }
        study.Outcomes.push_back(outcome);
        rows.push_back(std::move(row));
        unscoredWhy.push_back(unscored);
    }

    for (const auto &[id, indices] : byExamination) {
        // An identifier enters the map together with its first index, so front() exists and each
        // index listed has a row.
        std::size_t best = indices.front();
        for (const std::size_t i : indices) {
            // With 40, 90 and 90 answers at indices 0, 1 and 2, best moves from 0 to 1 and stays
            // there, as a tie keeps the earlier file.
            if (Better(*rows[i], i, *rows[best], best)) {
                best = i;
            }
        }
        const TStudyRow &taken = *rows[best];
        // When the best is unfinished, so are the others, and without IncludePartial nothing of
        // this examination is taken.
        const bool take = taken.Finished() || options.IncludePartial;
        for (const std::size_t i : indices) {
            TOutcome &outcome = study.Outcomes[i];
            const TStudyRow &row = *rows[i];
            if (i != best) {
                // The digest is tested first, so an identical copy of an unfinished record is
                // called a copy. Both arguments go into one arg call, which keeps a "%2" inside a
                // path from being replaced.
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

    // Going by index rather than through the map lists the files and sources of a group in the
    // order given.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!study.Outcomes[i].Taken) {
            continue;
        }
        const TStudyRow &row = *rows[i];
        auto group = std::find_if(
            study.Groups.begin(), study.Groups.end(),
            [&row](const TStatementsGroup &g) { return g.Sha256 == row.StatementsSha256; });
        if (group == study.Groups.end()) {
            // Inserting may reallocate the vector, so group is set anew from the iterator that
            // insert returns.
            group = study.Groups.insert(study.Groups.end(), {row.StatementsSha256, {}, {}});
        }
        if (!group->Sources.contains(row.StatementsSource)) {
            group->Sources << row.StatementsSource;
        }
        group->Files << study.Outcomes[i].Path;
        // row refers to *rows[i], so this move must stay its last use.
        study.Rows.push_back(std::move(*rows[i]));
    }
    std::stable_sort(study.Rows.begin(), study.Rows.end(),
                     [](const TStudyRow &a, const TStudyRow &b) {
                         const std::int64_t x = a.StartInstant();
                         const std::int64_t y = b.StartInstant();
                         // One file is taken per identifier, so equal starts are still put in a
                         // definite order, whatever the order of the files.
                         return x != y ? x < y : a.ExaminationId < b.ExaminationId;
                     });
    return study;
}
