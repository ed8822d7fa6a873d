#include "KeyboardHookWindows.h"

#include "StationKeys.h"

#include <future>
#include <windows.h>

namespace {

bool Held(int virtualKey)
{
    return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

LRESULT CALLBACK KeyboardProc(int code, WPARAM message, LPARAM data)
{
    if (code == HC_ACTION) {
        const auto &key = *reinterpret_cast<const KBDLLHOOKSTRUCT *>(data);
        // Wine leaves LLKHF_ALTDOWN unset; the key state has Alt all the same.
        const TKeyStroke stroke{key.vkCode, (key.flags & LLKHF_ALTDOWN) != 0 || Held(VK_MENU),
                                Held(VK_CONTROL), Held(VK_LWIN) || Held(VK_RWIN)};
        if (TakesAwayFromStation(stroke)) {
            return 1;
        }
    }
    return CallNextHookEx(nullptr, code, message, data);
}

} // namespace

TKeyboardHookWindows::TKeyboardHookWindows()
{
    std::promise<unsigned long> started;
    std::future<unsigned long> threadId = started.get_future();
    Thread = std::thread([this, &started] {
        MSG message;
        // The thread's message queue exists before anyone posts to it.
        PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
        const HHOOK hook =
            SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardProc, GetModuleHandleW(nullptr), 0);
        started.set_value(GetCurrentThreadId());
        // The hook is called in this thread, from its message loop.
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            DispatchMessageW(&message);
        }
        if (hook) {
            UnhookWindowsHookEx(hook);
        }
    });
    // Held once this returns.
    ThreadId = threadId.get();
}

TKeyboardHookWindows::~TKeyboardHookWindows()
{
    PostThreadMessageW(ThreadId, WM_QUIT, 0, 0);
    Thread.join();
}
