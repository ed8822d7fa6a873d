/*
 * Draws the T profile as a chart on a TSheet, in millimetres. AxisOf first picks a range of tens
 * that holds the scores, and Draw turns T into height with it. Draw works from back to front:
 * bands, grid and frame, then the scale labels while the score line is gathered, then the line,
 * and last the dots with their values. Scales without a T keep their column but get no dot and
 * break the line. The legend is put together at the end, when it is known whether a score fell off
 * the axis.
 */
#include "ReportChart.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace ReportChart {

namespace {

constexpr int LowestShown = 0;
// The axis is not widened past these limits, so one extreme score cannot squeeze the others
// together or multiply the grid lines.
constexpr int HighestShown = 120;
// The box of the chart below its title, and what goes under it.
constexpr double Title = 7;
// Draw's offsets add up to ReportChart::Height, which the page layout reserves, so a taller box
// needs a larger Height too.
constexpr double Box = 44;
constexpr double NameLines = 2;
const QColor Rule(0x99, 0x99, 0x99);
// Each band darkens what lies under it, so that a band within another shows.
const QColor BandShade(0, 0, 0, 0x1C);

long long Tens(double t)
{
    // floor rounds down below zero as well: -5 gives -10, where a plain cast would give 0.
    return static_cast<long long>(std::floor(t / 10)) * 10;
}

// The scale's name under its identifier, when it fits there on two lines.
bool NameFits(const QString &name, const QFont &font, double width)
{
    // Measures a one-line sample in the same font, so the limit follows the font size; 0.01 mm
    // absorbs rounding.
    const double line = TSheet::WrappedHeight(QStringLiteral("Ag"), font, width);
    return TSheet::WrappedHeight(name, font, width) <= NameLines * line + 0.01;
}

} // namespace

TAxis AxisOf(const Scoring::TProfile &profile)
{
    TAxis axis;
    for (const Scoring::TScaleScore &scale : profile.Scales) {
        if (!scale.T) {
            continue;
        }
        const long long t = std::clamp<long long>(*scale.T, LowestShown, HighestShown);
        // The shifts by 5 and 14 leave at least five points between a score and the edge, up to
        // the limits. A T of 24 lowers the axis to 10 while 25 keeps 20; 85 keeps 90 while 86
        // raises it to 100.
        axis.Low = static_cast<int>(
            std::min<long long>(axis.Low, std::max<long long>(LowestShown, Tens(t - 5))));
        axis.High = static_cast<int>(
            std::max<long long>(axis.High, std::min<long long>(HighestShown, Tens(t + 14))));
    }
    return axis;
}

