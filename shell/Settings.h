#pragma once

#include "Failure.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// What the administrator sets once for every account of a station, in the system's settings
// file: INI lines "key = value", the keys those of the options (results-dir, statements, scales,
// station, read-aloud, database, large-print), under [Tirvane] or no section at all; a comment is
// a line of its own. The command line overrides each of them.
class TSettings
{
public:
    // A value and the line of the file that set it, for a message that refuses it.
    struct TValue
    {
        QString Text;
        int Line = 0;
    };

    // No file: nothing set.
    TSettings() = default;

    // The settings file of this system (%ProgramData%\Tirvane\tirvane.ini on Windows,
    // /etc/tirvane/tirvane.conf elsewhere), or the one TIRVANE_SETTINGS names, for tests.
    static QString SystemPath();
    // The file at path; one that does not exist sets nothing.
    static TSettings Read(const QString &path);
    // The file's bytes: UTF-8 (a byte-order mark allowed) or UTF-16 with its byte-order mark.
    static TSettings Parse(const QByteArray &bytes, const QString &path);

    const QString &Path() const { return File; }
    // What is wrong with the file, each fault at its line (0 for the file as a whole); none when
    // the settings may be used.
    const TFailures &Faults() const { return Wrong; }
    // The faults one a line, each after where it is: "FILE, строка N: what is wrong".
    QString FaultLines() const;
    // "FILE, строка N", where a value was set.
    QString Where(const TValue &value) const;

    const std::optional<TValue> &ResultsDir() const { return Results; }
    const std::optional<TValue> &Statements() const { return StatementsFile; }
    const std::optional<TValue> &Scales() const { return ScalesFile; }
    // The lab's store: a libpq connection string or "service=NAME".
    const std::optional<TValue> &Database() const { return DatabaseConnection; }
    bool Station() const { return AtStation; }
    bool LargePrint() const { return InLargePrint; }
    bool ReadAloud() const { return ReadingAloud; }

private:
    // One file a platform, chosen in CMake.
    static QString PlatformPath();
    // quoted: the value was in double quotes, which keep a "#" or ";" in it.
    void Take(const QString &key, const QString &value, bool quoted, int line);
    void Fault(int line, const QString &what);

    QString File;
    TFailures Wrong;
    std::optional<TValue> Results;
    std::optional<TValue> StatementsFile;
    std::optional<TValue> ScalesFile;
    std::optional<TValue> DatabaseConnection;
    std::optional<TValue> StationMode;
    std::optional<TValue> ReadAloudMode;
    std::optional<TValue> LargePrintMode;
    bool AtStation = false;
    bool ReadingAloud = false;
    bool InLargePrint = false;
};
