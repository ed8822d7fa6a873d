#pragma once

#include "Screen.h"
#include "TestLayout.h"

#include <QObject>
#include <array>
#include <optional>

class QButtonGroup;
class QToolButton;
class QWidget;

// The two answer buttons in gbAnswer, made once registration is over, one exclusive group
// AnswerGroup: pressing one releases the other, and a pressed one stays pressed until both are
// released for the next statement.
class TAnswerButtons : public QObject
{
    Q_OBJECT

public:
    // The buttons go into box, where layout places them.
    TAnswerButtons(QWidget &box, const TTestLayout &layout);

    // Makes them, both up: "Да [1]" on the left, "Нет [0]" on the right. Does nothing the second
    // time.
    void Create();
    // Both up, neither marked.
    void Release();
    void Press(TAnswer answer);
    std::optional<TAnswer> Pressed() const;
    // The chosen answer's caption red, the other's black.
    void Mark(TAnswer chosen);

signals:
    // A click, after the pressed state has changed.
    void Clicked();

private:
    QToolButton *Button(TAnswer answer) const;

    QWidget &Box;
    const TTestLayout &Layout;
    QButtonGroup *Group;
    // By answer: no, then yes.
    std::array<QToolButton *, 2> Buttons{};
};
