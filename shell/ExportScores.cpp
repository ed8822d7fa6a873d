#include "ExportScores.h"

#include "Profile.h"

#include <QSet>
#include <cmath>
#include <map>

namespace ExportScores {

namespace {

using K = TStudyTable::TKind;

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

// The Russian letters in Latin ones, as passports spell them.
QString Latin(QChar letter)
{
    static const std::map<char16_t, const char *> letters = {
        {u'а', "a"},  {u'б', "b"},  {u'в', "v"},    {u'г', "g"},  {u'д', "d"},  {u'е', "e"},
        {u'ё', "e"},  {u'ж', "zh"}, {u'з', "z"},    {u'и', "i"},  {u'й', "i"},  {u'к', "k"},
        {u'л', "l"},  {u'м', "m"},  {u'н', "n"},    {u'о', "o"},  {u'п', "p"},  {u'р', "r"},
        {u'с', "s"},  {u'т', "t"},  {u'у', "u"},    {u'ф', "f"},  {u'х', "kh"}, {u'ц', "ts"},
        {u'ч', "ch"}, {u'ш', "sh"}, {u'щ', "shch"}, {u'ъ', "ie"}, {u'ы', "y"},  {u'ь', ""},
        {u'э', "e"},  {u'ю', "iu"}, {u'я', "ia"},
    };
    const auto found = letters.find(letter.toLower().unicode());
    if (found == letters.end()) {
        return QStringLiteral("_");
    }
    QString latin = QString::fromLatin1(found->second);
    if (letter.isUpper() && !latin.isEmpty()) {
        latin[0] = latin[0].toUpper();
    }
    return latin;
}

// An identifier of the key as part of a column name: ASCII letters and digits as they are,
// Russian letters in Latin ones, anything else "_"; short enough for every format's names.
QString Plain(const QString &id)
{
    constexpr qsizetype MostLength = 40;
    QString plain;
    for (const QChar c : id) {
        const bool ascii = c.unicode() < 0x80 && c.isLetterOrNumber();
        plain += ascii ? QString(c) : Latin(c);
    }
    return plain.left(MostLength);
}

// How one scale's or indicator's columns are told in labels: by the key's own identifier and
// name.
QString ScaleLabel(const Scoring::TScale &scale, const QString &what)
{
    return QStringLiteral("%1 «%2»: %3").arg(scale.Id, scale.Name, what);
}

} // namespace

std::vector<TStudyTable::TScoreColumn> Columns(const Scoring::TScaleKey &key)
{
    std::vector<TStudyTable::TScoreColumn> columns;
    QSet<QString> taken;
    const auto add = [&columns, &taken](QString name, const QString &label, K kind, int decimals) {
        // Names that differ only in case are one name to SPSS: the later one is told by its
        // place.
        if (taken.contains(name.toLower())) {
            name += QStringLiteral("_%1").arg(columns.size() + 1);
        }
        taken.insert(name.toLower());
        columns.push_back({name, label, kind, decimals});
    };
    for (const Scoring::TScale &scale : key.Scales) {
        const QString id = Plain(scale.Id);
        add(QStringLiteral("scale_%1_raw").arg(id), ScaleLabel(scale, QStringLiteral("сырой балл")),
            K::Score, 0);
        add(QStringLiteral("scale_%1_t").arg(id), ScaleLabel(scale, QStringLiteral("Т-балл")),
            K::Score, 0);
        add(QStringLiteral("scale_%1_norm").arg(id),
            ScaleLabel(scale, QStringLiteral("нормативная группа")), K::Text, 0);
    }
    for (const Scoring::TIndicator &indicator :
         Scoring::Indicators(Sample(), key.Thresholds, key.Pairs)) {
        const QString &name = indicator.Name;
        for (const Scoring::TIndicatorValue &value : indicator.Values) {
            add(QStringLiteral("ind_") + Plain(value.Id),
                QStringLiteral("%1 (%2)").arg(name, value.Id), K::Score,
                value.Decimals == 0 ? 0 : 3);
        }
        add(QStringLiteral("ind_%1_flag").arg(Plain(indicator.Values.front().Id)),
            name + QStringLiteral(": отмечено (1 — да, 0 — нет)"), K::Score, 0);
    }
    add(QStringLiteral("key_name"), QStringLiteral("Ключ шкал: название"), K::Text, 0);
    add(QStringLiteral("key_version"), QStringLiteral("Ключ шкал: версия"), K::Text, 0);
    add(QStringLiteral("key_sha256"), QStringLiteral("Ключ шкал: контрольная сумма"), K::Text, 0);
    return columns;
}

TStudy::TScorer Scorer(const Scoring::TScaleKey &key)
{
    return [key](const TExamModel &model, const QString &sha256) {
        using TScore = TStudyRow::TScore;
        const bool finished = model.StatementsAnswered() == Resource::StatementCount;
        const bool keyed = key.StatementsSha256.isEmpty() || sha256 == key.StatementsSha256;
        TStudy::TScored scored;
        if (!finished) {
            scored.Unscored = TFailure{QStringLiteral("обследование не закончено")};
        } else if (!keyed) {
            scored.Unscored =
                TFailure{QStringLiteral("ключ шкал составлен для других утверждений")};
        }
        std::vector<TScore> &values = scored.Values;
        if (finished && keyed) {
            for (const Scoring::TScaleScore &scale : Scoring::Score(model, key).Scales) {
                values.push_back({scale.Raw, {}});
                values.push_back({scale.T ? std::optional<double>(*scale.T) : std::nullopt, {}});
                values.push_back({{}, scale.NormGroup});
            }
        } else {
            values.resize(3 * key.Scales.size());
        }
        // How the test was taken needs no key's scales: every record has it. The consistency
        // pairs are the key's statements' only.
        const std::vector<Scoring::TIndicator> indicators = Scoring::Indicators(
            model, key.Thresholds, keyed ? key.Pairs : std::vector<Scoring::TPair>{});
        const std::vector<Scoring::TIndicator> named =
            Scoring::Indicators(Sample(), key.Thresholds, key.Pairs);
        for (std::size_t i = 0; i < named.size(); ++i) {
            if (i >= indicators.size()) {
                values.resize(values.size() + named[i].Values.size() + 1);
                continue;
            }
            for (const Scoring::TIndicatorValue &value : indicators[i].Values) {
                // As the scores file gives it.
                const double scale = std::pow(10.0, value.Decimals);
                values.push_back({std::round(value.Value * scale) / scale, {}});
            }
            values.push_back({indicators[i].Flagged ? 1.0 : 0.0, {}});
        }
        values.push_back({{}, key.Name});
        values.push_back({{}, key.Version});
        values.push_back({{}, key.Sha256});
        return scored;
    };
}

} // namespace ExportScores
