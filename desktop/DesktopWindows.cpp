#include "AccessibilityKeysWindows.h"
#include "Desktop.h"
#include "KeyboardHookWindows.h"
#include "ScreenCovers.h"
#include "SpeakerWindows.h"

#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cmath>
#include <memory>
#include <windows.h>
// After <windows.h>, whose PlaySound macro would rename the method of that name.
#include <mmsystem.h>
#undef PlaySound

namespace {

// Past the last entry, so InsertMenu appends.
constexpr UINT MenuEnd = 0xFFFF;

// The wide forms: the ANSI ones garble Russian text on a Windows whose code page is not Cyrillic.
LPCWSTR Wide(const QString &text)
{
    return reinterpret_cast<LPCWSTR>(text.utf16());
}

HWND Taskbar()
{
    return FindWindowW(L"Shell_TrayWnd", nullptr);
}

// Shown or hidden with the taskbar: those of the other monitors, one each.
void ShowSecondaryTaskbars(int command)
{
    HWND taskbar = nullptr;
    while ((taskbar = FindWindowExW(nullptr, taskbar, L"Shell_SecondaryTrayWnd", nullptr))) {
        ShowWindow(taskbar, command);
    }
}

RECT Screen()
{
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

bool Covers(const RECT &outer, const RECT &inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

// A maximized window that does not cover the whole screen gets the place it would have were the
// screen all work area: its side and bottom borders beyond the screen's edges, as maximizing puts
// them. The system may size it for the old work area when it maximizes the window before the new
// one is known everywhere (Wine does), or never resize it at all.
void CoverScreen(HWND window)
{
    RECT frame{};
    RECT client{};
    if (!IsZoomed(window) || !GetWindowRect(window, &frame) || !GetClientRect(window, &client)) {
        return;
    }
    const RECT screen = Screen();
    if (Covers(frame, screen)) {
        return;
    }
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const LONG side = origin.x - frame.left;
    const LONG bottom = frame.bottom - (origin.y + client.bottom);
    SetWindowPos(window, nullptr, screen.left - side, screen.top - bottom,
                 screen.right - screen.left + 2 * side, screen.bottom - screen.top + 2 * bottom,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

// How often the lock looks whether the keyboard has gone behind the window.
constexpr std::chrono::milliseconds KeeperInterval(200);
constexpr int LostLooksToAct = 3;

// mouse_event's absolute coordinates run from 0 to 65535 across the screen.
DWORD Absolute(quint16 pixel, int screenPixels)
{
    return static_cast<DWORD>(std::lround(65535.0 / screenPixels * pixel));
}

HWND Handle(const QWidget &window)
{
    return reinterpret_cast<HWND>(window.internalWinId());
}

// The keyboard is with no window the subject can see: with none, or with another program's
// window that the station's, always on top, covers (when another program's box has gone, the
// system hands the keyboard to the next window, whatever that is). A box that is always on top
// too, as the system's are, keeps it.
bool KeyboardLostBehind()
{
    const HWND foreground = GetForegroundWindow();
    if (!foreground) {
        return true;
    }
    DWORD process = 0;
    GetWindowThreadProcessId(foreground, &process);
    const HWND topLevel = GetAncestor(foreground, GA_ROOT);
    return process != GetCurrentProcessId() &&
           (GetWindowLongW(topLevel, GWL_EXSTYLE) & WS_EX_TOPMOST) == 0;
}

// The title bar's buttons and the system menu's minimize, restore, move, size and close:
// refused at the press of a button, since Wine minimizes without the system command, and as
// system commands, which the keyboard and the menu send.
bool Refused(UINT message, WPARAM wParam)
{
    switch (message) {
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        return wParam == HTMINBUTTON || wParam == HTMAXBUTTON || wParam == HTCLOSE ||
               wParam == HTCAPTION;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
        case SC_MINIMIZE:
        case SC_RESTORE:
        case SC_MOVE:
        case SC_SIZE:
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}

// What the system menu offers of them: gone from it during the lock.
constexpr UINT RefusedCommands[] = {SC_RESTORE,  SC_MOVE,     SC_SIZE,
                                    SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE};

// The locked window's procedure goes through this one first, which refuses those messages
// however they come: sent ones (SendMessage, and what the system itself sends) reach a window
// procedure without passing the event loop and its filters.
struct TRefusingProcedure
{
    HWND Window = nullptr;
    WNDPROC Next = nullptr;
    bool Refusing = false;
};
TRefusingProcedure Refusing;

LRESULT CALLBACK RefusingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (Refusing.Refusing && window == Refusing.Window && Refused(message, wParam)) {
        return 0;
    }
    return CallWindowProcW(Refusing.Next, window, message, wParam, lParam);
}

// Put in front of the window's procedure; a window that had it before passes straight on.
void RefuseFor(HWND window)
{
    if (Refusing.Window != window) {
        Refusing.Next = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RefusingProcedure)));
        Refusing.Window = window;
    }
    Refusing.Refusing = true;
}

// Taken out again where nothing has been put in front of it since; otherwise it stays in the
// chain and lets everything pass.
void StopRefusing()
{
    Refusing.Refusing = false;
    if (IsWindow(Refusing.Window) && GetWindowLongPtrW(Refusing.Window, GWLP_WNDPROC) ==
                                         reinterpret_cast<LONG_PTR>(&RefusingProcedure)) {
        SetWindowLongPtrW(Refusing.Window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Refusing.Next));
        Refusing = {};
    }
}

class TDesktopWindows : public QObject, public TDesktop
{
public:
    TDesktopWindows()
    {
        // Left off by a copy that crashed during the lock.
        TAccessibilityHotkeysOff::PutBackLeftOver();
        Keeper.setInterval(KeeperInterval);
        connect(&Keeper, &QTimer::timeout, this, [this] {
            // Not for the moment a window takes over from another.
            LostLooks = KeyboardLostBehind() ? LostLooks + 1 : 0;
            if (LostLooks >= LostLooksToAct) {
                Restore();
            }
        });
    }

