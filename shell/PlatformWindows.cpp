/*
 * Takes the arguments from the system in UTF-16 and gives fixed answers to the other questions.
 */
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
    return true;
}

} // namespace Platform
