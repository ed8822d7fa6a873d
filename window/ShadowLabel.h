#pragma once

#include <QLabel>

// A label whose text casts a light shadow one pixel to its right bottom, so it stands out of
// the panel it lies on.
class TShadowLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TShadowLabel(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
