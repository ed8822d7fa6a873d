/*
 * The existence of a named mutex marks the running copy; nobody waits on it or owns it. Take
 * creates the name or finds it there, and the returned object keeps the handle open until it is
 * destroyed.
 */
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
    MessageBoxW(nullptr, L"Tirvane уже запущена", L"Tirvane",
                MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND | MB_TOPMOST);
}
