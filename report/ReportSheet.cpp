/*
 * Measures and draws text and lines given in millimetres. WrappedHeight measures at a fixed
 * resolution, so layout does not depend on the output device, while Text and Line scale to the
 * painter's own dots.
 */
#include "ReportSheet.h"

#include <QFontMetricsF>
#include <QImage>
#include <cmath>

namespace {

// The resolution the report is laid out at, whatever it is drawn on.
constexpr double LayoutDpi = 300;

} // namespace

QFont TSheet::Font(double points, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

double TSheet::WrappedHeight(const QString &text, const QFont &font, double width)
{
    // Font metrics follow the device's resolution, so a one-dot image set to 300 dpi stands for
    // the page; it is built once.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Grayscale8);
        const int dotsPerMeter = static_cast<int>(std::lround(LayoutDpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    const double unit = LayoutDpi / 25.4;
    // The box is practically endless downwards, so only the width shapes the result.
    const QRectF bounds =
        QFontMetricsF(font, &device)
            .boundingRect(QRectF(0, 0, width * unit, 1e6), Qt::TextWordWrap, text);
    return bounds.height() / unit;
}

void TSheet::Text(const QRectF &mm, const QString &text, int flags)
{
    P.setPen(Qt::black);
    // Wrapped text is laid out from the top; a single line is centred on the box.
    const int vertical =
        (flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere)) ? Qt::AlignTop : Qt::AlignVCenter;
    // Text too long for its box runs past it, so callers measure or reserve the room.
    P.drawText(R(mm.x(), mm.y(), mm.width(), mm.height()), flags | vertical | Qt::TextDontClip,
               text);
}

void TSheet::Line(double x1, double y1, double x2, double y2, const QColor &color, double width)
{
    P.setPen(QPen(color, width * Unit));
    P.drawLine(Pt(x1, y1), Pt(x2, y2));
}

QString Signed(long long number)
{
    return number < 0 ? QChar(0x2212) + QString::number(-number) : QString::number(number);
}
