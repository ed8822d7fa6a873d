/*
 * Picks the headless command that the arguments name and runs it, asking the export first, then
 * the store's commands, then scoring. The first match wins, and its exit status is returned.
 */
#include "Headless.h"

#include "Console.h"
#include "DatabaseCommand.h"
#include "ExportCommand.h"
#include "ScoreCommand.h"

namespace Headless {

const char *const HelpHint =
    "По команде «tirvane --help» можно получить дополнительную информацию.";

int Misused(std::ostream &error, const QString &why)
{
    error << "tirvane: " << why << '\n' << HelpHint << std::endl;
    return 2;
}

std::optional<int> Run(const QStringList &arguments, std::ostream &out, std::ostream &error)
{
    if (ExportCommand::Named(arguments)) {
        // Called only once a command is recognised, and before it writes its first line.
        Console::UseTheParents();
        return ExportCommand::Run(arguments, out, error);
    }
    if (DatabaseCommand::Named(arguments)) {
        Console::UseTheParents();
        return DatabaseCommand::Run(arguments, out, error);
    }
    if (ScoreCommand::Named(arguments)) {
        Console::UseTheParents();
        return ScoreCommand::Run(arguments, out, error);
    }
    return std::nullopt;
}

} // namespace Headless
