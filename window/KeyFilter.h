#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

// Sees every key pressed in the window at its native window, before any control, once per key
// press, and hands it to keyDown, except the toolkit's dialog keys: Tab and the arrows where
// they move the focus, and Enter on a focused push button, which clicks it.
class TKeyFilter : public QObject
{
    Q_OBJECT

public:
    // moveFocus(true) moves the window's focus to the next control, (false) to the one before.
    TKeyFilter(QWidget &window, std::function<void(const QKeyEvent &)> keyDown,
               std::function<void(bool next)> moveFocus);

    // Watches the window's native window; called again for a new one.
    void Watch();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Enter on a focused push button clicks it; an arrow on it moves the focus on.
    bool ButtonDialogKey(const QKeyEvent &event);

    QWidget &Window;
    const std::function<void(const QKeyEvent &)> KeyDown;
    const std::function<void(bool)> MoveFocus;
};
