/*
 * Draws a page of figures from one set of fields: DrawChart paints the profile chart into a box,
 * while Print lays title, notes, that same chart and the table down A4 paper, and Csv turns the
 * table alone into text. The methods are const and keep nothing between calls. What ties the
 * fields together is position: a series' values pair with ScaleIds by index, and Rows pair with
 * Marked and with the columns of Head in the same way.
 */
#include "FigurePage.h"

#include "ResultsCsv.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainterPath>
#include <algorithm>

namespace {

const QColor Ink(Qt::black);
const QColor BandFill(0xE4, 0xE4, 0xE4);
const QColor Rule(0x99, 0x99, 0x99);

} // namespace

// Most distances are multiples of the font's line height, measured for the painter's own device,
// so the chart keeps its proportions on a screen and on a high-resolution printer. The caller's
// pen, brush and hints come back through save and restore.
void TFigurePage::DrawChart(QPainter &painter, const QRectF &box) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(box, Qt::white);
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double line = metrics.height();
    const double legend = line * 1.4 * static_cast<double>(Series.size());
    const QRectF plot(box.left() + metrics.horizontalAdvance(QStringLiteral("000")) + 4,
                      box.top() + line / 2, 0, 0);
    const double width = box.right() - plot.left() - 4;
    // Leaves room for half a line above the plot, the scale names below it and 1.4 lines of legend
    // per series.
    const double height = box.height() - line * 2.5 - legend;
    double low = 20;
    double high = 90;
    for (const TSeries &series : Series) {
        for (std::size_t i = 0; i < series.T.size(); ++i) {
            if (series.T[i]) {
                const double spread = i < series.Spread.size() ? series.Spread[i].value_or(0) : 0;
                // The axis spans at least 20 to 90 and widens in tens, keeping 5 points free
                // beyond a value and its spread. Without spread, a T of 23 gives floor(1.8) · 10 =
                // 10 as the new low, and a T of 86 gives ceil(9.1) · 10 = 100 as the new high.
                low = std::min(low, std::floor((*series.T[i] - spread - 5) / 10) * 10);
                high = std::max(high, std::ceil((*series.T[i] + spread + 5) / 10) * 10);
            }
        }
    }
    // Device coordinates grow downwards, so high scores get small ones: on a 20 to 90 axis, 50
    // lies 40/70 of the height below the upper edge.
    const auto y = [&](double t) { return plot.top() + height * (high - t) / (high - low); };
    for (const Scoring::TBand &band : Bands) {
        // Limits are cut to the axis: a band reaching past it stays inside the plot, and one
        // wholly outside shrinks to no height.
        const double from = std::clamp<double>(band.Low, low, high);
        const double to = std::clamp<double>(band.High, low, high);
        painter.fillRect(QRectF(plot.left(), y(to), width, y(from) - y(to)), BandFill);
    }
    // Both ends are whole tens, so the steps are exact and comparing a double with 50 is reliable
    // here.
    for (double t = low; t <= high; t += 10) {
        painter.setPen(QPen(t == 50 ? Ink : Rule, t == 50 ? line / 8 : 0));
        painter.drawLine(QPointF(plot.left(), y(t)), QPointF(plot.left() + width, y(t)));
        painter.setPen(Ink);
        painter.drawText(QRectF(box.left(), y(t) - line / 2, plot.left() - box.left() - 4, line),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(t));
    }
    painter.setPen(QPen(Ink, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(plot.left(), plot.top(), width, height));
    // The max keeps an empty scale list from dividing by zero. Points stand in the middle of their
    // slots: with ten scales the first is at 5 % of the width.
    const double step = width / std::max<qsizetype>(ScaleIds.size(), 1);
    const auto x = [&](std::size_t i) {
        return plot.left() + step * (static_cast<double>(i) + 0.5);
    };
    for (qsizetype i = 0; i < ScaleIds.size(); ++i) {
        painter.drawText(
            QRectF(x(static_cast<std::size_t>(i)) - step / 2, plot.top() + height + 2, step, line),
            Qt::AlignHCenter, ScaleIds[i]);
    }
    for (std::size_t s = 0; s < Series.size(); ++s) {
        const TSeries &series = Series[s];
        QPainterPath path;
        bool drawing = false;
        for (std::size_t i = 0; i < series.T.size(); ++i) {
            // A missing score breaks the line: 50, none, 60 leaves two separate dots, because the
            // next value starts with moveTo.
            if (!series.T[i]) {
                drawing = false;
                continue;
            }
            const QPointF point(x(i), y(*series.T[i]));
            drawing ? path.lineTo(point) : path.moveTo(point);
            drawing = true;
            if (i < series.Spread.size() && series.Spread[i]) {
                painter.setPen(QPen(Ink, line / 10));
                const double spread = *series.Spread[i];
                painter.drawLine(QPointF(x(i), y(*series.T[i] - spread)),
                                 QPointF(x(i), y(*series.T[i] + spread)));
                painter.drawLine(QPointF(x(i) - line / 3, y(*series.T[i] - spread)),
                                 QPointF(x(i) + line / 3, y(*series.T[i] - spread)));
                painter.drawLine(QPointF(x(i) - line / 3, y(*series.T[i] + spread)),
                                 QPointF(x(i) + line / 3, y(*series.T[i] + spread)));
            }
        }
        QPen pen(Ink, line / 6, series.Style);
        painter.setPen(pen);
        painter.drawPath(path);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Ink);
        for (std::size_t i = 0; i < series.T.size(); ++i) {
            if (series.T[i]) {
                painter.drawEllipse(QPointF(x(i), y(*series.T[i])), line / 5, line / 5);
            }
        }
        // With the brush left on, drawPath would fill the shape enclosed by the next series' line.
        painter.setBrush(Qt::NoBrush);
        const double ly = plot.top() + height + line * 1.6 + line * 1.4 * static_cast<double>(s);
        painter.setPen(pen);
        painter.drawLine(QPointF(plot.left(), ly + line / 2),
                         QPointF(plot.left() + line * 3, ly + line / 2));
        painter.setPen(Ink);
        painter.drawText(QRectF(plot.left() + line * 3.5, ly, width - line * 3.5, line),
                         Qt::AlignLeft | Qt::AlignVCenter, series.Label);
    }
    painter.restore();
}

