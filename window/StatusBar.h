#pragma once

#include <QFrame>
#include <QList>

class QLabel;

struct TStatusPanel
{
    QString Text;
    int Width = 0;
};

// A status bar of panels of fixed width with centred text; the last panel runs on to the right
// edge. Panel i is named after the bar: "<name>Panel<i>".
class TStatusBar : public QFrame
{
    Q_OBJECT

public:
    TStatusBar(const QString &name, const QList<TStatusPanel> &panels, QWidget *parent = nullptr);

    void SetPanelText(int panel, const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<QLabel *> Panels;
    QList<int> Widths;
};
