#include "StatusBar.h"

#include <QLabel>
#include <algorithm>

namespace {

constexpr int PanelGap = 2;

} // namespace

TStatusBar::TStatusBar(const QString &name, const QList<TStatusPanel> &panels, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(name);
    for (const TStatusPanel &design : panels) {
        auto *panel = new QLabel(design.Text, this);
        panel->setObjectName(name + QStringLiteral("Panel") + QString::number(Panels.size()));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setAlignment(Qt::AlignCenter);
        Panels.append(panel);
        Widths.append(design.Width);
    }
}

void TStatusBar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Placed by hand rather than by a layout: a new text then repaints its panel and nothing
    // else, which matters on every statement. The last panel runs on to the right edge; a long
    // text is cut there instead of widening the window.
    int left = 0;
    for (qsizetype i = 0; i < Panels.size(); ++i) {
        const bool last = i == Panels.size() - 1;
        const int width = last ? std::max(Widths[i], this->width() - left) : Widths[i];
        Panels[i]->setGeometry(left, PanelGap, width, height() - PanelGap);
        left += width + PanelGap;
    }
}

void TStatusBar::SetPanelText(int panel, const QString &text)
{
    Panels.at(panel)->setText(text);
}
