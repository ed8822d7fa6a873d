#include "Desktop.h"
#include "LayoutSwitch.h"
#include "LockLookX11.h"
#include "RussianKeys.h"
#include "ScreenCovers.h"
#include "SoundPlayer.h"
#include "Speaker.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QLibrary>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace {

// The XKB symbols names of the Windows layouts the examination asks for.
const std::map<QString, QByteArray> LayoutSymbols{
    {QStringLiteral("00000409"), "us"},
    {QStringLiteral("00000419"), "ru"},
};

bool OnX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool OnWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

Display *XDisplay()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// The configured groups, as in "pc+us+ru:2+inet(evdev)": a layout with its variant in
// parentheses and, from the second group on, ":N" for group N.
QByteArray SymbolsName(Display *display)
{
    XkbDescPtr keyboard = XkbAllocKeyboard();
    if (!keyboard) {
        return {};
    }
    QByteArray symbols;
    if (XkbGetNames(display, XkbSymbolsNameMask, keyboard) == Success && keyboard->names &&
        keyboard->names->symbols != None) {
        if (char *name = XGetAtomName(display, keyboard->names->symbols)) {
            symbols = name;
            XFree(name);
        }
    }
    XkbFreeKeyboard(keyboard, 0, True);
    return symbols;
}

// The 0-based group whose layout is `layout`.
std::optional<unsigned> GroupOf(const QByteArray &symbols, const QByteArray &layout)
{
    for (const QByteArray &part : symbols.split('+')) {
        const QList<QByteArray> nameAndGroup = part.split(':');
        if (nameAndGroup.constFirst().split('(').constFirst() == layout) {
            const unsigned group = nameAndGroup.size() > 1 ? nameAndGroup.at(1).toUInt() : 1;
            if (group >= 1 && group <= XkbNumKbdGroups) {
                return group - 1;
            }
        }
    }
    return std::nullopt;
}

