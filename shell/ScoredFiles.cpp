#include "ScoredFiles.h"

#include "Profile.h"
#include "ProfileReport.h"
#include "ScoresCsv.h"

#include <memory>

namespace ScoredFiles {

namespace {

// The key scores only the records of the statements it was made for: a finished record of other
// statements, found without its scores at a later start, gets none.
bool Fits(const Scoring::TScaleKey &key, const TProvenance &provenance)
{
    return key.StatementsSha256.isEmpty() || provenance.StatementsSha256 == key.StatementsSha256;
}

} // namespace

TCopyMakers Makers(const Scoring::TScaleKey &key, const ProfileReport::TCorrections &corrections)
{
    // Each maker scores afresh: a profile takes microseconds, and a maker keeps no state.
    const auto shared = std::make_shared<const Scoring::TScaleKey>(key);
    return {
        {QStringLiteral(".scores.csv"), QStringLiteral("баллы по шкалам"),
         [shared](const TExamModel &model, const TProvenance &provenance) {
             return TOutcome<QByteArray>(
                 Fits(*shared, provenance)
                     ? ScoresCsv::Bytes(Scoring::Score(model, *shared), model, provenance)
                     : QByteArray());
         },
         true},
        {QStringLiteral(".report.pdf"), QStringLiteral("отчёт по шкалам (PDF)"),
         [shared, corrections](const TExamModel &model, const TProvenance &provenance) {
             return Fits(*shared, provenance) ? ProfileReport::Pdf(Scoring::Score(model, *shared),
                                                                   model, provenance, corrections)
                                              : TOutcome<QByteArray>(QByteArray());
         }},
        {QStringLiteral(".report.png"), QStringLiteral("отчёт по шкалам (PNG)"),
         [shared, corrections](const TExamModel &model, const TProvenance &provenance) {
             return Fits(*shared, provenance) ? ProfileReport::Png(Scoring::Score(model, *shared),
                                                                   model, provenance, corrections)
                                              : TOutcome<QByteArray>(QByteArray());
         }},
    };
}

} // namespace ScoredFiles
