#pragma once

#include <QStringList>

// The commands that work on files and print their answer, with no window and no display:
// --score, and whatever joins it. Each command is a file of its own, named in Headless.cpp.
namespace Headless {

// arguments as the process got them, the program's name first: true when the first option
// names a command of this entry.
bool Wants(const QStringList &arguments);
// Runs that command; its exit status.
int Run(int &argc, char *argv[], const QStringList &arguments);

} // namespace Headless