    void PlaySound(const QString &name) override
    {
        PlaySoundW(Wide(name), GetModuleHandleW(nullptr), SND_RESOURCE | SND_ASYNC);
    }

    // The sounds are resources of the program and winmm is loaded with it.
    void LoadSounds() override {}

    TOutcome<std::unique_ptr<TSpeaker>> MakeSpeaker() override { return MakeWaveOutSpeaker(); }

    void ActivateKeyboardLayout(const QString &layoutId) override
    {
        LoadKeyboardLayoutW(Wide(layoutId), KLF_ACTIVATE);
    }

    // The system switches with these keys itself.
    void SwitchLayoutOn(const QKeyEvent &) override {}

    void MovePointer(quint16 x, quint16 y) override
    {
        const int width = GetSystemMetrics(SM_CXSCREEN);
        const int height = GetSystemMetrics(SM_CYSCREEN);
        if (width <= 0 || height <= 0) {
            return; // no screen to place the pointer on
        }
        mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, Absolute(x, width),
                    Absolute(y, height), 0, 0);
    }

    // The native window exists only once the window is shown, and one that Qt recreates comes
    // with a fresh system menu: the entries go into every native window the widget gets.
    void AddMenuEntries(QWidget &window, std::vector<TMenuEntry> entries) override
    {
        MenuEntries = std::move(entries);
        window.installEventFilter(this);
        if (window.internalWinId()) {
            AppendMenuEntries(window);
        }
    }

    std::optional<unsigned> SysCommand(const QByteArray &eventType, void *message) override
    {
        if (eventType != "windows_generic_MSG") {
            return std::nullopt;
        }
        const MSG &msg = *static_cast<const MSG *>(message);
        if (msg.message == WM_INITMENUPOPUP && HIWORD(msg.lParam)) {
            ShowMenuEntries(reinterpret_cast<HMENU>(msg.wParam));
        }
        if (msg.message != WM_SYSCOMMAND) {
            return std::nullopt;
        }
        return static_cast<unsigned>(msg.wParam);
    }

