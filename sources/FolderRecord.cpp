/*
 * Reading one record file gives an in-memory examination, and the list's row and scores are made
 * from that without touching the file again. Open applies corrections only to a record read
 * without faults, and what goes wrong with them is kept beside the record. Row turns that result
 * into a row, damaged ones included, and Scores gives nothing unless the examination is complete
 * and fits the key. Live alone asks the disk for the present state, since that answer changes with
 * time.
 */
#include "FolderRecord.h"

#include "CorrectionsFile.h"
#include "ExamText.h"
#include "Indicators.h"
#include "Profile.h"
#include "RecordFiles.h"
#include "RecordLock.h"
#include "RecordName.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace FolderRecord {

std::optional<TFailure> Correct(const QString &path, TExamModel &model,
                                std::vector<CorrectionsCsv::TCorrection> &corrections)
{
    TOutcome<std::vector<CorrectionsCsv::TCorrection>> loaded = CorrectionsFile::Load(path);
    if (!loaded) {
        return loaded.Failure();
    }
    // Corrections are tried on a copy. Both arguments are assigned only after all of them have
    // applied, so a failure halfway leaves the caller's model and corrections untouched.
    TExamModel corrected = model;
    const TFailures faults = CorrectionsCsv::Apply(*loaded, corrected);
    if (!faults.empty()) {
        const QString file = CorrectionsFile::PathFor(path);
        return TFailure{QStringLiteral("%1, строка %2: %3")
                            .arg(QDir::toNativeSeparators(file))
                            .arg(faults.front().Line)
                            .arg(faults.front().Message),
                        faults.front().Line, 0, file};
    }
    model = std::move(corrected);
    corrections = std::move(loaded.Value());
    return std::nullopt;
}

TOpenedExam Open(const QString &path)
{
    TOpenedExam exam;
    exam.Record = RecordFiles::Read(path);
    if (exam.Record.Faults.empty()) {
        // Corrections that cannot be applied do not make the record damaged: it stays usable as
        // written, with the reason in CorrectionsFault.
        if (const std::optional<TFailure> why =
                Correct(path, exam.Record.Model, exam.Corrections)) {
            exam.CorrectionsFault = why->Message;
        }
    }
    return exam;
}

std::optional<TFailure> Correct(const QString &path, TExamModel &model)
{
    std::vector<CorrectionsCsv::TCorrection> corrections;
    return Correct(path, model, corrections);
}

TExamRow Row(const QString &path, const TOpenedExam &exam)
{
    TExamRow row;
    row.Path = path;
    const ResultsCsv::TRecord &record = exam.Record;
    if (!record.Faults.empty()) {
        row.Status = TExamRow::TStatus::Damaged;
        row.Fault = Failures::Described({record.Faults.front()});
        // There is no model to take a subject code from, so the file name identifies the row; the
        // fields not set here keep their defaults.
        row.Code = QFileInfo(path).fileName();
        return row;
    }
    const TExamModel &m = record.Model;
    row.Code = ExamText::SubjectCode(m);
    row.Name = ExamText::SubjectName(m);
    row.Sex = m.SubjectSex;
    row.BirthDate = m.BirthDate;
    if (m.BirthDate) {
        row.Age = Scoring::AgeAt(*m.BirthDate, m.StartedAt.Date);
    }
    row.Started = ResultsCsv::IsoDateTime(m.StartedAt, false);
    row.StartedEpoch = Scoring::EpochSeconds(m.StartedAt);
    row.Answered = m.StatementsAnswered();
    // With nothing answered the index below would be -1. ShownAt counts from 0 and Responses from
    // 1: after 3 answers the last statement is ShownAt[2] and Responses[3].
    if (row.Answered > 0) {
        row.DurationSeconds =
            Scoring::EpochSeconds(m.ShownAt[static_cast<std::size_t>(row.Answered - 1)],
                                  m.Responses[row.Answered].ResponseTime) -
            static_cast<double>(row.StartedEpoch);
    }
    // Both are needed: a complete set of answers under a name that is not a final one still counts
    // as interrupted.
    const bool finished = !RecordName::FinalStem(QFileInfo(path).fileName()).isEmpty() &&
                          row.Answered == Resource::StatementCount;
    row.Status = finished ? TExamRow::TStatus::Finished : TExamRow::TStatus::Interrupted;
    row.ExaminationId = ExamText::ExaminationId(m);
    row.StatementsSha256 = record.StatementsSha256;
    row.Corrected = exam.Corrected();
    row.CorrectionsFault = exam.CorrectionsFault;
    return row;
}

std::optional<TExamRow::TScores> Scores(const TOpenedExam &exam, const Scoring::TScaleKey &key)
{
    const ResultsCsv::TRecord &record = exam.Record;
    // A key without a statements checksum is accepted for any record; otherwise the checksums must
    // be equal, or T scores would be computed for other statements.
    if (!record.Faults.empty() || record.Model.StatementsAnswered() < Resource::StatementCount ||
        (!key.StatementsSha256.isEmpty() && record.StatementsSha256 != key.StatementsSha256)) {
        return std::nullopt;
    }
    const Scoring::TProfile profile = Scoring::Score(record.Model, key);
    TExamRow::TScores scores;
    scores.KeySha256 = key.Sha256;
    for (const Scoring::TScaleScore &scale : profile.Scales) {
        scores.T.push_back(scale.T);
    }
    for (const Scoring::TIndicator &indicator : profile.Indicators) {
        if (indicator.Flagged) {
            scores.Flagged << indicator.Name;
        }
    }
    return scores;
}

bool Live(const QString &path, const QDateTime &modified, const QDateTime &now)
{
    const QFileInfo info(path);
    const QString stem = RecordName::PartialStem(info.fileName());
    // A record written 599 seconds ago is live, one written 600 seconds ago is not. A modification
    // time ahead of now gives a negative age and counts as live.
    return !stem.isEmpty() && QFileInfo::exists(info.dir().filePath(TRecordLock::FileName(stem))) &&
           modified.secsTo(now) < LiveSeconds;
}

} // namespace FolderRecord
