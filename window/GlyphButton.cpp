/*
 * Paints a push button by hand: the style draws the bevel, glyph and caption follow as one centred
 * block, and the focus frame goes on top. SetGlyph and SetSpacing only store what the next paint
 * uses and request a repaint.
 */
#include "GlyphButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

TGlyphButton::TGlyphButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
}

void TGlyphButton::SetGlyph(const QPixmap &strip)
{
    // The strip's height is the side of both squares: a 32 by 16 strip is cut at x = 16.
    const int side = strip.height();
    Enabled = strip.copy(0, 0, side, side);
    Disabled = strip.copy(side, 0, side, side);
    update();
}

void TGlyphButton::SetSpacing(int pixels)
{
    Spacing = pixels;
    update();
}

void TGlyphButton::paintEvent(QPaintEvent * /*event*/)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (isDown()) {
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    }
    const QPixmap &glyph = isEnabled() ? Enabled : Disabled;
    const int glyphWidth = glyph.isNull() ? 0 : glyph.width() + Spacing;
    const int textWidth = fontMetrics().horizontalAdvance(text());
    // With an area 100 wide starting at 0, a 16 pixel glyph, spacing 4 and a caption 40 wide, left
    // is (100 - 20 - 40) / 2 = 20 and the caption starts at 40.
    int left = area.left() + (area.width() - glyphWidth - textWidth) / 2;
    if (!glyph.isNull()) {
        painter.drawPixmap(left, area.top() + (area.height() - glyph.height()) / 2, glyph);
        left += glyphWidth;
    }
    const QRect textArea(left, area.top(), textWidth, area.height());
    painter.drawItemText(textArea, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), text(),
                         QPalette::ButtonText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
