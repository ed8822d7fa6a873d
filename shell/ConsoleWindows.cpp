#include "Console.h"

#include <cstdio>
#include <windows.h>

namespace Console {

namespace {

// A handle the parent handed over (a file, a pipe) is kept: only a missing one goes to the console.
bool Missing(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    return handle == nullptr || handle == INVALID_HANDLE_VALUE ||
           GetFileType(handle) == FILE_TYPE_UNKNOWN;
}

} // namespace

void UseTheParents()
{
    const bool out = Missing(STD_OUTPUT_HANDLE);
    const bool error = Missing(STD_ERROR_HANDLE);
    if ((!out && !error) || !AttachConsole(ATTACH_PARENT_PROCESS)) {
        return;
    }
    // The lines are UTF-8.
    SetConsoleOutputCP(CP_UTF8);
    if (out) {
        std::freopen("CONOUT$", "w", stdout);
    }
    if (error) {
        std::freopen("CONOUT$", "w", stderr);
    }
}

} // namespace Console
