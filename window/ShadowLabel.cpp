/*
 * Paints a label's text twice, the light copy first and shifted down and right, so that the normal
 * text drawn second covers it where the two overlap.
 */
#include "ShadowLabel.h"

#include <QPainter>

namespace {

constexpr int ShadowOffset = 1;

} // namespace

TShadowLabel::TShadowLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {}

void TShadowLabel::paintEvent(QPaintEvent * /*event*/)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    // drawText takes alignment and wrapping combined in one argument.
    const int flags = static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawText(area.translated(ShadowOffset, ShadowOffset), flags, text());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(area, flags, text());
}
