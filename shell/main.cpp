#include "About.h"
#include "Clock.h"
#include "CommandLine.h"
#include "Desktop.h"
#include "ResultsFile.h"
#include "Tirvaneunit.h"

#include <QApplication>
#include <QMessageBox>
#include <iostream>

namespace {

constexpr int ExitRefused = 2;
// More lines than this go into the message box's details, so that its button stays on screen.
constexpr qsizetype MaxShownLines = 20;

// On standard error and, for a desktop that shows no terminal, in a message box.
int Refuse(const QString &why)
{
    std::cerr << why.toStdString() << std::endl;
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), why);
    const QStringList lines = why.split(QLatin1Char('\n'));
    if (lines.size() > MaxShownLines) {
        box.setText(lines.first(MaxShownLines).join(QLatin1Char('\n')) +
                    QStringLiteral("\n… и ещё %1; полный список — в подробностях.")
                        .arg(lines.size() - MaxShownLines));
        box.setDetailedText(why);
    }
    box.exec();
    return ExitRefused;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tirvane"));
    // The application's title: not its display name, which Qt would append to the caption.
    QApplication::setApplicationName(QStringLiteral("Tirvane.Demo"));
    QApplication::setApplicationVersion(QStringLiteral(TIRVANE_VERSION));

    const TCommandLine commandLine(QApplication::arguments());
    if (!commandLine.Refusal().isEmpty()) {
        return Refuse(commandLine.Refusal());
    }

    const std::unique_ptr<TDesktop> desktop = TDesktop::Create();
    TSystemClock clock;
    TResultsFile results(commandLine.ResultsDir(),
                         TProvenance::OfThisRun(QApplication::applicationVersion(),
                                                commandLine.StatementsSource(),
                                                commandLine.Statements()));
    TExamModel restored;
    std::string error;
    if (!commandLine.ResumePath().isEmpty() &&
        !results.Continue(commandLine.ResumePath(), restored, error)) {
        return Refuse(QString::fromStdString(error));
    }
    TForm1 Form1(*desktop, clock, commandLine.Statements(), &results);
    TAboutBox AboutBox(Form1);
    Form1.SetAboutBox(&AboutBox);
    Form1.AllowResuming(results);
    if (!commandLine.ResumePath().isEmpty()) {
        Form1.Examination().Resume(restored);
    }
    Form1.show();
    return QApplication::exec();
}
