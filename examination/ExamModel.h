#pragma once

#include "Resource.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

using TExamStage = std::int32_t;
constexpr TExamStage stStart = 0;
constexpr TExamStage stRegistration = 1;
constexpr TExamStage stInstruction = 2;
constexpr TExamStage stTesting = 3;
constexpr TExamStage stFinished = 4;

struct TTimeOfDay
{
    std::uint16_t Hour = 0;
    std::uint16_t Minute = 0;
    std::uint16_t Second = 0;
    std::uint16_t Millisecond = 0;
};

struct TDate
{
    int Year = 0;
    int Month = 0;
    int Day = 0;
    friend bool operator==(const TDate &, const TDate &) = default;
};

// A reading of the local wall clock, kept for the record.
struct TLocalDateTime
{
    TDate Date;
    TTimeOfDay Time;
    int UtcOffsetMinutes = 0;
};

struct TResponse
{
    bool Answer = false;
    double ResponseTime = 0.0;
    // Read aloud: from the onset to the end of the statement's first reading, in seconds (empty
    // when it was not heard), and how many times the subject had it read again.
    std::optional<double> SpokenDuration{};
    int Repeats = 0;
};

// Responses by statement number, 1..StatementCount.
class TResponses
{
public:
    TResponse &operator[](int number) { return Entries.at(static_cast<std::size_t>(number - 1)); }
    const TResponse &operator[](int number) const
    {
        return Entries.at(static_cast<std::size_t>(number - 1));
    }

private:
    std::array<TResponse, Resource::StatementCount> Entries{};
};

// The subject code and name are cut at registration to lengths a person types (in UTF-16 units,
// as the fields count them), which keeps the largest record well within what its reader takes.
constexpr int MaxSubjectCodeLength = 64;
constexpr int MaxSubjectNameLength = 128;

// Everything one run of the program remembers about its one subject.
struct TExamModel
{
    TExamStage Stage = stStart;
    bool SubjectEntryMode = false;
    std::int8_t SubjectSex = 0;
    std::int32_t CurrentStatement = 0;
    TResponses Responses;
    TTimeOfDay StatementShownAt;

    // What was registered, kept for the record on disk.
    std::string SubjectCode;
    std::string SubjectName;
    std::optional<TDate> BirthDate;
    // Made when the test starts (F1) and kept through a failed start.
    std::string ExaminationId;
    // When the test started (F1), when each statement was put on screen, and when the last one
    // was left.
    TLocalDateTime StartedAt;
    std::array<TLocalDateTime, Resource::StatementCount> ShownAt{};
    TLocalDateTime FinishedAt;
    // The monotonic reading the current statement's response time runs from: when its text was
    // set, and from the display's report on, when it reached the screen.
    std::chrono::steady_clock::time_point ShownAtSteady;
    // When an interrupted examination was taken up again, by statement: empty for those left
    // before the first interruption. Resumed is this run's time, while it continues one.
    std::array<std::optional<TLocalDateTime>, Resource::StatementCount> ResumedAt{};
    std::optional<TLocalDateTime> Resumed;

    // The statements answered so far: their answers and response times are final.
    int StatementsAnswered() const { return CurrentStatement > 1 ? CurrentStatement - 1 : 0; }
};
