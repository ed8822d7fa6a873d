#include "SingleInstance.h"

#include <windows.h>

namespace {

// A named mutex of the user's session: the system closes it with the process, however it ends.
class TSingleInstanceWindows : public TSingleInstance
{
public:
    explicit TSingleInstanceWindows(HANDLE mutex) : Mutex(mutex) {}
    ~TSingleInstanceWindows() override
    {
        if (Mutex) {
            CloseHandle(Mutex);
        }
    }
    TSingleInstanceWindows(const TSingleInstanceWindows &) = delete;
    TSingleInstanceWindows &operator=(const TSingleInstanceWindows &) = delete;

private:
    const HANDLE Mutex;
};

// The box made on top of every window, the running copy's always-on-top one too, which Windows
// does not do for MB_TOPMOST everywhere (Wine leaves the box behind it): always on top from its
// creation, and in front of the others once it shows.
LRESULT CALLBACK PutBoxOnTop(int code, WPARAM window, LPARAM data)
{
    if (code == HCBT_CREATEWND) {
        reinterpret_cast<CBT_CREATEWNDW *>(data)->lpcs->dwExStyle |= WS_EX_TOPMOST;
    } else if (code == HCBT_ACTIVATE) {
        SetWindowPos(reinterpret_cast<HWND>(window), HWND_TOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE);
    }
    return CallNextHookEx(nullptr, code, window, data);
}

} // namespace

std::unique_ptr<TSingleInstance> TSingleInstance::Take()
{
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, L"Local\\Tirvane.Demo.SingleInstance");
    // For a name already there, CreateMutexW still returns a valid handle; only the last error
    // tells, so it is read before any other call.
    if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        // Left open, this handle would keep the name alive after the first copy ended.
        CloseHandle(mutex);
        return nullptr;
    }
    return std::make_unique<TSingleInstanceWindows>(mutex);
}

void TSingleInstance::TellAnotherRuns()
{
    // Only this thread's windows: the box.
    const HHOOK hook = SetWindowsHookExW(WH_CBT, PutBoxOnTop, nullptr, GetCurrentThreadId());
    MessageBoxW(nullptr, L"Tirvane уже запущена", L"Tirvane",
                MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND | MB_TOPMOST);
    if (hook) {
        UnhookWindowsHookEx(hook);
    }
}
