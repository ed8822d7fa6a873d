#pragma once

#include "Failure.h"
#include "Resource.h"

#include <QByteArray>
#include <QString>
#include <string>
#include <vector>

namespace Resource {

// Statement N at index N - 1, or every fault of the file, each at its line.
using TStatements = std::vector<std::string>;

// A statements file: UTF-8, one statement per line, line N is statement N. Lines are compared as
// they read: composed (NFC), without invisible characters, spaces trimmed and runs of them as one.
// Only a regular file is read; a FIFO or a device is refused without waiting on it.
TOutcome<TStatements> ParseStatements(const QByteArray &bytes);
TOutcome<TStatements> LoadStatements(const QString &path);

} // namespace Resource
