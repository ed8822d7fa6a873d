#pragma once

#include "Failure.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QByteArray;
class TSpeaker;
class QKeyEvent;
class QWidget;

// An entry of the main window's menu.
struct TMenuEntry
{
    unsigned Command = 0;
    QString Text;
    // Asked each time the menu opens: the entry is in it only while this holds.
    std::function<bool()> Shown;
    // Runs when the entry is chosen outside the system menu.
    std::function<void()> Chosen;
};

// The desktop services of a locked-down test station. Each platform has its own implementation,
// chosen when the program is built; where a platform offers no such service, it does nothing.
class TDesktop
{
public:
    virtual ~TDesktop() = default;

    // The implementation for the platform the program was built for.
    static std::unique_ptr<TDesktop> Create();

    // Asks the system to run the program's threads as soon as they wake (for a key, for an
    // answer of the window system), also while other programs keep the processors busy. Asked
    // before the application object is made, so that every thread it starts has it too.
    static void AskForPromptWakeups();

    // Plays a sound of the program's own ("ID_START", "ID_FINISH") and returns at once; asked
    // for before LoadSounds, it plays once they are loaded.
    virtual void PlaySound(const QString &name) = 0;
    // Loads the sound player and the sounds, which the first screen does without.
    virtual void LoadSounds() = 0;
    // The voice that reads texts aloud, played through the sounds' path, or why there is none.
    // Made only for a station that reads aloud.
    virtual TOutcome<std::unique_ptr<TSpeaker>> MakeSpeaker() = 0;
    // A Windows keyboard layout identifier: "00000409" US English, "00000419" Russian.
    virtual void ActivateKeyboardLayout(const QString &layoutId) = 0;
    // Switches to the next keyboard layout when key is left Alt with left Shift, as Windows does
    // by itself (there, nothing): for the operator typing a code in Latin letters.
    virtual void SwitchLayoutOn(const QKeyEvent &key) = 0;
    virtual void MovePointer(quint16 x, quint16 y) = 0;

    // Puts a separator and the entries, the first one's command on the separator too, at the end
    // of the window's system menu (or, where there is none to extend, of its context menu).
    // Chosen from the system menu, an entry comes back as a system command.
    virtual void AddMenuEntries(QWidget &window, std::vector<TMenuEntry> entries) = 0;
    // The window's system-command message, if eventType and message are one. Every native message
    // of the window passes here, so that the system menu shows the entries that are shown now.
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
