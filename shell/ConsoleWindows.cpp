#include "Console.h"

#include <cstdio>
#include <cstdlib>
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

// The lines are UTF-8. A console's own code page (866 on a Russian Windows) is given back when the
// program ends, for the programs run after it there. Nothing to do without a console.
void SpeakUtf8()
{
    static const UINT before = [] {
        const UINT codePage = GetConsoleOutputCP();
        if (codePage != 0 && codePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
            std::atexit([] { SetConsoleOutputCP(before); });
        }
        return codePage;
    }();
}

} // namespace

void UseTheParents()
{
    const bool out = Missing(STD_OUTPUT_HANDLE);
    const bool error = Missing(STD_ERROR_HANDLE);
    if (out || error) {
        if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
            return;
        }
        if (out) {
            std::freopen("CONOUT$", "w", stdout);
        }
        if (error) {
            std::freopen("CONOUT$", "w", stderr);
        }
    }
    SpeakUtf8();
}

} // namespace Console
