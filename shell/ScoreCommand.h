#pragma once

#include <QStringList>
#include <ostream>

// --score KEY FILE_OR_FOLDER... [--database CONNINFO]: scores the finished records given, or
// found in the folders given, with the scale key, writes the result files beside each (and puts
// the scores in the lab's store, with --database), and tells one line per record.
namespace ScoreCommand {

// The arguments name the scoring.
bool Named(const QStringList &arguments);
// arguments: the program's name first. 0 when every record was scored, 1 when one was not (or
// its scores were not kept in the store), 2 when the key or the arguments are refused, 3 when
// the store could not be reached.
int Run(const QStringList &arguments, std::ostream &out, std::ostream &error);

} // namespace ScoreCommand
