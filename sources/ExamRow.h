#pragma once

#include "ExamModel.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>
#include <vector>

// One examination as a source lists it: enough to show, sort and filter it without reading its
// record again. The subject is as corrected.
struct TExamRow
{
    enum class TStatus
    {
        Finished,
        InProgress,  // the station is writing it now
        Interrupted, // left unfinished, by nobody written now
        Damaged,     // not a record as the station writes it: Fault says why
    };

    QString Path; // where the source keeps it: the record file for a folder
    QString Code;
    QString Name;
    std::int8_t Sex = -1;
    std::optional<TDate> BirthDate;
    std::optional<int> Age; // full years at the start
    QString Started;        // as the record writes it, with its UTC offset
    qint64 StartedEpoch = 0;
    double DurationSeconds = 0;
    int Answered = 0;
    TStatus Status = TStatus::Damaged;
    QString Fault;
    QString ExaminationId;
    QString StatementsSha256;
    bool Corrected = false;
    QString CorrectionsFault; // the corrections kept for it are damaged: it is shown uncorrected

    // With the source's scale key, when the examination is finished and the key fits it.
    struct TScores
    {
        QString KeySha256;
        std::vector<std::optional<int>> T; // in the key's order of scales
        QStringList Flagged;               // the indicators flagged, by name
        friend bool operator==(const TScores &, const TScores &) = default;
    };
    std::optional<TScores> Scores;

    friend bool operator==(const TExamRow &, const TExamRow &) = default;
};

using TExamRows = QVector<TExamRow>;
Q_DECLARE_METATYPE(TExamRows)
