#include "ScoredFiles.h"

#include "Profile.h"
#include "ProfileReport.h"
#include "ScoresCsv.h"

#include <memory>

namespace ScoredFiles {

TCopyMakers Makers(const Scoring::TScaleKey &key)
{
    // Each maker scores afresh: a profile takes microseconds, and a maker keeps no state.
    const auto shared = std::make_shared<const Scoring::TScaleKey>(key);
    return {
        {QStringLiteral(".scores.csv"), QStringLiteral("баллы по шкалам"),
         [shared](const TExamModel &model, const TProvenance &provenance, QString &) {
             return ScoresCsv::Bytes(Scoring::Score(model, *shared), model, provenance);
         }},
        {QStringLiteral(".report.pdf"), QStringLiteral("отчёт по шкалам (PDF)"),
         [shared](const TExamModel &model, const TProvenance &provenance, QString &error) {
             return ProfileReport::Pdf(Scoring::Score(model, *shared), model, provenance, error);
         }},
        {QStringLiteral(".report.png"), QStringLiteral("отчёт по шкалам (PNG)"),
         [shared](const TExamModel &model, const TProvenance &provenance, QString &error) {
             return ProfileReport::Png(Scoring::Score(model, *shared), model, provenance, error);
         }},
    };
}

} // namespace ScoredFiles
