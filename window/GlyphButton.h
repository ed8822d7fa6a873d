#pragma once

#include <QPixmap>
#include <QPushButton>

// A push button that shows a glyph left of its caption, the two centred together with a set
// spacing between them; without a glyph it shows the caption alone.
class TGlyphButton : public QPushButton
{
    Q_OBJECT

public:
    explicit TGlyphButton(const QString &caption, QWidget *parent = nullptr);

    // A strip of two square images side by side: the glyph as shown enabled, then disabled.
    void SetGlyph(const QPixmap &strip);
    void SetSpacing(int pixels);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap Enabled;
    QPixmap Disabled;
    int Spacing = 4;
};
