/*
 * Builds checkable tool buttons inside the given box and keeps them by index, 0 or 1, alongside an
 * exclusive button group. Create has to run for an index before that button's state or colour is
 * touched, since its slot holds null until then. Clicks leave through the single signal Clicked,
 * and only for indexes that AttachClick has switched on.
 */
#include "AnswerButtons.h"

#include "DesignFont.h"
#include "WidgetFactory.h"

#include <QButtonGroup>
#include <QToolButton>

TAnswerButtons::TAnswerButtons(QWidget &box)
    : QObject(&box), Box(box), Group(new QButtonGroup(this))
{
    Group->setObjectName(QStringLiteral("AnswerGroup"));
    Group->setExclusive(true);
}

void TAnswerButtons::Create(int index, const TAnswerButtonDesign &design)
{
    auto *button = new QToolButton(&Box);
    button->setObjectName(QStringLiteral("AnswerButtons") + QString::number(index));
    button->setFont(DesignFont(QString::fromStdString(design.FontName),
                               PixelsFromPoints(design.FontSizePt), design.Bold));
    WidgetFactory::SetButtonFontColour(button, WidgetFactory::ColourOf(design.FontColour));
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(design.Left, design.Top, design.Width, design.Height);
    button->setCursor(Qt::PointingHandCursor);
    button->setText(QString::fromStdString(design.Caption));
    Group->addButton(button, index);
    button->show();
    Buttons.at(static_cast<std::size_t>(index)) = button;
    // The flag is read at the moment of the click, so AttachClick may come before or after Create.
    connect(button, &QToolButton::clicked, this, [this, index] {
        if (ClickAttached.at(static_cast<std::size_t>(index))) {
            emit Clicked();
        }
    });
}

// Releasing a pressed button while AllowAllUp is off changes nothing. Pressing one releases the
// other through the group, and neither emits Clicked, because setChecked does not raise the
// clicked signal.
void TAnswerButtons::SetDown(int index, bool down)
{
    QToolButton *button = Button(index);
    if (down) {
        button->setChecked(true);
    } else if (AllowAllUp && button->isChecked()) {
        // An exclusive group keeps one button pressed; it lets go only while not exclusive.
        Group->setExclusive(false);
        button->setChecked(false);
        Group->setExclusive(true);
    }
}

bool TAnswerButtons::Down(int index) const
{
    return Button(index)->isChecked();
}

void TAnswerButtons::SetAllowAllUp(bool allow)
{
    AllowAllUp = allow;
}

void TAnswerButtons::SetFontColour(int index, const QColor &colour)
{
    WidgetFactory::SetButtonFontColour(Button(index), colour);
}

void TAnswerButtons::AttachClick(int index)
{
    ClickAttached.at(static_cast<std::size_t>(index)) = true;
}

QToolButton *TAnswerButtons::Button(int index) const
{
    return Buttons.at(static_cast<std::size_t>(index));
}
