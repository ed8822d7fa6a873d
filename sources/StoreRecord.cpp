#include "StoreRecord.h"

#include "FolderRecord.h"
#include "Indicators.h"
#include "Profile.h"

#include <QDate>
#include <QDateTime>

namespace StoreRecord {

namespace {

std::optional<TDate> DateOf(const QString &text)
{
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    if (!date.isValid()) {
        return std::nullopt;
    }
    return TDate{date.year(), date.month(), date.day()};
}

} // namespace

TExamRow::TStatus Status(const StoreRecords::THeld &held, TExamRow::TStatus read)
{
    const bool unfinished =
        read == TExamRow::TStatus::Interrupted || read == TExamRow::TStatus::InProgress;
    if (!unfinished) {
        return read;
    }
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
        model.SubjectCode = row.Code.toStdString();
        model.SubjectName = row.Name.toStdString();
        model.SubjectSex = row.Sex;
        model.BirthDate = row.BirthDate;
        row.CorrectionsFault = StoreRecords::Apply(held.ExaminationId, kept, model);
        row.Corrected = row.CorrectionsFault.isEmpty();
        row.Code = QString::fromStdString(model.SubjectCode);
        row.Name = QString::fromStdString(model.SubjectName);
        row.Sex = model.SubjectSex;
        row.BirthDate = model.BirthDate;
    }
    const std::optional<TDate> started = DateOf(held.Started);
    if (row.BirthDate && started) {
        row.Age = Scoring::AgeAt(*row.BirthDate, *started);
    }
    row.Started = held.Started;
    row.StartedEpoch = QDateTime::fromString(held.Started, Qt::ISODate).toSecsSinceEpoch();
    row.Answered = held.Answered;
    row.Status = Status(held, held.Finished && held.Answered == Resource::StatementCount
                                  ? TExamRow::TStatus::Finished
                                  : TExamRow::TStatus::Interrupted);
    row.ExaminationId = held.ExaminationId;
    row.StatementsSha256 = held.StatementsSha256;
    return row;
}

TExamRow Row(const StoreRecords::THeld &held, const TOpenedExam &exam)
{
    TExamRow row = FolderRecord::Row(held.Name, exam);
    row.Status = Status(held, row.Status);
    return row;
}

} // namespace StoreRecord
