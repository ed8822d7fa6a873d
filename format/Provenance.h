#pragma once

#include <QString>
#include <string>
#include <vector>

// What produced a record, the same for every examination of one run of the program.
struct TProvenance
{
    QString ProgramVersion;
    // BuiltInSource, or the name (without its folder) of the statements file given on the command
    // line.
    QString StatementsSource;
    static const QString BuiltInSource;
    // StatementsChecksum of the statements administered.
    QString StatementsSha256;
    // The IANA name of the station's time zone; empty where the system names none.
    QString TimeZone;
    // The computer's host name.
    QString Station;

    static TProvenance OfThisRun(const QString &programVersion, const QString &statementsSource,
                                 const std::vector<std::string> &statements);

    // SHA-256 in lower-case hex of the statements in their one canonical byte form: each
    // statement's UTF-8 bytes followed by one line feed, statement 1 first. Two statements files
    // with the same texts agree whatever their byte-order mark or line ends.
    static QString StatementsChecksum(const std::vector<std::string> &statements);
    static QString SystemTimeZone();
};
