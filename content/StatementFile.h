#pragma once

#include "Failure.h"
#include "Resource.h"

#include <QByteArray>
#include <QString>
#include <string>
#include <vector>

namespace Resource {

struct TStatementFile
{
    std::vector<std::string> Statements;
    TFailures Faults; // empty when Statements may be used
};

// A statements file: UTF-8, one statement per line, line N is statement N. Lines are compared as
// they read: composed (NFC), without invisible characters, spaces trimmed and runs of them as one.
// Only a regular file is read; a FIFO or a device is refused without waiting on it.
TStatementFile ParseStatements(const QByteArray &bytes);
TStatementFile LoadStatements(const QString &path);

} // namespace Resource
