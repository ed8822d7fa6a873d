#pragma once

#include <QStringList>

// What the entry point asks of the platform before there is an application object.
namespace Platform {

// The arguments as typed. Windows hands main() its arguments in the ANSI code page, which cannot
// hold every file name: they are taken whole from the system there.
QStringList Arguments(int argc, char *argv[]);
// A window system may be reachable: every Windows session has its desktop, and a program there
// has no terminal to write to.
bool MayHaveDisplay();
// Where no window system can be reached, a platform that shows nothing takes its place, so that
// a refusal ends instead of aborting. Windows has the one platform, always there.
void FallBackToNoDisplay();
// A program started from a shortcut has no console to tell a misuse on: Windows, but for the
// console twin there.
bool HasNoConsole();

} // namespace Platform