// Asks the window manager to show the window on every virtual desktop, so that switching
// desktops never takes it away.
void ShowOnAllDesktops(Display *display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_DESKTOP", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 0xFFFFFFFF;
    // From an ordinary application.
    event.xclient.data.l[1] = 1;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// Asks the window manager to end its "show the desktop", which hides every window.
void ShowWindows(Display *display)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = DefaultRootWindow(display);
    event.xclient.message_type = XInternAtom(display, "_NET_SHOWING_DESKTOP", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 0;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// The kernel's sched_attr (its first version), for which glibc has neither a type nor a call.
struct TSchedAttr
{
    std::uint32_t Size = sizeof(TSchedAttr);
    std::uint32_t Policy = 0;
    std::uint64_t Flags = 0;
    std::int32_t Nice = 0;
    std::uint32_t Priority = 0;
    std::uint64_t Runtime = 0;
    std::uint64_t Deadline = 0;
    std::uint64_t Period = 0;
};

// A slice shorter than that of the thread running on a processor lets a waking thread take over
// from it at once (kernels from 6.12; older ones take the request and go on as before, and none
// asks for a privilege). The work for a key, from the X server's event to its time stamp, fits
// in it many times over.
constexpr std::uint64_t PromptSliceNs = 1'000'000;

// Without a system menu to extend, the entry goes into the window's context menu. Where there is
// no X server (Wayland, offscreen), every measure but the sounds and that entry does nothing.
class TDesktopX11 : public QObject, public TDesktop
{
public:
    // Laid out beside the program as installed, in the build tree too. Never unloaded.
    static TOutcome<QFunctionPointer> FromSoundModule(const char *entry)
    {
        QLibrary module(QCoreApplication::applicationDirPath() +
                        QStringLiteral("/" TIRVANE_SOUND_MODULE));
        if (const QFunctionPointer found = module.resolve(entry)) {
            return found;
        }
        return TFailure{module.errorString(), 0, 0, module.fileName()};
    }

    void PlaySound(const QString &name) override
    {
        if (!SoundsLoaded) {
            Waiting.append(name);
        } else if (Player) {
            Player->Play(name);
        }
    }

    // Without its module the program goes on silent: the sounds only mark the start and the end.
    void LoadSounds() override
    {
        if (SoundsLoaded) {
            return;
        }
        SoundsLoaded = true;
        if (const TOutcome<QFunctionPointer> make = FromSoundModule(TIRVANE_SOUND_PLAYER_ENTRY)) {
            Player.reset(reinterpret_cast<TMakeSoundPlayer *>(*make)());
        } else {
            qWarning("No sounds: %s", qUtf8Printable(make.Failure().Message));
        }
        for (const QString &name : std::exchange(Waiting, {})) {
            PlaySound(name);
        }
    }

    // The voice comes from the sounds' module: loaded now, for a station that reads aloud.
    TOutcome<std::unique_ptr<TSpeaker>> MakeSpeaker() override
    {
        const TOutcome<QFunctionPointer> make = FromSoundModule(TIRVANE_SPEAKER_ENTRY);
        if (!make) {
            return make.Failures();
        }
        return std::unique_ptr<TSpeaker>(reinterpret_cast<TMakeSpeaker *>(*make)());
    }

    // On X11 the layout of that group is locked; a Wayland client cannot switch the layout, so
    // there the program types the Russian layout itself (the system's stays US English).
    void ActivateKeyboardLayout(const QString &layoutId) override
    {
        if (OnWayland()) {
            const bool russian = layoutId == QLatin1String("00000419");
            if (russian && !Russian) {
                Russian = std::make_unique<TRussianKeys>();
                qApp->installEventFilter(Russian.get());
            } else if (!russian) {
                Russian.reset();
            }
            return;
        }
        const auto layout = LayoutSymbols.find(layoutId);
        Display *display = OnX11() ? XDisplay() : nullptr;
        if (layout == LayoutSymbols.end() || !display) {
            return;
        }
        if (const auto group = GroupOf(SymbolsName(display), layout->second)) {
            XkbLockGroup(display, XkbUseCoreKbd, *group);
            XSync(display, False);
        }
    }

    // On X11 the next group is locked; on Wayland the program's own Russian layout is taken off,
    // or put on again.
    void SwitchLayoutOn(const QKeyEvent &key) override
    {
        if (!IsLayoutSwitch(key.nativeScanCode(), key.modifiers())) {
            return;
        }
        if (OnWayland()) {
            ActivateKeyboardLayout(Russian ? QStringLiteral("00000409")
                                           : QStringLiteral("00000419"));
            return;
        }
        Display *display = OnX11() ? XDisplay() : nullptr;
        XkbDescPtr keyboard = display ? XkbAllocKeyboard() : nullptr;
        if (!keyboard) {
            return;
        }
        XkbStateRec state{};
        if (XkbGetControls(display, XkbGroupsWrapMask, keyboard) == Success && keyboard->ctrls &&
            keyboard->ctrls->num_groups > 1 &&
            XkbGetState(display, XkbUseCoreKbd, &state) == Success) {
            XkbLockGroup(display, XkbUseCoreKbd, (state.group + 1u) % keyboard->ctrls->num_groups);
            XSync(display, False);
        }
        XkbFreeKeyboard(keyboard, 0, True);
    }

    void MovePointer(quint16 x, quint16 y) override
    {
        if (OnX11()) {
            QCursor::setPos(x, y);
        }
    }

    void AddMenuEntries(QWidget &window, std::vector<TMenuEntry> entries) override
    {
        auto *separator = new QAction(&window);
        separator->setSeparator(true);
        window.addAction(separator);
        for (TMenuEntry &entry : entries) {
            QAction *action = window.addAction(entry.Text);
            QObject::connect(action, &QAction::triggered, &window, std::move(entry.Chosen));
            MenuEntries.emplace_back(action, std::move(entry.Shown));
        }
        window.setContextMenuPolicy(Qt::ActionsContextMenu);
        MenuWindow = &window;
        window.installEventFilter(this);
    }

    std::optional<unsigned> SysCommand(const QByteArray &, void *) override { return std::nullopt; }

    // Full screen covers panels and docks; held until the window closes, whatever asks the
    // window to leave it. A Wayland compositor would show the window maximized with a title bar.
    void HideTaskbar(QWidget &window) override
    {
        if (OnX11() || OnWayland()) {
            window.installEventFilter(this);
            Held = &window;
            HoldFullScreen(window);
        }
    }

    void ShowTaskbar(QWidget &) override { Held = nullptr; }

    // An active grab on the window: the keys go to the program alone, and a window manager's
    // own shortcuts, which are passive grabs, never fire. The program's own windows still get
    // their keys (owner events). What takes it away is mended by a regular look.
    void HoldKeyboard(QWidget &window) override
    {
        Display *display = OnX11() ? XDisplay() : nullptr;
        if (!display) {
            return;
        }
        Locked = &window;
        Covers = std::make_unique<TScreenCovers>(window);
        // To see the program's boxes close.
        qApp->installEventFilter(this);
        const auto id = static_cast<Window>(window.winId());
        ShowOnAllDesktops(display, id);
        // Held once this returns; from then on the look keeps it.
        Grab();
        XSync(display, False);
        Look =
            std::make_unique<TLockLook>(DisplayString(display), DefaultRootWindow(display), id,
                                        this, [this](TLockLook::TFound found) { KeepLock(found); });
        Look->SetOwn(OwnWindows());
    }

    void ReleaseKeyboard(QWidget &) override
    {
        qApp->removeEventFilter(this);
        Look.reset();
        Covers.reset();
        Locked = nullptr;
        Ungrab();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == Held &&
            (event->type() == QEvent::Show || event->type() == QEvent::WindowStateChange)) {
            HoldFullScreen(*Held);
        }
        // A box's grab ends as the box goes: the window takes the keyboard back at once, before
        // a window manager's shortcut could act.
        if (event->type() == QEvent::Hide && Locked && Look && watched != Locked &&
            watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()) {
            Grab(*Locked);
        }
        // Seen before the window builds its menu from its actions.
        if (event->type() == QEvent::ContextMenu && watched == MenuWindow) {
            for (const auto &[action, shown] : MenuEntries) {
                action->setVisible(shown());
            }
        }
        return false;
    }

private:
    static void HoldFullScreen(QWidget &window)
    {
        if (!window.windowState().testFlag(Qt::WindowFullScreen)) {
            window.setWindowState(window.windowState() | Qt::WindowFullScreen);
        }
        // Where no window manager acts on the request, the window takes the screen itself.
        const QRect screen = window.screen()->geometry();
        if (window.isVisible() && window.geometry() != screen) {
            window.setGeometry(screen);
        }
    }

    // Mends what the look found amiss, and renews the grab.
    void KeepLock(TLockLook::TFound found)
    {
        Display *display = XDisplay();
        if (!Locked || !Look || !display) {
            return;
        }
        Look->SetOwn(OwnWindows());
        // A popup of the program's own takes a grab of its own, which ends ours.
        if (QApplication::activePopupWidget()) {
            Grabbed = false;
            return;
        }
        QWidget &window = *Locked;
        const auto id = static_cast<Window>(window.winId());
        // Minimized by another program, or out of full screen without a word: Qt drops the state
        // when the window is given the screen's geometry as it comes back from minimized.
        const Qt::WindowStates state = window.windowState();
        if (state.testFlag(Qt::WindowMinimized) || !state.testFlag(Qt::WindowFullScreen)) {
            window.setWindowState(Qt::WindowFullScreen);
        }
        if (found.ShowingDesktop) {
            ShowWindows(display);
        }
        // Unmapped by some other program, or left behind on another desktop.
        if (!found.Viewable) {
            XMapRaised(display, id);
            ShowOnAllDesktops(display, id);
        }
        // A box of the program's own (the About box, the close box) stays above the window and
        // has the keys while it shows. The look may have taken it for another program's window,
        // had it come up after the look's list of the program's windows.
        // The other screens lie outside the look's area: their covers are raised at every look.
        Covers->Raise();
        if (!found.OnTop) {
            window.raise();
            window.activateWindow();
            if (QWidget *box = ShownBox(window)) {
                box->raise();
                box->activateWindow();
            }
        }
        // Kept while a box shows too: the keys still reach the box that has the focus (owner
        // events), and none of the window manager's, nor its menus, which need the keyboard.
        Grab();
        XFlush(display);
    }

    static QWidget *ShownBox(const QWidget &window)
    {
        for (QWidget *box : QApplication::topLevelWidgets()) {
            if (box != &window && box->isVisible() && box->windowType() == Qt::Dialog) {
                return box;
            }
        }
        return nullptr;
    }

    // Asked for without waiting for the answer: a grab that fails now is asked for again at the
    // next look. Taken on the window that has the keys, a box of the program's own while one
    // shows: a grab on another window would move the focus away from it.
    void Grab()
    {
        const QWidget *box = ShownBox(*Locked);
        Grab(box && box->windowHandle() && box->windowHandle()->isExposed() ? *box : *Locked);
    }

    void Grab(const QWidget &target)
    {
        xcb_connection_t *connection =
            qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        const xcb_grab_keyboard_cookie_t cookie =
            xcb_grab_keyboard(connection, 1, static_cast<xcb_window_t>(target.winId()),
                              XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        xcb_discard_reply(connection, cookie.sequence);
        xcb_flush(connection);
        Grabbed = true;
    }

    static std::vector<xcb_window_t> OwnWindows()
    {
        std::vector<xcb_window_t> own;
        for (const QWindow *topLevel : QGuiApplication::topLevelWindows()) {
            if (topLevel->isVisible() && topLevel->handle()) {
                own.push_back(static_cast<xcb_window_t>(topLevel->winId()));
            }
        }
        return own;
    }

    void Ungrab()
    {
        Display *display = XDisplay();
        if (Grabbed && display) {
            XUngrabKeyboard(display, CurrentTime);
            // Done once this returns, before anything else asks for the keyboard.
            XSync(display, False);
        }
        Grabbed = false;
    }

    std::unique_ptr<TSoundPlayer> Player;
    // The Russian layout typed by the program, where it is.
    std::unique_ptr<TRussianKeys> Russian;
    bool SoundsLoaded = false;
    // Asked for before the sounds were loaded.
    QStringList Waiting;
    std::vector<std::pair<QAction *, std::function<bool()>>> MenuEntries;
    QWidget *MenuWindow = nullptr; // whose context menu has the entries
    QWidget *Held = nullptr;       // kept over the whole screen
    QPointer<QWidget> Locked;
    std::unique_ptr<TLockLook> Look;
    std::unique_ptr<TScreenCovers> Covers; // the other screens, while locked
    bool Grabbed = false;
};

} // namespace

void TDesktop::AskForPromptWakeups()
{
    TSchedAttr attributes;
    if (syscall(SYS_sched_getattr, 0, &attributes, sizeof attributes, 0) != 0 ||
        attributes.Policy != SCHED_OTHER) {
        return; // started with a policy of its own, which stays
    }
    // The nice value read back stays as it is.
    attributes.Size = sizeof attributes;
    attributes.Flags = 0;
    attributes.Runtime = PromptSliceNs;
    syscall(SYS_sched_setattr, 0, &attributes, 0);
}

std::unique_ptr<TDesktop> TDesktop::Create()
{
    return std::make_unique<TDesktopX11>();
}
