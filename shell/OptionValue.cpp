/*
 * Reads an option's value from "--name=value" or from the argument after "--name".
 */
#include "OptionValue.h"

std::optional<QString> OptionValue(const QString &name, const QStringList &arguments,
                                   qsizetype &index, QString &missing)
{
    const QString &argument = arguments.at(index);
    if (argument.startsWith(name + QLatin1Char('='))) {
        return argument.mid(name.size() + 1);
    }
    if (argument != name) {
        return std::nullopt;
    }
    if (index + 1 >= arguments.size()) {
        missing = name;
        return QString();
    }
    // Moves the caller's index onto the value, so its loop goes on after it.
    return arguments.at(++index);
}
