#include "AnswerButtons.h"

#include "DesignFont.h"
#include "WidgetFactory.h"

#include <QButtonGroup>
#include <QToolButton>

namespace {

// No at index 0 on the right, yes at index 1 on the left.
const std::array<QString, 2> Captions = {QStringLiteral("Нет [0]"), QStringLiteral("Да [1]")};

} // namespace

TAnswerButtons::TAnswerButtons(QWidget &box, const TTestLayout &layout)
    : QObject(&box), Box(box), Layout(layout), Group(new QButtonGroup(this))
{
    Group->setObjectName(QStringLiteral("AnswerGroup"));
    Group->setExclusive(true);
}

void TAnswerButtons::Create()
{
    for (int index = 0; index < static_cast<int>(Buttons.size()); ++index) {
        auto *button = new QToolButton(&Box);
        button->setObjectName(QStringLiteral("AnswerButtons") + QString::number(index));
        button->setFont(DesignFont(QStringLiteral("Times New Roman"), Layout.AnswerFontPx, true));
        WidgetFactory::SetButtonFontColour(button, WidgetFactory::ColourOf(TColour::clBlack));
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(Layout.AnswerButtons.at(static_cast<std::size_t>(index)));
        button->setCursor(Qt::PointingHandCursor);
        button->setText(Captions.at(static_cast<std::size_t>(index)));
        Group->addButton(button, index);
        button->show();
        Buttons.at(static_cast<std::size_t>(index)) = button;
        connect(button, &QToolButton::clicked, this, [this, index] {
            if (ClickAttached.at(static_cast<std::size_t>(index))) {
                emit Clicked();
            }
        });
    }
}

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
