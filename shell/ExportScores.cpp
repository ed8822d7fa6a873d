#include "ExportScores.h"

#include "Profile.h"

#include <QRegularExpression>
#include <cmath>

namespace ExportScores {

namespace {

// A finished examination whose scores only serve to name the indicators' values, which are the
// same for every examination.
TExamModel Sample()
{
    TExamModel model;
    model.CurrentStatement = Resource::StatementCount + 1;
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        model.Responses[n] = {n % 2 == 0, 1.0};
    }
    return model;
}

// An identifier of the key as part of a column name: what is not an ASCII letter or digit
// becomes "_".
QString Plain(const std::string &id)
{
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9]"));
    return QString::fromStdString(id).replace(other, QStringLiteral("_"));
}

} // namespace

std::vector<TStudyTable::TScoreColumn> Columns(const Scoring::TScaleKey &key)
{
    std::vector<TStudyTable::TScoreColumn> columns;
    QStringList taken;
    const auto add = [&columns, &taken](QString name, const QString &label) {
        // Two identifiers may read alike once plain: the later one is told by its place.
        if (taken.contains(name)) {
            name += QStringLiteral("_%1").arg(columns.size() + 1);
        }
        taken << name;
        columns.push_back({name, label});
    };
    for (const Scoring::TScale &scale : key.Scales) {
        const QString name = QString::fromStdString(scale.Name);
        add(QStringLiteral("scale_%1_raw").arg(Plain(scale.Id)),
            name + QStringLiteral(": сырой балл"));
        add(QStringLiteral("scale_%1_t").arg(Plain(scale.Id)), name + QStringLiteral(": Т-балл"));
    }
    for (const Scoring::TIndicator &indicator : Scoring::Score(Sample(), key).Indicators) {
        for (const Scoring::TIndicatorValue &value : indicator.Values) {
            add(QStringLiteral("ind_") + Plain(value.Id),
                QStringLiteral("%1 (%2)").arg(QString::fromStdString(indicator.Name),
                                              QString::fromStdString(value.Id)));
        }
    }
    return columns;
}

TStudy::TScorer Scorer(const Scoring::TScaleKey &key)
{
    return [key](const TExamModel &model, const QString &sha256, QString &why) {
        std::vector<std::optional<double>> values;
        if (model.StatementsLeft() < Resource::StatementCount) {
            why = QStringLiteral("обследование не закончено");
            return values;
        }
        if (!key.StatementsSha256.empty() && sha256.toStdString() != key.StatementsSha256) {
            why = QStringLiteral("ключ шкал составлен для других утверждений");
            return values;
        }
        const Scoring::TProfile profile = Scoring::Score(model, key);
        for (const Scoring::TScaleScore &scale : profile.Scales) {
            values.push_back(scale.Raw);
            values.push_back(scale.T ? std::optional<double>(*scale.T) : std::nullopt);
        }
        for (const Scoring::TIndicator &indicator : profile.Indicators) {
            for (const Scoring::TIndicatorValue &value : indicator.Values) {
                // As the scores file gives it.
                const double scale = std::pow(10.0, value.Decimals);
                values.push_back(std::round(value.Value * scale) / scale);
            }
        }
        return values;
    };
}

} // namespace ExportScores
