#include "Desktop.h"

#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QWidget>
#include <cmath>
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

// The whole primary screen becomes work area, so the maximized window covers the taskbar's place.
void ExpandWorkArea()
{
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_SETWORKAREA, 0, &area, SPIF_SENDCHANGE);
}

// mouse_event's absolute coordinates run from 0 to 65535 across the screen.
DWORD Absolute(quint16 pixel, int screenPixels)
{
    return static_cast<DWORD>(std::lround(65535.0 / screenPixels * pixel));
}

class TDesktopWindows : public QObject, public TDesktop
{
public:
    void PlaySound(const QString &name) override
    {
        PlaySoundW(Wide(name), GetModuleHandleW(nullptr), SND_RESOURCE | SND_ASYNC);
    }

    void ActivateKeyboardLayout(const QString &layoutId) override
    {
        LoadKeyboardLayoutW(Wide(layoutId), KLF_ACTIVATE);
    }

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

    void HideTaskbar(QWidget &) override
    {
        if (const HWND taskbar = Taskbar()) {
            ShowWindow(taskbar, SW_HIDE);
            ExpandWorkArea();
        }
    }

    void ShowTaskbar(QWidget &) override
    {
        if (const HWND taskbar = Taskbar()) {
            ShowWindow(taskbar, SW_SHOWNORMAL);
        }
    }

    // The taskbar hidden and the work area expanded are this platform's whole lock.
    void HoldKeyboard(QWidget &) override {}
    void ReleaseKeyboard(QWidget &) override {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto *window = static_cast<const QWidget *>(watched);
        if (event->type() == QEvent::WinIdChange && window->internalWinId()) {
            AppendMenuEntries(*window);
        }
        return false;
    }

private:
    void AppendMenuEntries(const QWidget &window) const
    {
        if (MenuEntries.empty()) {
            return;
        }
        const HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(window.internalWinId()), FALSE);
        InsertMenuW(menu, MenuEnd, MF_SEPARATOR, MenuEntries.front().Command, L"");
        for (const TMenuEntry &entry : MenuEntries) {
            InsertMenuW(menu, MenuEnd, MF_BYPOSITION, entry.Command, Wide(entry.Text));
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

    std::vector<TMenuEntry> MenuEntries;
};

} // namespace

std::unique_ptr<TDesktop> TDesktop::Create()
{
    return std::make_unique<TDesktopWindows>();
}
