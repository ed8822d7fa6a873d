#include "ScoredFiles.h"

#include "Profile.h"
#include "ProfileReport.h"
#include "ScoresCsv.h"

namespace ScoredFiles {

const std::vector<QString> &Suffixes()
{
    static const std::vector<QString> suffixes = {QStringLiteral(".scores.csv"),
                                                  QStringLiteral(".report.pdf"),
                                                  QStringLiteral(".report.png")};
    return suffixes;
}

std::vector<TFile> Make(const Scoring::TScaleKey &key, const TExamModel &model,
                        const TProvenance &provenance)
{
    const Scoring::TProfile profile = Scoring::Score(model, key);
    std::vector<TFile> files(3);
    files[0].Bytes = ScoresCsv::Bytes(profile, model, provenance);
    files[1].Bytes = ProfileReport::Pdf(profile, model, provenance, files[1].Failure);
    files[2].Bytes = ProfileReport::Png(profile, model, provenance, files[2].Failure);
    for (std::size_t i = 0; i < files.size(); ++i) {
        files[i].Suffix = Suffixes()[i];
    }
    return files;
}

} // namespace ScoredFiles
