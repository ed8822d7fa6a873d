/*
 * Answers the platform questions from the environment variables that X11, Wayland and Qt read.
 */
#include "Platform.h"

#include <QByteArray>

namespace Platform {

QStringList Arguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

bool MayHaveDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

void FallBackToNoDisplay()
{
    QByteArray platforms = qgetenv("QT_QPA_PLATFORM");
    if (platforms.isEmpty()) {
        platforms = qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? "xcb" : "wayland;xcb";
    }
    // Qt tries the listed platforms in order, so offscreen must stay last; with neither variable
    // set the list is "xcb;offscreen".
    qputenv("QT_QPA_PLATFORM", platforms + ";offscreen");
}

bool HasNoConsole()
{
    return false;
}

} // namespace Platform
