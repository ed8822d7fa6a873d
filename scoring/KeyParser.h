#pragma once

#include "ScaleKey.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace Scoring {

// Checks each part of a key as its line's fields come and builds key of the sound ones, each
// fault with its line.
class TKeyParser
{
public:
    TKeyParser(TScaleKey &key, TFailures &faults) : Key(key), Faults(faults) {}

    void Line(int line, const QStringList &f);
    void Finish();

private:
    struct TKeyed
    {
        int Line = 0;
        bool Yes = true;
    };
    struct TPending
    {
        int Line = 0;
        QStringList Fields;
    };

    void Fault(int line, const QString &message) { Faults.push_back({message, line}); }
    bool Count(int line, const QStringList &f, qsizetype wanted, const QString &form);
    void Single(int line, const QStringList &f, QString &into, int &seen, const QString &what);
    void Scale(int line, const QStringList &f);
    void Keyed(const TPending &pending);
    void Norm(const TPending &pending);
    // Refuses a norm that gives some raw score a T beyond what can be shown.
    void NormRange(const TScale &scale);
    void Reliability(const TPending &pending);
    void Pair(int line, const QStringList &f);
    void Band(int line, const QStringList &f);
    void Threshold(int line, const QStringList &f);
    std::optional<int> StatementNumber(int line, const QString &text);
    TScale *ScaleFor(int line, const QString &id);

    TScaleKey &Key;
    TFailures &Faults;
    int NameLine = 0;
    int VersionLine = 0;
    int HashLine = 0;
    int DemonstrationLine = 0;
    std::map<QString, int> ScaleLines;
    std::map<QString, int> ThresholdLines;
    // Lines that name a scale are read once every scale is known, so that order does not matter.
    std::vector<TPending> Later;
    std::map<QString, std::map<int, TKeyed>> KeyedAt; // by scale, by statement
    std::set<std::pair<int, int>> PairsSeen;
    bool BandsGiven = false;
    std::map<QString, int> ReliabilityLines; // by scale
};

} // namespace Scoring
