// What the Windows desktop looks like to a program, for the Wine test's script to check. Reads
// only, but for "minimize", which does what another program may do to the one under test.
//   winprobe windows   every visible top-level window: "maximized|normal L T R B X Y title", its
//                      frame's edges and its client area's origin on the screen
//   winprobe screen    the primary screen: "W H"
//   winprobe workarea  the work area: "L T R B"
//   winprobe taskbar   "shown", "hidden" or "none"
//   winprobe menu      "open" while a menu shows, else "none"
//   winprobe buttons TITLE   where the title bar's buttons of the window of that title lie on
//                      the screen, as the window itself answers a hit test: "menu X Y" (the
//                      system menu's icon), "minimize X Y", "maximize X Y" (which restores a
//                      maximized window) and "close X Y"
//   winprobe topmost TITLE   "yes" when the window of that title is always on top, else "no"
//   winprobe minimize TITLE  minimizes the window of that title
//   winprobe fields TITLE    the text of each visible edit field in the window of that title
//                      (an installer's page), a line each
//   winprobe controls TITLE  the class of each visible control in the window of that title, a
//                      line each
//   winprobe close TITLE sent|posted   asks the window of that title to close as its system
//                      menu's Close does (WM_SYSCOMMAND SC_CLOSE), with SendMessage or PostMessage
//   winprobe front     the window in front of all others: "CLASS TITLE" ("#32770" a message box)
//   winprobe holdfile PATH SECONDS  keeps the file open for reading as a viewer or a spreadsheet
//                      does (without FILE_SHARE_DELETE) for that long: "held", then "let go"
//   winprobe hold      keeps a window of its own open until killed, so that the desktop stays
//
// Text goes out in UTF-8.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <windows.h>

namespace {

void Print(const std::wstring &text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(), size,
                        nullptr, nullptr);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

std::wstring Rect(const RECT &rect)
{
    return std::to_wstring(rect.left) + L' ' + std::to_wstring(rect.top) + L' ' +
           std::to_wstring(rect.right) + L' ' + std::to_wstring(rect.bottom);
}

BOOL CALLBACK PrintWindow(HWND window, LPARAM)
{
    if (!IsWindowVisible(window)) {
        return TRUE;
    }
    RECT rect{};
    GetWindowRect(window, &rect);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    Print(std::wstring(IsZoomed(window) ? L"maximized " : L"normal ") + Rect(rect) + L' ' +
          std::to_wstring(origin.x) + L' ' + std::to_wstring(origin.y) + L' ' + title + L'\n');
    return TRUE;
}

LRESULT CALLBACK HoldProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

int Hold()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = HoldProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"winprobe";
    RegisterClassW(&windowClass);
    // Small, in a corner the program under test covers, and never active.
    const HWND window =
        CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, L"winprobe", L"winprobe", WS_POPUP, 0,
                        0, 1, 1, nullptr, nullptr, windowClass.hInstance, nullptr);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchMessageW(&message);
    }
    return 0;
}

// A point inside the part of the title bar that the window answers the hit test with: looked
// for from the right end for the buttons, from the left for the system menu's icon.
bool FindPart(HWND window, LRESULT part, POINT &found)
{
    RECT frame{};
    GetWindowRect(window, &frame);
    const LONG left = std::max<LONG>(frame.left, 0);
    const LONG right = std::min<LONG>(frame.right, GetSystemMetrics(SM_CXSCREEN)) - 1;
    const LONG top = std::max<LONG>(frame.top, 0);
    const bool fromRight = part != HTSYSMENU;
    for (LONG y = top; y < top + 64; y += 2) {
        for (LONG step = 0; step <= right - left; step += 2) {
            const LONG x = fromRight ? right - step : left + step;
            if (SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == part) {
                // Inside the part, whose edge this is.
                found = {fromRight ? x - 3 : x + 3, y + 3};
                return true;
            }
        }
    }
    return false;
}

int Buttons(const wchar_t *title)
{
    const HWND window = FindWindowW(nullptr, title);
    if (!window) {
        std::fputs("winprobe: no such window\n", stderr);
        return 1;
    }
    const std::pair<const wchar_t *, LRESULT> buttons[] = {{L"menu", HTSYSMENU},
                                                           {L"minimize", HTMINBUTTON},
                                                           {L"maximize", HTMAXBUTTON},
                                                           {L"close", HTCLOSE}};
    for (const auto &[name, part] : buttons) {
        POINT place{};
        if (FindPart(window, part, place)) {
            Print(std::wstring(name) + L' ' + std::to_wstring(place.x) + L' ' +
                  std::to_wstring(place.y) + L'\n');
        }
    }
    return 0;
}

