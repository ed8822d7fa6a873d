#pragma once

#include "ExamModel.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// One examination as the study's table holds it: what its record says, kept small, since a
// study may hold thousands.
struct TStudyRow
{
    // The guard undone: the texts as typed.
    QString ExaminationId;
    QString SubjectCode;
    QString SubjectName;
    QString Sex; // as the record writes it: male, female or empty
    std::optional<TDate> BirthDate;
    TLocalDateTime StartedAt;
    // When the last statement was left; none while statements are missing.
    std::optional<TLocalDateTime> FinishedAt;
    // How many times the examination was taken up again after an interruption.
    int Resumptions = 0;
    QString ProgramVersion;
    QString StatementsSource;
    QString StatementsSha256;
    QString TimeZone;
    QString SourceFile;

    // Statements 1..Answered were answered; Answers[n - 1] is 1 for "Да", 0 for "Нет".
    int Answered = 0;
    std::array<std::int8_t, Resource::StatementCount> Answers{};
    std::array<double, Resource::StatementCount> Times{};
    // Resumed[n - 1] is 1 where statement n was answered after a break.
    std::array<std::int8_t, Resource::StatementCount> Resumed{};
    // Read aloud: seconds from the onset to the end of the first reading, where it was heard,
    // and how many times statement n was read again.
    std::array<std::optional<double>, Resource::StatementCount> Spoken{};
    std::array<int, Resource::StatementCount> Repeats{};
    // One cell of the scores: a number, a text (a norm group, the key's name), or neither.
    struct TScore
    {
        std::optional<double> Number;
        QString Text;
    };
    // The scale scores and indicators, in the order of the study's score columns; none where one
    // cannot be had.
    std::vector<TScore> Scores;

    // SHA-256 of the file's bytes: two files with the same id and the same bytes are one copy.
    QByteArray Digest;

    bool Finished() const { return Answered == Resource::StatementCount; }
    // Seconds since 1970 in UTC of the start: the order of the rows.
    std::int64_t StartInstant() const;
    // Whole years of age at the start; none without a birth date.
    std::optional<int> AgeYears() const;
    // Whole seconds from the start to the finish; none while unfinished.
    std::optional<std::int64_t> DurationSeconds() const;

    // Seconds since 1970 of a local reading, in UTC.
    static std::int64_t Instant(const TLocalDateTime &at);
    // The same instant read on a UTC clock.
    static TLocalDateTime InUtc(const TLocalDateTime &at);
};
