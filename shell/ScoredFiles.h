#pragma once

#include "ExamModel.h"
#include "Provenance.h"
#include "ScaleKey.h"

#include <QByteArray>
#include <QString>
#include <vector>

// The files a scale key makes of a finished examination, beside its record: the scores and the
// report as PDF and as a picture.
namespace ScoredFiles {

struct TFile
{
    QString Suffix;   // after the record's stem: ".scores.csv"
    QByteArray Bytes; // empty when it could not be made
    QString Failure;  // why
};

// The suffixes, in the order Make gives the files.
const std::vector<QString> &Suffixes();
std::vector<TFile> Make(const Scoring::TScaleKey &key, const TExamModel &model,
                        const TProvenance &provenance);

} // namespace ScoredFiles
