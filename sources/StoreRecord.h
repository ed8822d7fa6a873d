#pragma once

#include "ExamRow.h"
#include "ExamSource.h"
#include "StoreRecords.h"

// One examination of the lab's store: read with its corrections, and what the list shows of it.
namespace StoreRecord {

// The status of held as read from its record or what the store told (finished, unfinished,
// damaged): an unfinished one the store heard of lately is being taken now.
TExamRow::TStatus Status(const StoreRecords::THeld &held, TExamRow::TStatus read);

// The record's bytes as the store holds them, the corrections kept for it applied.
TOpenedExam Open(const QString &examinationId, const QByteArray &bytes,
                 const StoreRecords::TKept &kept);

// The row of held before its record is read: the subject as registered and corrected, how far
// it has got; no duration, no scores.
TExamRow Row(const StoreRecords::THeld &held, const StoreRecords::TKept &kept);
// The row of held read as exam: the same as a folder's row of the same record, but for its path.
TExamRow Row(const StoreRecords::THeld &held, const TOpenedExam &exam);

} // namespace StoreRecord
