#pragma once

#include "ExamRow.h"
#include "ExamSource.h"
#include "ScaleKey.h"

#include <QString>
#include <optional>

// One record file of a results folder: read with its corrections, and what the list shows of it.
namespace FolderRecord {

// A subject takes seconds over a statement, a minute or two at the most; a record not written
// for longer is no longer being written.
constexpr qint64 LiveSeconds = 10 * 60;

TOpenedExam Open(const QString &path);
// Applies to model the corrections kept for the record at path (none: model left as it was); why
// they cannot be, "FILE, строка N: what is wrong", or nothing when they are applied.
std::optional<TFailure> Correct(const QString &path, TExamModel &model);
// The same, telling the corrections applied.
std::optional<TFailure> Correct(const QString &path, TExamModel &model,
                                std::vector<CorrectionsCsv::TCorrection> &corrections);

// The row of the examination at path read as exam, its status as the file tells it: unfinished
// records are interrupted until Live says otherwise.
TExamRow Row(const QString &path, const TOpenedExam &exam);

// The scores the list shows: of a finished examination whose statements the key was made for.
std::optional<TExamRow::TScores> Scores(const TOpenedExam &exam, const Scoring::TScaleKey &key);

// An unfinished record is being written by a station now: the station holds its lock file and
// wrote it within the last minutes. Tells nothing of a finished one.
bool Live(const QString &path, const QDateTime &modified, const QDateTime &now);

} // namespace FolderRecord
