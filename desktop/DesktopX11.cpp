#include "Desktop.h"
#include "SoundPlayer.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLibrary>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <map>
#include <memory>
#include <set>
#include <utility>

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

// How often the lock looks whether it still holds: a grab lost or the window covered is mended
// within this time.
constexpr int LockCheckMs = 100;

// The child of the root window that holds `window`: the window manager's frame, or the window
// itself where there is no window manager.
Window RootChildOf(Display *display, Window window)
{
    for (;;) {
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count)) {
            return window;
        }
        if (children) {
            XFree(children);
        }
        if (parent == root || parent == 0) {
            return window;
        }
        window = parent;
    }
}

// True when what shows in front of `window` is the program's own: windows that cannot be seen
// (input only, or off its area, as a window manager's helpers are) do not count.
bool OwnWindowOnTop(Display *display, Window window)
{
    std::set<Window> own;
    for (const QWindow *topLevel : QGuiApplication::topLevelWindows()) {
        if (topLevel->isVisible() && topLevel->handle()) {
            own.insert(RootChildOf(display, static_cast<Window>(topLevel->winId())));
        }
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, RootChildOf(display, window), &attributes)) {
        return true;
    }
    const QRect area(attributes.x, attributes.y, attributes.width, attributes.height);
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        return true;
    }
    // Bottom to top: the last that shows over the area is in front.
    bool onTop = true;
    for (unsigned i = count; i-- > 0;) {
        if (XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable && attributes.c_class == InputOutput &&
            area.intersects(
                QRect(attributes.x, attributes.y, attributes.width, attributes.height))) {
            onTop = own.count(children[i]) > 0;
            break;
        }
    }
    if (children) {
        XFree(children);
    }
    return onTop;
}

bool Viewable(Display *display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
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

// Without a system menu to extend, the entry goes into the window's context menu. Where there is
// no X server (Wayland, offscreen), every measure but the sounds and that entry does nothing.
class TDesktopX11 : public QObject, public TDesktop
{
public:
    TDesktopX11()
    {
        LockCheck.setInterval(LockCheckMs);
        QObject::connect(&LockCheck, &QTimer::timeout, this, [this] { KeepLock(); });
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
        // Laid out beside the program as installed, in the build tree too. Never unloaded.
        QLibrary module(QCoreApplication::applicationDirPath() +
                        QStringLiteral("/" TIRVANE_SOUND_MODULE));
        if (const auto make =
                reinterpret_cast<TMakeSoundPlayer *>(module.resolve(TIRVANE_SOUND_PLAYER_ENTRY))) {
            Player.reset(make());
        } else {
            qWarning("No sounds: %s", qUtf8Printable(module.errorString()));
        }
        for (const QString &name : std::exchange(Waiting, {})) {
            PlaySound(name);
        }
    }

    void ActivateKeyboardLayout(const QString &layoutId) override
    {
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
        window.installEventFilter(this);
    }

    std::optional<unsigned> SysCommand(const QByteArray &, void *) override { return std::nullopt; }

    // Full screen covers panels and docks; held until the window closes, whatever asks the
    // window to leave it.
    void HideTaskbar(QWidget &window) override
    {
        if (OnX11()) {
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
        ShowOnAllDesktops(display, static_cast<Window>(window.winId()));
        KeepLock();
        LockCheck.start();
    }

    void ReleaseKeyboard(QWidget &) override
    {
        LockCheck.stop();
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
        // Seen before the window builds its menu from its actions.
        if (event->type() == QEvent::ContextMenu) {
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

    void KeepLock()
    {
        Display *display = XDisplay();
        if (!Locked || !display) {
            return;
        }
        // A popup of the program's own takes a grab of its own, which ends ours; a modal box
        // gets the keyboard to itself until it closes.
        if (QApplication::activePopupWidget()) {
            Grabbed = false;
            return;
        }
        if (QApplication::activeModalWidget()) {
            Ungrab();
            return;
        }
        QWidget &window = *Locked;
        const auto id = static_cast<Window>(window.winId());
        if (window.windowState().testFlag(Qt::WindowMinimized)) {
            window.setWindowState(Qt::WindowFullScreen);
        }
        // Unmapped by some other program, or left behind on another desktop.
        if (!Viewable(display, id)) {
            XMapRaised(display, id);
            ShowOnAllDesktops(display, id);
        }
        if (!OwnWindowOnTop(display, id)) {
            window.raise();
            window.activateWindow();
        }
        Grabbed = XGrabKeyboard(display, id, True, GrabModeAsync, GrabModeAsync, CurrentTime) ==
                  GrabSuccess;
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
    bool SoundsLoaded = false;
    // Asked for before the sounds were loaded.
    QStringList Waiting;
    std::vector<std::pair<QAction *, std::function<bool()>>> MenuEntries;
    QWidget *Held = nullptr; // kept over the whole screen
    QTimer LockCheck;
    QPointer<QWidget> Locked;
    bool Grabbed = false;
};

} // namespace

std::unique_ptr<TDesktop> TDesktop::Create()
{
    return std::make_unique<TDesktopX11>();
}
