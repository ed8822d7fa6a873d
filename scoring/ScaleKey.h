#pragma once

#include "Failure.h"
#include "Resource.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// A licensed scale key: which statements count for which scale and in which direction, the
// norms that turn a raw score into a T score, and what the indicators of how the test was taken
// are measured against. Written by a person in a text editor or saved from a spreadsheet; the
// format is in the README.
namespace Scoring {

// A number as written in the key, to the millionth: T scores are rounded exactly at .5.
using TMicros = std::int64_t;
constexpr TMicros MicrosPerUnit = 1000000;
// The upper end of an age band written open ("60-").
constexpr int MaxAge = 150;

struct TAgeBand
{
    int From = 0; // years, both ends included
    int To = 0;
};

struct TNorm
{
    std::int8_t Sex = 0;          // as in the record: 0 male, 1 female
    std::optional<TAgeBand> Ages; // none: every age
    TMicros Mean = 0;
    TMicros Sd = 0;
    int Line = 0;
};

struct TScale
{
    QString Id;
    QString Name;
    // Statement numbers counted when answered "Да", and when answered "Нет"; ascending.
    std::vector<int> Yes;
    std::vector<int> No;
    std::vector<TNorm> Norms;
    int Line = 0;
    // Its retest reliability, 0 < R < 1, where the key gives one: for the reliable change index.
    std::optional<TMicros> Reliability;
};

// Two statements expected to get the same answer, or opposite ones.
struct TPair
{
    int First = 0;
    int Second = 0;
    bool Same = true;
};

// What the indicators are measured against; the key may set each one.
struct TThresholds
{
    double FastSeconds = 0.3;   // an answer quicker than this is a fast one
    double FastPercent = 10;    // flagged when more of the answers than this are fast
    double MedianSeconds = 1.0; // flagged when the median response time is below this
    double IqrSeconds = 0.2;    // flagged when the interquartile range is below this
    int LongestRun = 25;        // flagged when this many answers in a row or more are alike
    double YesPercentLow = 10;  // flagged when the share of "Да" is below this
    double YesPercentHigh = 90; // or above this
    int Resumptions = 0;        // flagged when the examination was interrupted more often
    int BrokenPairs = 2;        // flagged when more consistency pairs than this are broken
};

// A stretch of T scores the profile chart marks, both ends included.
struct TBand
{
    int Low = 30;
    int High = 70;
};

struct TScaleKey
{
    QString Name;
    QString Version;
    // Made up for showing the program: its scores mean nothing.
    bool Demonstration = false;
    // The statements the key was made for; empty when it does not say.
    QString StatementsSha256;
    // SHA-256 of the key file's bytes, lower-case hex.
    QString Sha256;
    std::vector<TScale> Scales;
    std::vector<TPair> Pairs;
    std::vector<TBand> Bands; // never empty once parsed: 30-70 unless the key declares others
    TThresholds Thresholds;
};

// The key, or every fault of the file, each at its line.
TOutcome<TScaleKey> ParseScaleKey(const QByteArray &bytes);
// Reads only a regular file of at most a megabyte, as the statements file is read.
TOutcome<TScaleKey> LoadScaleKey(const QString &path);

} // namespace Scoring
