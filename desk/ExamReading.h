#pragma once

#include "ExamSource.h"
#include "Profile.h"
#include "Provenance.h"
#include "ScaleKey.h"

#include <QImage>
#include <QList>
#include <memory>
#include <optional>

// One examination as the desk shows it, read and scored and its report drawn off the main
// thread.
struct TExamReading
{
    TOpenedExam Exam;
    TProvenance Provenance;
    // With a key that scores it: a finished examination of the key's statements.
    std::optional<Scoring::TProfile> Profile;
    QString NotScored;   // why there is no profile
    QList<QImage> Pages; // none when drawn at no resolution

    static TExamReading Of(const TExamSource &source, const QString &path,
                           const std::shared_ptr<const Scoring::TScaleKey> &key,
                           double dotsPerInch);
};
