#pragma once

#include <QStringList>
#include <ostream>

// The lab's store from the command line: --db-setup CONNINFO makes or brings up to date its
// tables and roles; --db-import CONNINFO FILE_OR_FOLDER... loads records kept in folders.
namespace DatabaseCommand {

// The arguments name one of them.
bool Named(const QStringList &arguments);
// arguments: the program's name first. The statuses of --export: 0 every record taken, 1 some
// skipped, 2 nothing done because of the command itself, 3 the store could not be reached.
int Run(const QStringList &arguments, std::ostream &out, std::ostream &error);

} // namespace DatabaseCommand
