/*
 * Builds the pair of answer buttons and keeps the current answer in their checked state alone,
 * with no copy beside it. Create has to run before the other calls, which use the button pointers
 * without a check. Pressing or releasing from code emits no Clicked; a click on a button does.
 */
#include "AnswerButtons.h"

#include "DesignFont.h"
#include "WidgetFactory.h"

#include <QButtonGroup>
#include <QToolButton>

namespace {

constexpr std::array<TAnswer, 2> Answers = {TAnswer::No, TAnswer::Yes};
// No at index 0 on the right, yes at index 1 on the left.
const std::array<QString, 2> Captions = {QStringLiteral("Нет [0]"), QStringLiteral("Да [1]")};

// The enumerator's value is the index into Buttons, Captions and the layout's rectangles, and the
// id in the group.
std::size_t IndexOf(TAnswer answer)
{
    return static_cast<std::size_t>(answer);
}

} // namespace

TAnswerButtons::TAnswerButtons(QWidget &box, const TTestLayout &layout)
    : QObject(&box), Box(box), Layout(layout), Group(new QButtonGroup(this))
{
    Group->setObjectName(QStringLiteral("AnswerGroup"));
    Group->setExclusive(true);
}

void TAnswerButtons::Create()
{
    // One filled slot stands for both, as the loop below fills them in a single call.
    if (Buttons.front()) {
        return;
    }
    for (const TAnswer answer : Answers) {
        const std::size_t index = IndexOf(answer);
        auto *button = new QToolButton(&Box);
        button->setObjectName(QStringLiteral("AnswerButtons") + QString::number(index));
        button->setFont(DesignFont(QStringLiteral("Times New Roman"), Layout.AnswerFontPx, true));
        WidgetFactory::SetButtonFontColour(button, WidgetFactory::Black);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(Layout.AnswerButtons.at(index));
        button->setCursor(Qt::PointingHandCursor);
        button->setText(Captions.at(index));
        Group->addButton(button, static_cast<int>(index));
        // A child added to a box that is already on screen stays hidden until it is shown.
        button->show();
        Buttons.at(index) = button;
        connect(button, &QToolButton::clicked, this, &TAnswerButtons::Clicked);
    }
}

void TAnswerButtons::Release()
{
    for (QToolButton *button : Buttons) {
        if (button->isChecked()) {
            // An exclusive group keeps one button pressed; it lets go only while not exclusive.
            Group->setExclusive(false);
            button->setChecked(false);
            Group->setExclusive(true);
        }
        // Done for both buttons, pressed or not, since Mark may have left either one red.
        WidgetFactory::SetButtonFontColour(button, WidgetFactory::Black);
    }
}

void TAnswerButtons::Press(TAnswer answer)
{
    Button(answer)->setChecked(true);
}

std::optional<TAnswer> TAnswerButtons::Pressed() const
{
    // The group lets at most one be checked, so the order of the search does not matter.
    for (const TAnswer answer : Answers) {
        if (Button(answer)->isChecked()) {
            return answer;
        }
    }
    return std::nullopt;
}

void TAnswerButtons::Mark(TAnswer chosen)
{
    for (const TAnswer answer : Answers) {
        WidgetFactory::SetButtonFontColour(Button(answer), answer == chosen ? WidgetFactory::Red
                                                                            : WidgetFactory::Black);
    }
}

QToolButton *TAnswerButtons::Button(TAnswer answer) const
{
    return Buttons.at(IndexOf(answer));
}
