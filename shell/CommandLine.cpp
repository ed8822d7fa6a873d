#include "CommandLine.h"

#include "Provenance.h"
#include "Resource.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QStandardPaths>

TCommandLine::TCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Administers the inventory on a locked-down test station."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption statements(
        QStringLiteral("statements"),
        QStringLiteral("Licensed statements instead of the built-in ones: UTF-8, one a line."),
        QStringLiteral("FILE"));
    parser.addOption(statements);
    const QCommandLineOption results(
        QStringLiteral("results-dir"),
        QStringLiteral("Folder for the examination records (default: results/ in the user's "
                       "application data folder)."),
        QStringLiteral("DIR"));
    parser.addOption(results);
    const QCommandLineOption resume(
        QStringLiteral("resume"),
        QStringLiteral("Goes on with the unfinished examination record FILE (*.csv.partial) "
                       "from the statement after its last, instead of registering a subject."),
        QStringLiteral("FILE"));
    parser.addOption(resume);

    if (!parser.parse(arguments)) {
        Why = parser.errorText();
        return;
    }
    if (parser.isSet(help)) {
        parser.showHelp();
    }
    if (parser.isSet(version)) {
        parser.showVersion();
    }
    if (!parser.positionalArguments().isEmpty()) {
        Why = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first());
        return;
    }
    Results = parser.isSet(results)
                  ? parser.value(results)
                  : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                        QStringLiteral("/results");
    Resume = parser.value(resume);
    if (!parser.isSet(statements)) {
        return;
    }

    const QString path = parser.value(statements);
    Resource::TStatementFile file = Resource::LoadStatements(path.toStdString());
    if (file.Faults.empty()) {
        FromFile = true;
        Source = QFileInfo(path).fileName();
        Licensed = std::move(file.Statements);
        return;
    }
    Why = QStringLiteral("Файл утверждений не принят: %1\n%2")
              .arg(path, QString::fromStdString(Resource::Described(file.Faults)));
}

QString TCommandLine::StatementsSource() const
{
    return FromFile ? Source : TProvenance::BuiltInSource;
}

const std::vector<std::string> &TCommandLine::Statements() const
{
    return FromFile ? Licensed : Resource::Statements();
}
