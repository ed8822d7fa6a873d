#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <ostream>

// The commands that need no display and no window (--export, --score), answered before any window
// system is started, so that they work on a machine without a display and start fast. Each
// command is a file of its own.
namespace Headless {

// The exit status of the command that arguments (the program's name first) name; none when they
// name no headless command.
std::optional<int> Run(const QStringList &arguments, std::ostream &out, std::ostream &error);

// The line after a misused command line that says where to look.
extern const char *const HelpHint;

// Tells on error why a headless command's line is misused, then where to look; the exit status
// for it, 2.
int Misused(std::ostream &error, const QString &why);

} // namespace Headless
