#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

// The program's options: --help, --version, --statements FILE, --results-dir DIR, --resume FILE
// and --station.
// Read before any window system is started, so that a script on a machine without a display gets
// its answer.
class TCommandLine
{
public:
    enum class TAction
    {
        Run,
        ShowHelp,
        ShowVersion,
        // The options themselves are wrong; Refusal() says how.
        Misuse,
        // The options are right, but the program cannot run with them; Refusal() says why.
        Refuse,
    };

    // arguments as the process got them, the program's name first. defaultResults: where the
    // records go without --results-dir.
    TCommandLine(const QStringList &arguments, const QString &defaultResults);

    TAction Action() const { return What; }
    const QString &Refusal() const { return Why; }
    // The statements to administer: the licensed file's, or else the built-in ones.
    const std::vector<std::string> &Statements() const;
    // Where they come from, for the record: "built-in" or the file's name without its folder.
    QString StatementsSource() const;
    // Where the examination records go.
    const QString &ResultsDir() const { return Results; }
    // The unfinished record to go on with; empty for a new examination.
    const QString &ResumePath() const { return Resume; }
    // Run by a station's session, with no window manager. The session's restart after Esc on the
    // closing screen is the session's own: the program behaves the same.
    bool Station() const { return AtStation; }

    static QString HelpText(const QString &defaultResults);

private:
    void Misused(const QString &why);
    void LoadStatements(const QString &path);

    TAction What = TAction::Run;
    QString Why;
    bool FromFile = false;
    bool AtStation = false;
    QString Source;
    QString Results;
    QString Resume;
    std::vector<std::string> Licensed;
};