BOOL CALLBACK PrintField(HWND child, LPARAM)
{
    wchar_t className[32] = {};
    GetClassNameW(child, className, 32);
    if (IsWindowVisible(child) && std::wstring(className) == L"Edit") {
        // GetWindowTextW does not ask another process's control for its text.
        wchar_t text[1024] = {};
        SendMessageW(child, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
        Print(std::wstring(text) + L'\n');
    }
    return TRUE;
}

BOOL CALLBACK PrintControl(HWND child, LPARAM)
{
    if (IsWindowVisible(child)) {
        wchar_t className[256] = {};
        GetClassNameW(child, className, 256);
        Print(std::wstring(className) + L'\n');
    }
    return TRUE;
}

// The visible top-level window of that title, but for spaces at its end (NSIS ends its
// caption with one).
HWND FindTitled(const wchar_t *title)
{
    std::pair<std::wstring, HWND> search{title, nullptr};
    EnumWindows(
        [](HWND window, LPARAM found) -> BOOL {
            auto &[wanted, match] = *reinterpret_cast<std::pair<std::wstring, HWND> *>(found);
            wchar_t text[256] = {};
            GetWindowTextW(window, text, 256);
            std::wstring trimmed(text);
            trimmed.erase(trimmed.find_last_not_of(L' ') + 1);
            if (IsWindowVisible(window) && trimmed == wanted) {
                match = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.second;
}

// Each visible child of the window of that title, through print.
int Children(const wchar_t *title, WNDENUMPROC print)
{
    const HWND window = FindTitled(title);
    if (!window) {
        std::fputs("winprobe: no such window\n", stderr);
        return 1;
    }
    EnumChildWindows(window, print, 0);
    return 0;
}

int Minimize(const wchar_t *title)
{
    const HWND window = FindWindowW(nullptr, title);
    if (!window) {
        std::fputs("winprobe: no such window\n", stderr);
        return 1;
    }
    ShowWindow(window, SW_MINIMIZE);
    return 0;
}

int Close(const wchar_t *title, const std::wstring &how)
{
    const HWND window = FindWindowW(nullptr, title);
    if (!window || (how != L"sent" && how != L"posted")) {
        std::fputs("winprobe: no such window, or neither sent nor posted\n", stderr);
        return 1;
    }
    if (how == L"sent") {
        // Returns once the window has handled it: the program may have ended meanwhile.
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(window, WM_SYSCOMMAND, SC_CLOSE, 0, SMTO_NORMAL, 5000, &answer);
    } else {
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    return 0;
}

// The first visible top-level window from the top: "CLASS TITLE".
BOOL CALLBACK PrintFront(HWND window, LPARAM)
{
    if (!IsWindowVisible(window)) {
        return TRUE;
    }
    wchar_t windowClass[256] = {};
    GetClassNameW(window, windowClass, 256);
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    Print(std::wstring(windowClass) + L' ' + title + L'\n');
    return FALSE;
}

} // namespace

int HoldFile(const wchar_t *path, int seconds)
{
    const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "cannot open the file: error %lu\n", GetLastError());
        return 1;
    }
    Print(L"held\n");
    std::fflush(stdout);
    Sleep(static_cast<DWORD>(seconds) * 1000);
    CloseHandle(file);
    Print(L"let go\n");
    return 0;
}

int wmain(int argc, wchar_t *argv[])
{
    // A process whose very first call into user32 is FindWindowW gets no taskbar from Wine.
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    const std::wstring command = argc >= 2 ? argv[1] : L"";
    if (argc == 4 && command == L"holdfile") {
        return HoldFile(argv[2], std::stoi(argv[3]));
    }
    if (argc == 3 && command == L"buttons") {
        return Buttons(argv[2]);
    }
    if (argc == 3 && command == L"minimize") {
        return Minimize(argv[2]);
    }
    if (argc == 3 && command == L"fields") {
        return Children(argv[2], PrintField);
    }
    if (argc == 3 && command == L"controls") {
        return Children(argv[2], PrintControl);
    }
    if (argc == 4 && command == L"close") {
        return Close(argv[2], argv[3]);
    }
    if (command == L"front") {
        EnumWindows(PrintFront, 0);
        return 0;
    }
    if (argc == 3 && command == L"topmost") {
        const HWND window = FindWindowW(nullptr, argv[2]);
        Print((window && (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST)) ? L"yes\n"
                                                                                : L"no\n");
        return 0;
    }
    if (command == L"windows") {
        EnumWindows(PrintWindow, 0);
    } else if (command == L"screen") {
        Print(std::to_wstring(width) + L' ' + std::to_wstring(height) + L'\n');
    } else if (command == L"workarea") {
        RECT area{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        Print(Rect(area) + L'\n');
    } else if (command == L"taskbar") {
        const HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
        Print(!taskbar ? L"none\n" : IsWindowVisible(taskbar) ? L"shown\n" : L"hidden\n");
    } else if (command == L"menu") {
        // The class of every menu's window.
        const HWND menu = FindWindowW(L"#32768", nullptr);
        Print(menu && IsWindowVisible(menu) ? L"open\n" : L"none\n");
    } else if (command == L"hold") {
        return Hold();
    } else {
        std::fputs("usage: winprobe windows|screen|workarea|taskbar|menu|hold|buttons TITLE|"
                   "topmost TITLE|minimize TITLE|fields TITLE|controls TITLE|close TITLE "
                   "sent|posted|front|"
                   "holdfile PATH SECONDS\n",
                   stderr);
        return 64;
    }
    return 0;
}
