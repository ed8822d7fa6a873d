/*
 * Cuts a line of a scale key into fields and reads single fields as numbers or as a sex. The
 * readers return nothing for text they do not fully recognise, so the caller can word the error.
 * They strip no spaces themselves and rely on Split having done so.
 */
#include "KeyFields.h"

#include <QRegularExpression>

namespace Scoring::KeyFields {

QStringList Split(const QString &line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"') && field.trimmed().isEmpty()) {
            quoted = true;
            field.clear();
        } else if (c == QLatin1Char(';') || c == QLatin1Char('\t')) {
            fields << field.trimmed();
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field.trimmed();
    while (!fields.isEmpty() && fields.last().isEmpty()) {
        fields.removeLast();
    }
    return fields;
}

std::optional<TMicros> Decimal(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^(-?)(\\d{1,9})(?:[.,](\\d{1,6}))?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // Padding makes the fraction millionths: "1,5" gives "500000", in all 1500000.
    const QString fraction = match.captured(3).leftJustified(6, QLatin1Char('0'));
    const TMicros value = match.captured(2).toLongLong() * MicrosPerUnit + fraction.toLongLong();
    // The sign is applied last, as "-0,5" would lose it with its whole part 0.
    return match.captured(1).isEmpty() ? value : -value;
}

std::optional<int> Whole(const QString &text)
{
    // Nine digits at most, so toInt() cannot overflow.
    static const QRegularExpression pattern(QStringLiteral("^\\d{1,9}$"));
    if (!pattern.match(text).hasMatch()) {
        return std::nullopt;
    }
    return text.toInt();
}

std::optional<std::int8_t> Sex(const QString &text)
{
    const QString lower = text.toLower();
    if (lower == u"male" || lower == u"м") {
        return std::int8_t(0);
    }
    if (lower == u"female" || lower == u"ж") {
        return std::int8_t(1);
    }
    return std::nullopt;
}

} // namespace Scoring::KeyFields