    // The whole screen becomes work area, so that the maximized window covers the taskbar's
    // place; the work area as it was is given back with the taskbar, or maximized windows of
    // other programs would cover the taskbar after the program has gone.
    void HideTaskbar(QWidget &window) override
    {
        const HWND taskbar = Taskbar();
        if (!taskbar || Covering) {
            return;
        }
        ShowWindow(taskbar, SW_HIDE);
        ShowSecondaryTaskbars(SW_HIDE);
        if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &SavedWorkArea, 0)) {
            return; // nothing to give back later: the work area stays as it is
        }
        RECT screen = Screen();
        SystemParametersInfoW(SPI_SETWORKAREA, 0, &screen, SPIF_SENDCHANGE);
        Covering = &window;
        window.installEventFilter(this);
        ScheduleCover();
    }

    void ShowTaskbar(QWidget &window) override
    {
        if (Covering == &window) {
            Covering = nullptr;
            SystemParametersInfoW(SPI_SETWORKAREA, 0, &SavedWorkArea, SPIF_SENDCHANGE);
        }
        if (const HWND taskbar = Taskbar()) {
            ShowWindow(taskbar, SW_SHOWNORMAL);
        }
        ShowSecondaryTaskbars(SW_SHOWNORMAL);
    }

    // Besides the taskbar hidden and the work area expanded: the keys that switch away are
    // swallowed, the window stays on top of every other and comes back at once if minimized,
    // its title bar's minimize and close are refused, and its system menu offers only the
    // program's own entries. The program's own boxes, owned by the window, still show above it.
    void HoldKeyboard(QWidget &window) override
    {
        if (Locked) {
            return;
        }
        Hook = std::make_unique<TKeyboardHookWindows>();
        HotkeysOff = std::make_unique<TAccessibilityHotkeysOff>();
        Covers = std::make_unique<TScreenCovers>(window);
        Locked = &window;
        window.installEventFilter(this);
        if (window.internalWinId()) {
            Lock(window);
        }
        KeepOnTop(window, true);
        Keeper.start();
    }

    void ReleaseKeyboard(QWidget &window) override
    {
        if (Locked != &window) {
            return;
        }
        Keeper.stop();
        Hook.reset();
        HotkeysOff.reset();
        Covers.reset();
        Locked = nullptr;
        StopRefusing();
        if (window.internalWinId()) {
            // The system's own menu again, with the program's entries.
            GetSystemMenu(Handle(window), TRUE);
            AppendMenuEntries(window);
        }
        KeepOnTop(window, false);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto *window = static_cast<const QWidget *>(watched);
        switch (event->type()) {
        case QEvent::WinIdChange:
            if (window->internalWinId()) {
                AppendMenuEntries(*window);
                if (watched == Locked) {
                    Lock(*window);
                }
            }
            ScheduleCover();
            break;
        case QEvent::WindowStateChange:
            if (watched == Locked && (window->windowState().testFlag(Qt::WindowMinimized) ||
                                      !window->windowState().testFlag(Qt::WindowMaximized))) {
                // Once Qt is done with the state change.
                QTimer::singleShot(0, this, [this] { Restore(); });
            }
            ScheduleCover();
            break;
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
            ScheduleCover();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void AppendMenuEntries(const QWidget &window) const
    {
        if (MenuEntries.empty()) {
            return;
        }
        const HMENU menu = GetSystemMenu(Handle(window), FALSE);
        InsertMenuW(menu, MenuEnd, MF_SEPARATOR, MenuEntries.front().Command, L"");
        for (const TMenuEntry &entry : MenuEntries) {
            InsertMenuW(menu, MenuEnd, MF_BYPOSITION, entry.Command, Wide(entry.Text));
        }
    }

    static void Lock(const QWidget &window)
    {
        const HWND handle = Handle(window);
        RefuseFor(handle);
        const HMENU menu = GetSystemMenu(handle, FALSE);
        for (const UINT command : RefusedCommands) {
            DeleteMenu(menu, command, MF_BYCOMMAND);
        }
        // No separator left above what remains.
        while (GetMenuItemCount(menu) > 0 &&
               (GetMenuState(menu, 0, MF_BYPOSITION) & MF_SEPARATOR)) {
            DeleteMenu(menu, 0, MF_BYPOSITION);
        }
    }

    // A Windows menu has no hidden entries: one not shown now is taken out, and put back at the
    // end once it is to show again.
    void ShowMenuEntries(HMENU menu) const
    {
        for (const TMenuEntry &entry : MenuEntries) {
            const bool present = GetMenuState(menu, entry.Command, MF_BYCOMMAND) != UINT(-1);
            if (entry.Shown() && !present) {
                InsertMenuW(menu, MenuEnd, MF_BYPOSITION, entry.Command, Wide(entry.Text));
            } else if (!entry.Shown() && present) {
                RemoveMenu(menu, entry.Command, MF_BYCOMMAND);
            }
        }
    }

    // After the event that may have changed the window's place has been handled.
    void ScheduleCover()
    {
        if (Covering && !CoverScheduled) {
            CoverScheduled = true;
            QTimer::singleShot(0, this, [this] {
                CoverScheduled = false;
                if (Covering && Covering->internalWinId()) {
                    CoverScreen(Handle(*Covering));
                }
            });
        }
    }

    static void KeepOnTop(const QWidget &window, bool onTop)
    {
        if (window.internalWinId()) {
            SetWindowPos(Handle(window), onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }

    // Minimized or restored by another program: back over the whole screen, on top, with the
    // keyboard.
    void Restore()
    {
        if (!Locked || !Locked->internalWinId()) {
            return;
        }
        const HWND window = Handle(*Locked);
        if (IsIconic(window)) {
            ShowWindow(window, SW_RESTORE);
        }
        if (!IsZoomed(window)) {
            ShowWindow(window, SW_MAXIMIZE);
        }
        KeepOnTop(*Locked, true);
        SetForegroundWindow(window);
    }

    std::vector<TMenuEntry> MenuEntries;
    QPointer<QWidget> Locked;
    std::unique_ptr<TKeyboardHookWindows> Hook;
    std::unique_ptr<TAccessibilityHotkeysOff> HotkeysOff;
    std::unique_ptr<TScreenCovers> Covers; // the other monitors, while locked
    // Takes the keyboard back where it has gone behind the window.
    QTimer Keeper;
    int LostLooks = 0;
    QPointer<QWidget> Covering;
    bool CoverScheduled = false;
    RECT SavedWorkArea{};
};

} // namespace

// Windows raises the priority of the thread whose window gets input for a while by itself.
void TDesktop::AskForPromptWakeups() {}

std::unique_ptr<TDesktop> TDesktop::Create()
{
    return std::make_unique<TDesktopWindows>();
}
