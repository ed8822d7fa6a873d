/*
 * Lets a test read back the layout of an A4 page. A `QPainter` opened on `TDrawnPage` draws
 * through `TEngine`, which applies the painter's transform, converts dots to millimetres and
 * appends to two lists; `Texts`, `Marks`, `Lines` and `All` read those. Nothing empties the lists,
 * so each page needs an object of its own.
 */
#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <map>
#include <vector>

// A page as a painter draws it, kept as what was drawn where instead of as pixels: the texts
// with their places and the marks (dots and triangles), in millimetres.
class TDrawnPage : public QPaintDevice
{
public:
    struct TText
    {
        QPointF At; // the baseline's start
        QString Text;
    };

    // `metric` and `Mm` both use it, so 150 dots come back as 25.4 mm. Changing it in one place
    // alone would shift all positions.
    static constexpr double Dpi = 150;

    TDrawnPage() = default;

    QPaintEngine *paintEngine() const override { return &Engine; }

    const std::vector<TText> &Texts() const { return Engine.Texts; }
    const std::vector<QPointF> &Marks() const { return Engine.Marks; }

    // The texts drawn on one baseline, left to right, as one line each.
    QStringList Lines() const
    {
        // The key is the height in tenths of a millimetre: 49.98 and 50.02 both round to 500 and
        // make one line, 50.07 gives 501 and another. The map's order puts the lines from top to
        // bottom.
        std::map<long, std::vector<const TText *>> byLine;
        for (const TText &text : Engine.Texts) {
            byLine[std::lround(text.At.y() * 10)].push_back(&text);
        }
        QStringList lines;
        for (auto &[y, texts] : byLine) {
            std::sort(texts.begin(), texts.end(),
                      [](const TText *a, const TText *b) { return a->At.x() < b->At.x(); });
            QString line;
            for (const TText *text : texts) {
                // Joined without a separator, so columns on one baseline run together in the
                // result.
                line += text->Text;
            }
            lines << line;
        }
        return lines;
    }
    QString All() const { return Lines().join(QLatin1Char('\n')); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            // Cut down to whole dots: 1240 wide and 1753 high.
            return static_cast<int>(210 * Dpi / 25.4);
        case PdmHeight:
            return static_cast<int>(297 * Dpi / 25.4);
        case PdmWidthMM:
            return 210;
        case PdmHeightMM:
            return 297;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return static_cast<int>(Dpi);
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 1 << 24;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class TEngine : public QPaintEngine
    {
    public:
        // Claiming all features keeps `QPainter` from emulating some of them by other drawing
        // calls, which would blur what is recorded.
        TEngine() : QPaintEngine(AllFeatures) {}

        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        Type type() const override { return User; }

        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            // The point arrives in the painter's own coordinates; without the transform, scaled or
            // shifted drawing would be recorded in the wrong place.
            Texts.push_back({Mm(painter()->transform().map(p)), item.text()});
        }
        // Rules, frames, shading and the profile's line are no marks.
        void drawRects(const QRectF *, int) override {}
        void drawLines(const QLineF *, int) override {}
        void drawPath(const QPainterPath &) override {}
        void drawEllipse(const QRectF &r) override
        {
            Marks.push_back(Mm(painter()->transform().map(r.center())));
        }
        void drawPolygon(const QPointF *points, int count, PolygonDrawMode) override
        {
            QPointF sum;
            for (int i = 0; i < count; ++i) {
                sum += points[i];
            }
            // The mean of the corners is a triangle's centre: (0,0), (6,0) and (3,3) give (3,1).
            Marks.push_back(Mm(painter()->transform().map(sum / count)));
        }

        std::vector<TText> Texts;
        std::vector<QPointF> Marks;

    private:
        static QPointF Mm(const QPointF &dots) { return dots * 25.4 / Dpi; }
    };

    // Mutable because `paintEngine` is const in Qt's interface but has to hand out an engine that
    // can be written to.
    mutable TEngine Engine;
};
