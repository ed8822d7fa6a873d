#include "Desktop.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSoundEffect>
#include <QUrl>
#include <QWidget>
#include <X11/XKBlib.h>
#include <map>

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

// Without a system menu to extend, the entry goes into the window's context menu. Where there is
// no X server (Wayland, offscreen), every measure but the sounds and that entry does nothing.
class TDesktopX11 : public QObject, public TDesktop
{
public:
    TDesktopX11()
    {
        // Loaded now so that they start at once when asked for.
        for (const char *name : {"ID_START", "ID_FINISH"}) {
            auto *sound = new QSoundEffect(this);
            sound->setSource(QUrl(QStringLiteral("qrc:/sounds/%1.wav").arg(name)));
            Sounds.emplace(QString::fromLatin1(name), sound);
        }
    }

    void PlaySound(const QString &name) override
    {
        const auto sound = Sounds.find(name);
        if (sound != Sounds.end()) {
            sound->second->play();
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

    std::map<QString, QSoundEffect *> Sounds;
    std::vector<std::pair<QAction *, std::function<bool()>>> MenuEntries;
    QWidget *Held = nullptr; // kept over the whole screen
};

} // namespace

std::unique_ptr<TDesktop> TDesktop::Create()
{
    return std::make_unique<TDesktopX11>();
}
