#pragma once

#include <QStringList>
#include <ostream>

// --export OUT FILE_OR_FOLDER...: a study's records as one table in the format OUT's extension
// names.
namespace ExportCommand {

// The arguments name the export.
bool Named(const QStringList &arguments);
// arguments: the program's name first.
int Run(const QStringList &arguments, std::ostream &out, std::ostream &error);

} // namespace ExportCommand
