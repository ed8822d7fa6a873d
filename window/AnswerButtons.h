#pragma once

#include "Screen.h"
#include "TestLayout.h"

#include <QObject>
#include <array>

class QButtonGroup;
class QColor;
class QToolButton;
class QWidget;

// The answer buttons the examination creates in gbAnswer, one exclusive group AnswerGroup:
// pressing one releases the other, and a pressed one lets go only while AllowAllUp is on.
class TAnswerButtons : public QObject
{
    Q_OBJECT

public:
    // The buttons go into box, where layout places them.
    TAnswerButtons(QWidget &box, const TTestLayout &layout);

    // Index 0 answers no, 1 yes, side by side: "Да [1]" on the left.
    void Create();
    void SetDown(int index, bool down);
    bool Down(int index) const;
    void SetAllowAllUp(bool allow);
    void SetFontColour(int index, const QColor &colour);
    // From now on a click on the button signals Clicked, after its pressed state has changed.
    void AttachClick(int index);

signals:
    void Clicked();

private:
    QToolButton *Button(int index) const;

    QWidget &Box;
    const TTestLayout &Layout;
    QButtonGroup *Group;
    std::array<QToolButton *, 2> Buttons{};
    std::array<bool, 2> ClickAttached{};
    bool AllowAllUp = false;
};
