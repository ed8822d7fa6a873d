#pragma once

#include <QStringList>
#include <ostream>

// --score KEY FILE_OR_FOLDER...: scores the finished records given, or found in the folders
// given, with the scale key, writes the result files beside each, and tells one line per record.
namespace ScoreCommand {

// The arguments name the scoring.
bool Named(const QStringList &arguments);
// arguments: the program's name first. 0 when every record was scored, 1 when one was not, 2
// when the key or the arguments are refused.
int Run(const QStringList &arguments, std::ostream &out, std::ostream &error);

} // namespace ScoreCommand
