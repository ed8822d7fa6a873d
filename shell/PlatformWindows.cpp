#include "Platform.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace Platform {

QStringList Arguments(int /*argc*/, char * /*argv*/[])
{
    QStringList arguments;
    int count = 0;
    if (wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) {
            arguments << QString::fromWCharArray(wide[i]);
        }
        // The array and its strings are one block, freed by one call after the copying.
        LocalFree(wide);
    }
    return arguments;
}

bool MayHaveDisplay()
{
    return true;
}

void FallBackToNoDisplay() {}

bool HasNoConsole()
{
    // The console twin, tirvane.com, is the same program built for the console subsystem.
    const auto *image = reinterpret_cast<const BYTE *>(GetModuleHandleW(nullptr));
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(image);
    const auto *headers = reinterpret_cast<const IMAGE_NT_HEADERS *>(image + dos->e_lfanew);
    return headers->OptionalHeader.Subsystem != IMAGE_SUBSYSTEM_WINDOWS_CUI;
}

} // namespace Platform
