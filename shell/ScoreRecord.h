#pragma once

#include "ScaleKey.h"

#include <QString>

// One record scored as --score scores it, for the command and the desk alike.
namespace ScoreRecord {

// Scores the finished record at path, its corrections applied, and writes the scores and the
// report beside it by the atomic route; a damaged record's old scores go. told: what became of
// it, for its line. False when it was not scored or a file was not written.
bool Score(const QString &path, const Scoring::TScaleKey &key, QString &told);

} // namespace ScoreRecord