void Draw(TSheet &sheet, const Scoring::TProfile &profile, double x, double width, double y)
{
    QPainter &p = sheet.Painter();
    sheet.SetFont(10, true);
    sheet.Text(QRectF(x, y, width, 6), QStringLiteral("Профиль (Т-баллы)"));
    const TAxis axis = AxisOf(profile);
    const double left = x + 10;
    const double plot = width - 10;
    const double top = y + Title + 2;
    // Higher scores lie nearer the top. On the 20 to 90 axis T = 50 falls 44 * 40 / 70, about 25.1
    // mm, below the top. The axis only widens from its defaults, so the divisor is never zero.
    const auto at = [&](double t) { return top + Box * (axis.High - t) / (axis.High - axis.Low); };
    for (const Scoring::TBand &band : profile.Bands) {
        // Both edges are clamped, so a band wholly off the axis shrinks to no height instead of
        // being painted outside the box.
        const double from = std::clamp<double>(band.Low, axis.Low, axis.High);
        const double to = std::clamp<double>(band.High, axis.Low, axis.High);
        p.fillRect(sheet.R(left, at(to), plot, at(from) - at(to)), BandShade);
    }
    sheet.SetFont(7, false);
    // Both ends are multiples of ten, so the last line falls on the upper edge and 50 is among the
    // lines.
    for (int t = axis.Low; t <= axis.High; t += 10) {
        sheet.Line(left, at(t), left + plot, at(t), t == 50 ? Qt::black : Rule,
                   t == 50 ? 0.45 : 0.12);
        sheet.Text(QRectF(x, at(t) - 2, 8, 4), QString::number(t), Qt::AlignRight);
    }
    p.setPen(QPen(Qt::black, sheet.Dots(0.25)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(sheet.R(left, top, plot, Box));

    const auto count = static_cast<int>(profile.Scales.size());
    const double step = plot / std::max(count, 1);
    const QFont nameFont = TSheet::Font(count > 14 ? 5.5 : 7, false);
    QPainterPath path;
    bool drawing = false;
    for (int i = 0; i < count; ++i) {
        const Scoring::TScaleScore &scale = profile.Scales[static_cast<std::size_t>(i)];
        const double middle = left + step * (i + 0.5);
        sheet.SetFont(count > 14 ? 6 : 7.5, true);
        sheet.Text(QRectF(middle - step / 2, top + Box + 1, step, 4), scale.Id,
                   Qt::AlignHCenter | Qt::TextWrapAnywhere);
        const QString name = scale.T ? scale.Name : QStringLiteral("нет нормы");
        // A name that does not fit is left out, since TSheet::Text does not clip and it would run
        // into the legend.
        if (NameFits(name, nameFont, step)) {
            p.setFont(nameFont);
            sheet.Text(QRectF(middle - step / 2, top + Box + 4.5, step, 6), name,
                       Qt::AlignHCenter | Qt::TextWordWrap);
        }
        // The next scale with a T starts a new stretch of line, so no line crosses the gap.
        if (!scale.T) {
            drawing = false;
            continue;
        }
        const QPointF point = sheet.Pt(
            middle, at(std::clamp<double>(static_cast<double>(*scale.T), axis.Low, axis.High)));
        if (drawing) {
            path.lineTo(point);
        } else {
            path.moveTo(point);
        }
        drawing = true;
    }
    p.setPen(QPen(Qt::black, sheet.Dots(0.5)));
    p.drawPath(path);
    bool offAxis = false;
    for (int i = 0; i < count; ++i) {
        const Scoring::TScaleScore &scale = profile.Scales[static_cast<std::size_t>(i)];
        if (!scale.T) {
            continue;
        }
        const double middle = left + step * (i + 0.5);
        const long long t = *scale.T;
        // Only scores outside 0 to 120 get here, as AxisOf has widened the axis to hold the rest.
        const bool above = t > axis.High;
        const bool below = t < axis.Low;
        offAxis = offAxis || above || below;
        const double dotY = at(std::clamp<double>(static_cast<double>(t), axis.Low, axis.High));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        if (above || below) {
            // Off the axis: a triangle on the edge pointing the way the score lies.
            const double tip = above ? -1.6 : 1.6;
            p.drawPolygon(QPolygonF({sheet.Pt(middle, dotY + tip), sheet.Pt(middle - 1.4, dotY),
                                     sheet.Pt(middle + 1.4, dotY)}));
        } else {
            p.drawEllipse(sheet.Pt(middle, dotY), sheet.Dots(1.1), sheet.Dots(1.1));
        }
        // The value over its point, or under it at the top edge, always inside the box.
        const double labelY = dotY - top < 6 ? dotY + 1.8 : dotY - 6;
        // Has to come before the measuring below, which reads the painter's current font.
        sheet.SetFont(7, true);
        // On white, so that the line under it does not cross out its digits.
        const QString value = Signed(t);
        // The advance is in device dots; dividing by the dots in a millimetre and by two gives
        // half the width, with 0.4 mm to spare.
        const double half =
            QFontMetricsF(p.font(), p.device()).horizontalAdvance(value) / sheet.Dots(1) / 2 + 0.4;
        p.fillRect(sheet.R(middle - half, labelY + 0.5, 2 * half, 3), Qt::white);
        sheet.Text(QRectF(middle - step / 2, labelY, step, 4), value, Qt::AlignHCenter);
    }
    QStringList bands;
    for (const Scoring::TBand &band : profile.Bands) {
        bands << QStringLiteral("от %1 до %2").arg(band.Low).arg(band.High);
    }
    QString legend =
        (bands.size() > 1
             ? QStringLiteral("Серые полосы — Т-баллы %1 (где полосы перекрываются, темнее)")
             : QStringLiteral("Серая полоса — Т-баллы %1"))
            .arg(bands.join(QStringLiteral(", "))) +
        QStringLiteral("; жирная линия — Т = 50 (среднее нормативной группы).");
    if (offAxis) {
        legend += QStringLiteral(" Треугольник на краю — Т-балл за пределами оси, число — его "
                                 "значение.");
    }
    sheet.SetFont(7, false);
    // Starts 64.1 mm below y, and its 8 mm box ends at 72.1, within the 73 of Height.
    sheet.Text(QRectF(left, top + Box + 4.5 + NameLines * 2.8 + 1, plot, 8),
               legend + QStringLiteral(" Без нормы Т-балл не вычисляется."), Qt::TextWordWrap);
}

} // namespace ReportChart
