#include "Clock.h"
#include "CommandLine.h"
#include "Console.h"
#include "Counted.h"
#include "Desktop.h"
#include "Headless.h"
#include "Platform.h"
#include "PresentationClock.h"
#include "Resource.h"
#include "ResultsFile.h"
#include "ScoredFiles.h"
#include "Settings.h"
#include "SingleInstance.h"
#include "Speaker.h"
#include "Tirvaneunit.h"
#include "Uploader.h"
#include "WindowScale.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTranslator>
#include <iostream>
#include <optional>

namespace {

constexpr int ExitNoDisplay = 1;
constexpr int ExitRefused = 2;
constexpr int ExitAnotherCopy = 3;
// More lines than this go into the message box's details, so that its button stays on screen.
constexpr qsizetype MaxShownLines = 20;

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
    std::cerr << why << std::endl;
    if (!Platform::MayHaveDisplay()) {
        return ExitRefused;
    }
    Platform::FallBackToNoDisplay();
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
                    QStringLiteral("\n… и ещё %1. Полный список откроет кнопка «Показать "
                                   "подробности...».\n")
                        .arg(Resource::Counted(int(lines.size() - MaxShownLines), "ошибка",
                                               "ошибки", "ошибок")) +
                    lines.last());
        box.setDetailedText(why);
    }
    box.exec();
    return ExitRefused;
}

// One line of its own for each fault, then where to look.
QString Misused(const QString &why)
{
    return QStringLiteral("tirvane: ") +
           QString(why).replace(QLatin1Char('\n'), QStringLiteral("\ntirvane: ")) +
           QLatin1Char('\n') + QString::fromUtf8(Headless::HelpHint);
}

int NoDisplay()
{
    std::cerr << "tirvane: нет дисплея, на котором могло бы открыться окно: запустите программу "
                 "в графическом сеансе (переменная DISPLAY или WAYLAND_DISPLAY не задана или "
                 "называет дисплей, к которому нельзя подключиться)."
              << std::endl;
    return ExitNoDisplay;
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

    const QStringList arguments = Platform::Arguments(argc, argv);
    // Before the settings, which only an examination needs.
    if (const std::optional<int> status = Headless::Run(arguments, std::cout, std::cerr)) {
        return *status;
    }
    const TSettings settings = TSettings::Read(TSettings::SystemPath());

    const TCommandLine commandLine(arguments, defaultResults, settings);
    switch (commandLine.Action()) {
    case TCommandLine::TAction::ShowHelp:
        Console::UseTheParents();
        std::cout << TCommandLine::HelpText(defaultResults, settings.Path());
        return 0;
    case TCommandLine::TAction::ShowVersion:
        Console::UseTheParents();
        std::cout << "tirvane " TIRVANE_VERSION << std::endl;
        return 0;
    case TCommandLine::TAction::Misuse:
        // A shortcut's mistyped option or setting; at a station, whose session nobody watches on
        // a terminal, a faulty line of the settings file is shown on its screen.
        if (Platform::HasNoConsole() || commandLine.Station()) {
            return Refuse(argc, argv, Misused(commandLine.Refusal()));
        }
        Console::UseTheParents();
        std::cerr << Misused(commandLine.Refusal()) << std::endl;
        return ExitRefused;
    case TCommandLine::TAction::Refuse:
        return Refuse(argc, argv, commandLine.Refusal());
    case TCommandLine::TAction::Run:
        break;
    }
    // Before anything touches the desktop or a record.
    const std::unique_ptr<TSingleInstance> onlyCopy = TSingleInstance::Take();
    if (!onlyCopy) {
        TSingleInstance::TellAnotherRuns();
        return ExitAnotherCopy;
    }

    // Made of every finished record, beside it, after the CSV.
    TCopyMakers copies = StandardCopies();
    if (const Scoring::TScaleKey *key = commandLine.ScaleKey()) {
        for (TCopyMaker &maker : ScoredFiles::Makers(*key)) {
            copies.push_back(std::move(maker));
        }
    }
    QStringList storedCopies;
    for (const TCopyMaker &maker : copies) {
        if (maker.Stored) {
            storedCopies << maker.Suffix;
        }
    }
    TResultsFile results(commandLine.ResultsDir(),
                         TProvenance::OfThisRun(QCoreApplication::applicationVersion(),
                                                commandLine.StatementsSource(),
                                                commandLine.Statements()),
                         TResultsFile::DefaultFallback(), std::move(copies));
    // The lab's store, fed from the record once each version is on disk.
    if (!commandLine.Database().isEmpty()) {
        results.Feed(std::make_shared<TUploader>(commandLine.Database(), commandLine.ResultsDir(),
                                                 storedCopies));
    }
    // Refused, as the other options are, before any window opens.
    std::optional<TExamModel> restored;
    if (!commandLine.ResumePath().isEmpty()) {
        const TOutcome<TExamModel> continued = results.Continue(commandLine.ResumePath());
        if (!continued) {
            return Refuse(argc, argv, continued.Failure().Message);
        }
        restored = *continued;
    }

    // Qt would abort where no window system answers.
    const bool platformChosen = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (!Platform::MayHaveDisplay()) {
        return NoDisplay();
    }
    if (!platformChosen) {
        Platform::FallBackToNoDisplay();
    }
    TDesktop::AskForPromptWakeups();
    const std::unique_ptr<QApplication> app = WindowScale::MakeApplication(argc, argv);
    if (!platformChosen && !ShowsWindows()) {
        return NoDisplay();
    }
    QTranslator qtTexts;
    InstallQtTranslation(qtTexts);
    const std::unique_ptr<TDesktop> desktop = TDesktop::Create();
    TSystemClock clock;
    const std::unique_ptr<TPresentationClock> presentation = TPresentationClock::Create();
    qInfo("Response times run from %s.", qUtf8Printable(presentation->Measures()));
    TForm1 Form1(*desktop, clock, commandLine.Statements(), &results, presentation.get());
    Form1.SetPrintSize(commandLine.LargePrint() ? TPrintSize::Large : TPrintSize::Regular);
    if (commandLine.ReadAloud()) {
        TOutcome<std::unique_ptr<TSpeaker>> speaker = desktop->MakeSpeaker();
        if (speaker) {
            Form1.ReadAloud(std::move(speaker.Value()), {});
        } else {
            Form1.ReadAloud(nullptr, speaker.Failure().Message);
        }
    }
    Form1.AllowResuming(results);
    // What a program that ended too early left half-done in the folders, finished off the main
    // thread, so that a slow share never holds up the start screen.
    Form1.ShowStartStatusOf(results.InterruptedFinisher());
    if (restored) {
        Form1.Examination().Resume(*restored);
    }
    Form1.show();
    return QApplication::exec();
}
