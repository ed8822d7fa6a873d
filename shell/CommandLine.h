#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

// The program's options: --help, --version, --statements FILE, --results-dir DIR and
// --resume FILE.
class TCommandLine
{
public:
    // --help and --version are answered here, and the process ends.
    explicit TCommandLine(const QStringList &arguments);

    // Why the program must not start, for the operator; empty when it may.
    const QString &Refusal() const { return Why; }
    // The statements to administer: the licensed file's, or else the built-in ones.
    const std::vector<std::string> &Statements() const;
    // Where they come from, for the record: "built-in" or the file's name without its folder.
    QString StatementsSource() const;
    // Where the examination records go.
    const QString &ResultsDir() const { return Results; }
    // The unfinished record to go on with; empty for a new examination.
    const QString &ResumePath() const { return Resume; }

private:
    QString Why;
    bool FromFile = false;
    QString Source;
    QString Results;
    QString Resume;
    std::vector<std::string> Licensed;
};
