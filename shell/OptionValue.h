#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The value of an option that takes one, given as "--name VALUE" or "--name=VALUE", for the
// argument at index; a separate value is taken from the arguments, and index moves past it.
// Nothing when that argument is not the option; an empty value with missing set to name when the
// option is the last argument and has none.
std::optional<QString> OptionValue(const QString &name, const QStringList &arguments,
                                   qsizetype &index, QString &missing);
