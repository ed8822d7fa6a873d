#pragma once

#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>

// A page as the report draws it: lengths in millimetres from the sheet's top left corner, turned
// into the device's dots, and text never cut short with an ellipsis.
class TSheet
{
public:
    TSheet(QPainter &painter, double dpi) : P(painter), Unit(dpi / 25.4) {}

    static QFont Font(double points, bool bold);
    // The height in millimetres that text takes wrapped to width millimetres, as any device of
    // the report's resolution lays it out.
    static double WrappedHeight(const QString &text, const QFont &font, double width);

    QPainter &Painter() { return P; }
    QRectF R(double x, double y, double w, double h) const
    {
        return {x * Unit, y * Unit, w * Unit, h * Unit};
    }
    QPointF Pt(double x, double y) const { return {x * Unit, y * Unit}; }
    double Dots(double mm) const { return mm * Unit; }

    void SetFont(double points, bool bold) { P.setFont(Font(points, bold)); }
    // One line centred on the box's height; flags may add wrapping (words, or anywhere for a
    // word too long to wrap).
    void Text(const QRectF &mm, const QString &text, int flags = Qt::AlignLeft);
    void Line(double x1, double y1, double x2, double y2, const QColor &color, double width);

private:
    QPainter &P;
    double Unit;
};

// A whole number with a minus sign where it is negative, not a hyphen.
QString Signed(long long number);
