/*
 * Writes a scored profile as one CSV table with two kinds of row, scales first and then indicator
 * values. Both kinds fill the same fifteen columns and leave empty those that do not apply, so the
 * runs of commas in the rows must be changed together with the header.
 */
#include "ScoresCsv.h"

#include "ExamText.h"
#include "ResultsCsv.h"

#include <QStringList>

namespace ScoresCsv {

using ResultsCsv::Field;

QByteArray Bytes(const Scoring::TProfile &profile, const TExamModel &model,
                 const TProvenance &provenance)
{
    const QStringList header = {
        QStringLiteral("row_type"),
        QStringLiteral("id"),
        QStringLiteral("name"),
        QStringLiteral("raw_score"),
        QStringLiteral("keyed_statements"),
        QStringLiteral("t_score"),
        QStringLiteral("norm_group"),
        QStringLiteral("value"),
        QStringLiteral("flagged"),
        QStringLiteral("note"),
        QStringLiteral("examination_id"),
        QStringLiteral("statements_sha256"),
        QStringLiteral("key_name"),
        QStringLiteral("key_version"),
        QStringLiteral("key_sha256"),
    };
    // The last five columns are the same in every row, so they are built once. The text starts
    // with a comma and carries the line end, so a row must stop right after its note.
    const QString provenanceFields = QLatin1Char(',') + Field(ExamText::ExaminationId(model)) +
                                     QLatin1Char(',') + Field(provenance.StatementsSha256) +
                                     QLatin1Char(',') + Field(profile.KeyName) + QLatin1Char(',') +
                                     Field(profile.KeyVersion) + QLatin1Char(',') +
                                     Field(profile.KeySha256) + QStringLiteral("\r\n");
    QString text = header.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (const Scoring::TScaleScore &scale : profile.Scales) {
        // Value and flagged stay empty here. Without a T score its column is empty too, and the
        // note gives the reason.
        text += QStringLiteral("scale,") + Field(scale.Id) + QLatin1Char(',') + Field(scale.Name) +
                QLatin1Char(',') + QString::number(scale.Raw) + QLatin1Char(',') +
                QString::number(scale.Keyed) + QLatin1Char(',') +
                (scale.T ? QString::number(*scale.T) : QString()) + QLatin1Char(',') +
                Field(scale.NormGroup) + QStringLiteral(",,,") + Field(scale.NoNorm) +
                provenanceFields;
    }
    for (const Scoring::TIndicator &indicator : profile.Indicators) {
        for (const Scoring::TIndicatorValue &value : indicator.Values) {
            // The five commas after the name skip raw score, keyed statements, T score and norm
            // group. An indicator with several values gives several rows, each repeating its flag;
            // the note is written only when flagged.
            text += QStringLiteral("indicator,") + Field(value.Id) + QLatin1Char(',') +
                    Field(indicator.Name) + QStringLiteral(",,,,,") +
                    QString::number(value.Value, 'f', value.Decimals) + QLatin1Char(',') +
                    QLatin1Char(indicator.Flagged ? '1' : '0') + QLatin1Char(',') +
                    (indicator.Flagged ? Field(indicator.Note) : QString()) + provenanceFields;
        }
    }
    return text.toUtf8();
}

} // namespace ScoresCsv
