/*
 * Turns scored examinations into ready TFigurePage values, with all text formatted, for the
 * window, the printer and CSV to use as they are. Retests compares one subject's examinations, one
 * series each; Summary draws a group's mean with its spread. Both take scale names and bands from
 * the key and push to Rows and Marked together, so the two stay in step. The statistics come
 * already computed from the Scoring functions and are only laid out here.
 */
#include "Figures.h"

#include "Counted.h"
#include "Indicators.h"

namespace Figures {

namespace {

// A dash stands for a missing value, which keeps it apart from a real zero.
QString Number(const std::optional<double> &value, int decimals)
{
    return value ? Scoring::Russian(*value, decimals) : QStringLiteral("—");
}

QString Whole(const std::optional<int> &value)
{
    return value ? QString::number(*value) : QStringLiteral("—");
}

// Gives rises an explicit plus: 7 becomes "+7", while 0 and -3 stay as they are.
QString Signed(const std::optional<int> &value)
{
    return !value       ? QStringLiteral("—")
           : *value > 0 ? QStringLiteral("+%1").arg(*value)
                        : QString::number(*value);
}

// Follows the key's order, which fixes the slots of the chart. The T values of a series must come
// in the same order, as they are matched by index alone.
QStringList ScaleIds(const Scoring::TScaleKey &key)
{
    QStringList ids;
    for (const Scoring::TScale &scale : key.Scales) {
        ids << scale.Id;
    }
    return ids;
}

} // namespace

// Expects the examinations oldest first: their order numbers the T columns and decides which score
// counts as earlier in each change.
TFigurePage Retests(const QString &code, const std::vector<TExamination> &examinations,
                    const Scoring::TScaleKey &key)
{
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                          Qt::DashDotDotLine};
    TFigurePage page;
    page.Title = QStringLiteral("Повторные обследования: %1").arg(code);
    page.Notes << QStringLiteral("Ключ: %1, версия %2").arg(key.Name, key.Version)
               << QStringLiteral(
                      "ИНД — индекс надёжного изменения (T2 − T1) / (10 · √(2 · (1 − R))); "
                      "жирным — |ИНД| ≥ 1,96.");
    page.ScaleIds = ScaleIds(key);
    page.Bands = key.Bands;
    std::vector<Scoring::TProfile> profiles;
    for (std::size_t i = 0; i < examinations.size(); ++i) {
        const TExamination &exam = examinations[i];
        profiles.push_back(exam.Profile);
        TFigurePage::TSeries series;
        // Cuts the start to minutes and parts date from time: "2024-03-05T09:30:00" becomes
        // "2024-03-05 09:30".
        series.Label = QStringLiteral("%1. %2").arg(i + 1).arg(
            exam.Started.left(16).replace(QLatin1Char('T'), QLatin1Char(' ')));
        // Five styles in turn, so a sixth examination is solid again and only its number in the
        // legend tells it from the first.
        series.Style = styles[i % std::size(styles)];
        for (const Scoring::TScaleScore &scale : exam.Profile.Scales) {
            // A scale without a T score still takes its place, as an empty value, or the later
            // scores would slide under the wrong names.
            series.T.push_back(scale.T ? std::optional<double>(*scale.T) : std::nullopt);
        }
        page.Series.push_back(series);
    }
    page.Head << QStringLiteral("Шкала");
    for (std::size_t i = 0; i < examinations.size(); ++i) {
        page.Head << QStringLiteral("T%1").arg(i + 1);
    }
    // Changes are between neighbours only. Three examinations give the scale, T1 to T3 and two
    // pairs of change columns, eight in all; a single one gives no change columns. The cells below
    // must follow this same order.
    for (std::size_t i = 1; i < examinations.size(); ++i) {
        page.Head << QStringLiteral("Δ %1→%2").arg(i).arg(i + 1)
                  << QStringLiteral("ИНД %1→%2").arg(i).arg(i + 1);
    }
    for (const Scoring::TRetestScale &scale : Scoring::CompareRetests(profiles, key)) {
        QStringList row = {scale.Id};
        for (const std::optional<int> &t : scale.T) {
            row << Whole(t);
        }
        bool marked = false;
        for (const Scoring::TChange &change : scale.Changes) {
            // By the formula in the notes, a reliability of 0.82 gives a divisor of 10 · √0.36 =
            // 6, so a rise from 50 to 62 has an index of 2, above 1.96. The verdict itself is read
            // from Reliable, not worked out again from the rounded text.
            row << Signed(change.Difference)
                << (change.Rci ? Number(change.Rci, 2) +
                                     (change.Reliable ? QStringLiteral(" *") : QString())
                               : QStringLiteral("—"));
            // One reliable change is enough to mark the whole row.
            marked = marked || change.Reliable;
        }
        page.Rows.push_back(row);
        page.Marked.push_back(marked);
    }
    return page;
}

TFigurePage Summary(const Scoring::TGroupSummary &summary, const Scoring::TScaleKey &key)
{
    TFigurePage page;
    page.Title = QStringLiteral("Сводка по группе: %1")
                     .arg(Resource::Counted(summary.Examinations, "обследование", "обследования",
                                            "обследований"));
    page.Notes << QStringLiteral("Ключ: %1, версия %2").arg(key.Name, key.Version)
               << QStringLiteral(
                      "Ст. откл. — выборочное (n − 1); на графике среднее T ± 1 ст. откл.");
    page.ScaleIds = ScaleIds(key);
    page.Bands = key.Bands;
    TFigurePage::TSeries mean;
    mean.Label = QStringLiteral("Среднее T ± 1 ст. откл.");
    page.Head = {QStringLiteral("Шкала"),        QStringLiteral("n (T)"),
                 QStringLiteral("Среднее T"),    QStringLiteral("Ст. откл. T"),
                 QStringLiteral("Медиана T"),    QStringLiteral("n (сырые)"),
                 QStringLiteral("Среднее сыр."), QStringLiteral("Ст. откл. сыр."),
                 QStringLiteral("Медиана сыр.")};
    for (const Scoring::TScaleSummary &scale : summary.Scales) {
        mean.T.push_back(scale.T.Mean);
        // A scale with no SD passes an empty spread, and the chart then draws its dot without a
        // bar.
        mean.Spread.push_back(scale.T.Sd);
        page.Rows.push_back({scale.Id, QString::number(scale.T.N), Number(scale.T.Mean, 1),
                             Number(scale.T.Sd, 1), Number(scale.T.Median, 1),
                             QString::number(scale.Raw.N), Number(scale.Raw.Mean, 1),
                             Number(scale.Raw.Sd, 1), Number(scale.Raw.Median, 1)});
        page.Marked.push_back(false);
    }
    // Added only after the loop, since push_back stores a copy and later values would not reach
    // the page.
    page.Series.push_back(mean);
    for (const Scoring::TIndicatorShare &share : summary.Indicators) {
        // Indicator rows fill just the first three of the nine columns, so their share and
        // percentage stand under the heads for n and mean T. A row is marked as soon as one
        // examination is flagged.
        page.Rows.push_back({share.Name,
                             QStringLiteral("%1 из %2").arg(share.Flagged).arg(share.Of),
                             Number(share.Percent, 1) + QStringLiteral(" %")});
        page.Marked.push_back(share.Flagged > 0);
    }
    return page;
}

} // namespace Figures
