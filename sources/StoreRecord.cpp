/*
 * A row for an examination in the store is made in two ways: quickly from the columns the store
 * lists, or fully from the record's bytes once they are read. The second way goes through
 * FolderRecord::Row, so that store and folder agree on the same record. Both finish with Status,
 * which decides between in progress and interrupted by how long the store has heard nothing. The
 * local parsers give nothing for malformed text, and the row then simply lacks what depended on
 * it.
 */
#include "StoreRecord.h"

#include "ExamText.h"
#include "FolderRecord.h"
#include "Indicators.h"
#include "Profile.h"

#include <QDate>

namespace StoreRecord {

namespace {

// The digits of text at [at, at + count), or -1.
int Number(QStringView text, qsizetype at, qsizetype count)
{
    bool ok = false;
    // A range beyond the end of the text is cut short, and an empty piece fails to convert, so
    // callers may ask for numbers before they check the length.
    const int value = text.mid(at, count).toInt(&ok);
    return ok ? value : -1;
}

// YYYY-MM-DD, as the record writes a date and the store gives it back.
std::optional<TDate> DateOf(QStringView text)
{
    const int year = Number(text, 0, 4);
    const int month = Number(text, 5, 2);
    const int day = Number(text, 8, 2);
    // The length is tested first, which keeps the two index accesses within the text. Longer text
    // is accepted because StartOf passes a whole date and time.
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-' ||
        !QDate::isValid(year, month, day)) {
        return std::nullopt;
    }
    return TDate{year, month, day};
}

// YYYY-MM-DDTHH:MM:SS+HH:MM, as the record writes its start: read by hand, a list of a hundred
// thousand being read at once.
std::optional<TLocalDateTime> StartOf(QStringView text)
{
    const std::optional<TDate> date = DateOf(text);
    const int hour = Number(text, 11, 2);
    const int minute = Number(text, 14, 2);
    const int second = Number(text, 17, 2);
    const int offsetHours = Number(text, 20, 2);
    const int offsetMinutes = Number(text, 23, 2);
    // As above, the exact length is checked before the characters at 10 and 19 are looked at.
    if (!date || text.size() != 25 || text[10] != u'T' || (text[19] != u'+' && text[19] != u'-') ||
        hour < 0 || minute < 0 || second < 0 || offsetHours < 0 || offsetMinutes < 0) {
        return std::nullopt;
    }
    // The sign applies to hours and minutes together: -03:30 gives -210, +05:30 gives 330.
    const int offset = (offsetHours * 60 + offsetMinutes) * (text[19] == u'-' ? -1 : 1);
    return TLocalDateTime{*date,
                          {static_cast<std::uint16_t>(hour), static_cast<std::uint16_t>(minute),
                           static_cast<std::uint16_t>(second), 0},
                          offset};
}

} // namespace

TExamRow::TStatus Status(const StoreRecords::THeld &held, TExamRow::TStatus read)
{
    // In progress is judged again just like interrupted, so a status kept from earlier cannot
    // outlive the silence that ends it. Finished and damaged do not depend on time.
    const bool unfinished =
        read == TExamRow::TStatus::Interrupted || read == TExamRow::TStatus::InProgress;
    if (!unfinished) {
        return read;
    }
    // LiveSeconds is 600, so 599999 ms of quiet is still in progress and 600000 ms is interrupted.
    return held.QuietMs < FolderRecord::LiveSeconds * 1000 ? TExamRow::TStatus::InProgress
                                                           : TExamRow::TStatus::Interrupted;
}

TOpenedExam Open(const QString &examinationId, const QByteArray &bytes,
                 const StoreRecords::TKept &kept)
{
    TOpenedExam exam;
    exam.Record = ResultsCsv::Read(bytes);
    if (exam.Record.Faults.empty()) {
        exam.CorrectionsFault = StoreRecords::Apply(examinationId, kept, exam.Record.Model);
        if (exam.CorrectionsFault.isEmpty()) {
            // Listed only when they were applied, so an examination with a CorrectionsFault shows
            // no corrections as being in force.
            exam.Corrections = kept.Corrections;
        }
    }
    return exam;
}

TExamRow Row(const StoreRecords::THeld &held, const StoreRecords::TKept &kept)
{
    TExamRow row;
    row.Path = held.Name;
    row.Code = held.Code;
    row.Name = held.SubjectName;
    row.Sex = static_cast<std::int8_t>(held.Sex);
    row.BirthDate = DateOf(held.BirthDate);
    if (!kept.Fault.isEmpty() || !kept.Corrections.empty()) {
        // A whole examination's model for the four fields a correction touches: only where
        // there are corrections, a list of many being listed at once.
        TExamModel model;
        ExamText::SetSubjectCode(model, row.Code);
        ExamText::SetSubjectName(model, row.Name);
        model.SubjectSex = row.Sex;
        model.BirthDate = row.BirthDate;
        row.CorrectionsFault = StoreRecords::Apply(held.ExaminationId, kept, model);
        row.Corrected = row.CorrectionsFault.isEmpty();
        // Read back through the same functions a folder's row uses, so the corrected subject looks
        // the same before and after the record is read.
        row.Code = ExamText::SubjectCode(model);
        row.Name = ExamText::SubjectName(model);
        row.Sex = model.SubjectSex;
        row.BirthDate = model.BirthDate;
    }
    // A start that cannot be parsed leaves the age unset and the epoch at 0, while the text itself
    // is still shown as the store gave it.
    const std::optional<TLocalDateTime> started = StartOf(held.Started);
    if (row.BirthDate && started) {
        row.Age = Scoring::AgeAt(*row.BirthDate, started->Date);
    }
    row.Started = held.Started;
    row.StartedEpoch = started ? Scoring::EpochSeconds(*started) : 0;
    row.Answered = held.Answered;
    // The store's finished flag is not enough by itself: with answers short of the full count the
    // row goes through Status as unfinished.
    row.Status = Status(held, held.Finished && held.Answered == Resource::StatementCount
                                  ? TExamRow::TStatus::Finished
                                  : TExamRow::TStatus::Interrupted);
    row.ExaminationId = held.ExaminationId;
    row.StatementsSha256 = held.StatementsSha256;
    return row;
}

TExamRow Row(const StoreRecords::THeld &held, const TOpenedExam &exam)
{
    // The held name serves as the path, and FolderRecord::Row also judges from it whether the
    // record is a final one. It knows nothing of the store's last contact, so an interrupted
    // status is judged again below.
    TExamRow row = FolderRecord::Row(held.Name, exam);
    row.Status = Status(held, row.Status);
    return row;
}

} // namespace StoreRecord
