#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

class QByteArray;
class QString;
class QWidget;

// The desktop services of a locked-down test station. Each platform has its own implementation,
// chosen when the program is built; where a platform offers no such service, it does nothing.
class TDesktop
{
public:
    virtual ~TDesktop() = default;

    // The implementation for the platform the program was built for.
    static std::unique_ptr<TDesktop> Create();

    // Plays a sound of the program's own ("ID_START", "ID_FINISH") and returns at once.
    virtual void PlaySound(const QString &name) = 0;
    // A Windows keyboard layout identifier: "00000409" US English, "00000419" Russian.
    virtual void ActivateKeyboardLayout(const QString &layoutId) = 0;
    virtual void MovePointer(quint16 x, quint16 y) = 0;

    // Puts a separator and "О программе" at the end of the window's system menu (or, where
    // there is none to extend, of its context menu); onAbout runs when the entry is chosen
    // outside the system menu.
    virtual void AddAboutEntry(QWidget &window, std::function<void()> onAbout) = 0;
    // The window's system-command message, if eventType and message are one.
    virtual std::optional<unsigned> SysCommand(const QByteArray &eventType, void *message) = 0;

    // From the main window's creation to its close the window covers the whole screen and
    // nothing of the desktop shell shows.
    virtual void HideTaskbar(QWidget &window) = 0;
    virtual void ShowTaskbar(QWidget &window) = 0;

    // While the subject works, the window keeps the keyboard, so that no shortcut of the desktop
    // acts, and stays full screen on top of everything else; a box of the program's own still
    // gets the keys it needs. Where the desktop measures above already do this, nothing.
    virtual void HoldKeyboard(QWidget &window) = 0;
    virtual void ReleaseKeyboard(QWidget &window) = 0;
};
