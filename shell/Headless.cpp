#include "Headless.h"

#include "ScoreCommand.h"

#include <QGuiApplication>
#include <algorithm>
#include <iterator>
#include <memory>

namespace {

struct TCommand
{
    const char *Option;
    int (*Run)(const QStringList &operands);
    // Draws pictures, so needs Qt GUI's fonts and painters: on a platform that shows nothing.
    bool Paints;
};

const TCommand Commands[] = {
    {"--score", ScoreCommand::Run, true},
};

const TCommand *Find(const QStringList &arguments)
{
    if (arguments.size() < 2) {
        return nullptr;
    }
    const auto found =
        std::find_if(std::begin(Commands), std::end(Commands), [&](const TCommand &command) {
            return arguments[1] == QLatin1String(command.Option);
        });
    return found == std::end(Commands) ? nullptr : found;
}

} // namespace

namespace Headless {

bool Wants(const QStringList &arguments)
{
    return Find(arguments) != nullptr;
}

int Run(int &argc, char *argv[], const QStringList &arguments)
{
    const TCommand *command = Find(arguments);
    std::unique_ptr<QCoreApplication> app;
    if (command->Paints) {
#ifdef TIRVANE_HEADLESS_PLATFORM
        qputenv("QT_QPA_PLATFORM", TIRVANE_HEADLESS_PLATFORM);
#endif
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    return command->Run(arguments.mid(2));
}

} // namespace Headless