bool TFigurePage::Print(QPagedPaintDevice &device) const
{
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    const double mm = device.logicalDpiX() / 25.4;
    // Margins of 15 mm on A4, counted from the paper's corner, so a printer must be set to full
    // page beforehand.
    const QRectF page(15 * mm, 15 * mm, 180 * mm, 267 * mm);
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPointSizeF(15);
    font.setBold(true);
    painter.setFont(font);
    double y = page.top();
    // Moves y down after each line; everything below is placed relative to it.
    const auto text = [&](const QString &line, double height, int flags = Qt::AlignLeft) {
        painter.drawText(QRectF(page.left(), y, page.width(), height), flags | Qt::AlignVCenter,
                         line);
        y += height;
    };
    text(Title, 9 * mm);
    font.setPointSizeF(9);
    font.setBold(false);
    painter.setFont(font);
    for (const QString &note : Notes) {
        text(note, 5 * mm);
    }
    y += 3 * mm;
    font.setPointSizeF(7.5);
    painter.setFont(font);
    // Each series adds 6 mm for its legend row, so three series make a chart 98 mm high.
    const double chart = 80 * mm + 6 * mm * static_cast<double>(Series.size());
    DrawChart(painter, QRectF(page.left(), y, page.width(), chart));
    y += chart + 5 * mm;
    const double column = page.width() / std::max<qsizetype>(Head.size(), 1);
    const auto row = [&](const QStringList &cells, bool bold) {
        font.setBold(bold);
        painter.setFont(font);
        for (qsizetype c = 0; c < cells.size(); ++c) {
            painter.drawText(
                QRectF(page.left() + column * static_cast<double>(c), y, column, 5 * mm),
                (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, cells[c]);
        }
        y += 5 * mm;
        painter.setPen(QPen(Rule, 0));
        painter.drawLine(QPointF(page.left(), y), QPointF(page.right(), y));
        painter.setPen(Ink);
    };
    row(Head, true);
    for (std::size_t r = 0; r < Rows.size(); ++r) {
        // A row that would cross the bottom margin goes to a new page, under a repeated head.
        if (y + 5 * mm > page.bottom()) {
            if (!device.newPage()) {
                return false;
            }
            y = page.top();
            row(Head, true);
        }
        // Marked may be shorter than Rows; rows beyond its end print plain.
        row(Rows[r], r < Marked.size() && Marked[r]);
    }
    return painter.end();
}

QByteArray TFigurePage::Csv() const
{
    const auto line = [](const QStringList &cells) {
        QStringList fields;
        for (const QString &cell : cells) {
            fields << ResultsCsv::Field(cell);
        }
        return fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
    };
    QByteArray bytes = line(Head);
    for (const QStringList &row : Rows) {
        bytes += line(row);
    }
    return bytes;
}
