#include "KeyFilter.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <QWindow>

namespace {

bool IsEnter(const QKeyEvent &event)
{
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool IsTab(const QKeyEvent &event)
{
    return (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab) &&
           !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// A read-only memo that takes Tab keeps the focus: the key is its, and it does nothing with it.
bool TakesTab(const QWidget *focus)
{
    const auto *memo = qobject_cast<const QPlainTextEdit *>(focus);
    return memo && !memo->tabChangesFocus();
}

} // namespace

TKeyFilter::TKeyFilter(QWidget &window, std::function<void(const QKeyEvent &)> keyDown,
                       std::function<void(bool next)> moveFocus)
    : QObject(&window), Window(window), KeyDown(std::move(keyDown)), MoveFocus(std::move(moveFocus))
{
}

void TKeyFilter::Watch()
{
    // Installing twice is harmless.
    Window.windowHandle()->installEventFilter(this);
}

bool TKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != Window.windowHandle() || event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto &key = static_cast<const QKeyEvent &>(*event);
    if (ButtonDialogKey(key)) {
        return true;
    }
    if (IsTab(key) && !TakesTab(Window.focusWidget())) {
        return false;
    }
    KeyDown(key);
    // Not taken by the toolkit, the key goes on to the focused control; Tab to a read-only memo,
    // which has no use for it, ends here so the focus stays.
    return IsTab(key);
}

bool TKeyFilter::ButtonDialogKey(const QKeyEvent &event)
{
    auto *button = qobject_cast<QPushButton *>(Window.focusWidget());
    if (!button) {
        return false;
    }
    if (IsEnter(event)) {
        button->click();
        return true;
    }
    switch (event.key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        MoveFocus(false);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
        MoveFocus(true);
        return true;
    default:
        return false;
    }
}
