#include "Headless.h"

#include "ScoreCommand.h"

namespace Headless {

std::optional<int> Run(const QStringList &arguments, std::ostream &out, std::ostream &error)
{
    if (ScoreCommand::Named(arguments)) {
        return ScoreCommand::Run(arguments, out, error);
    }
    return std::nullopt;
}

} // namespace Headless
