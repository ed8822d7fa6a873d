#include "StatusBar.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr int PanelGap = 2;

} // namespace

TStatusBar::TStatusBar(const QString &name, const QList<TStatusPanel> &panels, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(name);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, PanelGap, 0, 0);
    layout->setSpacing(PanelGap);
    for (const TStatusPanel &design : panels) {
        auto *panel = new QLabel(design.Text, this);
        panel->setObjectName(name + QStringLiteral("Panel") + QString::number(Panels.size()));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setAlignment(Qt::AlignCenter);
        const bool last = Panels.size() == panels.size() - 1;
        if (last) {
            // A long text is cut at the bar's edge instead of widening the window.
            panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            panel->setMinimumWidth(design.Width);
        } else {
            panel->setFixedWidth(design.Width);
        }
        layout->addWidget(panel, last ? 1 : 0);
        Panels.append(panel);
    }
}

void TStatusBar::SetPanelText(int panel, const QString &text)
{
    Panels.at(panel)->setText(text);
}

QString TStatusBar::PanelText(int panel) const
{
    return Panels.at(panel)->text();
}
