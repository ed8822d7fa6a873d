#include "Clock.h"
#include "CommandLine.h"
#include "Desktop.h"
#include "Headless.h"
#include "ResultsFile.h"
#include "StationExit.h"
#include "Tirvaneunit.h"
#include "WindowScale.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTranslator>
#include <iostream>
#ifdef Q_OS_WIN
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

namespace {

constexpr int ExitRefused = 2;
// More lines than this go into the message box's details, so that its button stays on screen.
constexpr qsizetype MaxShownLines = 20;

// The arguments as typed, before there is an application object to ask. Windows hands main()
// its arguments in the ANSI code page, which cannot hold every file name: it has them whole.
QStringList Arguments(int argc, char *argv[])
{
    QStringList arguments;
#ifdef Q_OS_WIN
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    int count = 0;
    if (wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) {
            arguments << QString::fromWCharArray(wide[i]);
        }
        LocalFree(wide);
    }
#else
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
#endif
    return arguments;
}

// Every Windows session has its desktop, and a program there has no terminal to write to.
bool MayHaveDisplay()
{
#ifdef Q_OS_WIN
    return true;
#else
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
#endif
}

// Where no window system can be reached, a platform that shows nothing takes its place, so
// that the refusal ends instead of aborting. Windows has the one platform, always there.
void FallBackToNoDisplay()
{
#ifndef Q_OS_WIN
    QByteArray platforms = qgetenv("QT_QPA_PLATFORM");
    if (platforms.isEmpty()) {
        platforms = qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? "xcb" : "wayland;xcb";
    }
    qputenv("QT_QPA_PLATFORM", platforms + ";offscreen");
#endif
}

bool ShowsWindows()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Qt's own texts (the message box's buttons, context menus) in Russian like all the others:
// shipped beside the program on Windows, installed with Qt elsewhere.
void InstallQtTranslation(QTranslator &translator)
{
    for (const QString &folder :
         {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
          QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
        if (translator.load(QStringLiteral("qtbase_ru"), folder)) {
            QCoreApplication::installTranslator(&translator);
            return;
        }
    }
}

// On standard error and, for a desktop that shows no terminal, in a message box when there is
// a display to show it on.
int Refuse(int &argc, char *argv[], const QString &why)
{
    std::cerr << why.toStdString() << std::endl;
    if (!MayHaveDisplay()) {
        return ExitRefused;
    }
    FallBackToNoDisplay();
    const QApplication app(argc, argv);
    if (!ShowsWindows()) {
        return ExitRefused;
    }
    QTranslator qtTexts;
    InstallQtTranslation(qtTexts);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Tirvane"), why);
    const QStringList lines = why.split(QLatin1Char('\n'));
    if (lines.size() > MaxShownLines) {
        // The last line says what to do: it stays in view.
        box.setText(lines.first(MaxShownLines - 1).join(QLatin1Char('\n')) +
                    QStringLiteral("\n… и ещё %1; полный список — в подробностях.\n")
                        .arg(lines.size() - MaxShownLines) +
                    lines.last());
        box.setDetailedText(why);
    }
    box.exec();
    return ExitRefused;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tirvane"));
    // The application's title: not its display name, which Qt would append to the caption.
    QCoreApplication::setApplicationName(QStringLiteral("Tirvane.Demo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TIRVANE_VERSION));
    const QString defaultResults =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
        QStringLiteral("/results");

    const QStringList arguments = Arguments(argc, argv);
    if (const std::optional<int> status = Headless::Run(arguments, std::cout, std::cerr)) {
        return *status;
    }
    const TCommandLine commandLine(arguments, defaultResults);
    switch (commandLine.Action()) {
    case TCommandLine::TAction::ShowHelp:
        std::cout << TCommandLine::HelpText(defaultResults).toStdString();
        return 0;
    case TCommandLine::TAction::ShowVersion:
        std::cout << "tirvane " TIRVANE_VERSION << std::endl;
        return 0;
    case TCommandLine::TAction::Misuse:
        std::cerr << "tirvane: " << commandLine.Refusal().toStdString() << "\nTry 'tirvane --help'."
                  << std::endl;
        return ExitRefused;
    case TCommandLine::TAction::Refuse:
        return Refuse(argc, argv, commandLine.Refusal());
    case TCommandLine::TAction::Run:
        break;
    }

    TResultsFile results(commandLine.ResultsDir(),
                         TProvenance::OfThisRun(QCoreApplication::applicationVersion(),
                                                commandLine.StatementsSource(),
                                                commandLine.Statements()));
    // Refused, as the other options are, before any window opens.
    TExamModel restored;
    std::string error;
    if (!commandLine.ResumePath().isEmpty() &&
        !results.Continue(commandLine.ResumePath(), restored, error)) {
        return Refuse(argc, argv, QString::fromStdString(error));
    }

    TDesktop::AskForPromptWakeups();
    const std::unique_ptr<QApplication> app = WindowScale::MakeApplication(argc, argv);
    QTranslator qtTexts;
    InstallQtTranslation(qtTexts);
    const std::unique_ptr<TDesktop> desktop = TDesktop::Create();
    TSystemClock clock;
    TForm1 Form1(*desktop, clock, commandLine.Statements(), &results);
    Form1.AllowResuming(results);
    if (!commandLine.ResumePath().isEmpty()) {
        Form1.Examination().Resume(restored);
    }
    TStationExit stationExit(Form1);
    if (commandLine.Station()) {
        QApplication::instance()->installEventFilter(&stationExit);
    }
    Form1.show();
    return QApplication::exec();
}
