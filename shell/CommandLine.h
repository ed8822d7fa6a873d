#pragma once

#include "ScaleKey.h"
#include "Settings.h"
#include "StatementFile.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

// The program's options: --help, --version, --statements FILE, --scales FILE, --results-dir DIR,
// --resume FILE, --station, --large-print and --read-aloud, over the system's settings.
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
    // records go without --results-dir or the setting. Faults in the settings are a misuse.
    TCommandLine(const QStringList &arguments, const QString &defaultResults,
                 const TSettings &settings = {});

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
    // The scale key that scores the examination once it is finished; null for none.
    const Scoring::TScaleKey *ScaleKey() const { return Key ? &*Key : nullptr; }
    // Run by a station's session, with no window manager. The session's restart after Esc on the
    // closing screen is the session's own: the program behaves the same.
    bool Station() const { return AtStation; }
    // The test screen in large print.
    bool LargePrint() const { return InLargePrint; }
    // The instruction, the sample and each statement are read aloud to the subject.
    bool ReadAloud() const { return ReadingAloud; }
    // The lab's store that the records are sent to as well; empty for none.
    const QString &Database() const { return DatabaseConnection; }

    static QString HelpText(const QString &defaultResults, const QString &settingsPath);

private:
    void Misused(const QString &why);
    // setIn: where the settings gave the file, empty for the command line.
    void LoadStatements(const QString &path, const QString &setIn);
    void LoadScaleKey(const QString &path, const QString &setIn);
    void UseDatabase(const QString &conninfo, const QString &setIn);

    TAction What = TAction::Run;
    QString Why;
    bool FromFile = false;
    bool AtStation = false;
    bool InLargePrint = false;
    bool ReadingAloud = false;
    QString Source;
    QString Results;
    QString Resume;
    QString DatabaseConnection;
    std::vector<std::string> Licensed;
    std::optional<Scoring::TScaleKey> Key;
};
