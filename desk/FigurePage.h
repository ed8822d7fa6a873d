#pragma once

#include "ScaleKey.h"

#include <QPainter>
#include <QStringList>
#include <optional>
#include <vector>

class QPagedPaintDevice;

// A page of figures over several examinations (a retest comparison, a group summary): a title,
// a profile chart of one or more lines, and a table. One drawing for the screen and the paper.
struct TFigurePage
{
    struct TSeries
    {
        QString Label;                             // for the legend
        std::vector<std::optional<double>> T;      // a scale each; none where there is no score
        std::vector<std::optional<double>> Spread; // ± around T, drawn as a bar; may be empty
        Qt::PenStyle Style = Qt::SolidLine;
    };

    QString Title;
    QStringList Notes; // lines under the title
    QStringList ScaleIds;
    std::vector<TSeries> Series;
    std::vector<Scoring::TBand> Bands;
    QStringList Head;
    std::vector<QStringList> Rows;
    std::vector<bool> Marked; // a row each: shown in bold

    // The chart alone, into box (device units).
    void DrawChart(QPainter &painter, const QRectF &box) const;
    // The whole page on device, A4 at the device's resolution; false when it could not be drawn.
    bool Print(QPagedPaintDevice &device) const;
    // The rows as CSV, in the record's own form, for a file beside an export.
    QByteArray Csv() const;
};
