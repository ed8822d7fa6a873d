#pragma once

#include "About.h"
#include "FakeDesktop.h"
#include "FakeScreen.h"
#include "Tirvaneunit.h"

#include <QStringList>
#include <QWidget>

class QWindow;

// The main window and its About box on a fake desktop with a hand-set clock, and what a user
// does to them: real key and mouse events, sent where the window system would send them.
struct WindowRig
{
    explicit WindowRig(TRecorder *recorder = nullptr);

    // Shows the main window and waits until it is the active window and complete.
    [[nodiscard]] bool Show();

    // A key press and release in the window that has the keyboard: the open popup, if any, else
    // the active window.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // One key press per character.
    void Type(const QString &text);
    // A left click in the middle of the control, sent to its window: whatever lies on top there
    // takes it.
    static void Click(QWidget *control);
    // Opens cbSex's list with the mouse and clicks its item.
    [[nodiscard]] bool PickSex(int index);

    // The window itself or one of its controls, by name.
    template <class TWidget = QWidget> TWidget *Find(const char *name)
    {
        if (Form.objectName() == QLatin1String(name)) {
            return qobject_cast<TWidget *>(&Form);
        }
        return Form.findChild<TWidget *>(QLatin1String(name));
    }
    // The window's named controls that are on screen, in the order of the window's design.
    QStringList Showing();
    // The name of the control with the keyboard focus; empty while the window itself holds it.
    QString Focus() const;
    QString StatusText(int panel);
    int Stage() { return Form.Examination().Model().Stage; }

    FakeDesktop Desktop;
    FakeClock Clock;
    const std::vector<std::string> &Statements;
    TForm1 Form;
    TAboutBox &AboutBox;
};

// The number of pixels of exactly this colour in what the control shows.
int PixelsOfColour(QWidget *control, const QColor &colour);
