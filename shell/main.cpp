#include "About.h"
#include "Clock.h"
#include "CommandLine.h"
#include "Desktop.h"
#include "ResultsFile.h"
#include "Tirvaneunit.h"
#include "WindowScale.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>
#include <iostream>

namespace {

constexpr int ExitRefused = 2;
// More lines than this go into the message box's details, so that its button stays on screen.
constexpr qsizetype MaxShownLines = 20;

// On standard error and, for a desktop that shows no terminal, in a message box.
int Refuse(const QString &why)
{
    std::cerr << why.toStdString() << std::endl;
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

} // namespace

int main(int argc, char *argv[])
{
    const std::unique_ptr<QApplication> app = WindowScale::MakeApplication(argc, argv);
    QTranslator qtTexts;
    InstallQtTranslation(qtTexts);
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
    TForm1 Form1(*desktop, clock, commandLine.Statements(), &results);
    TAboutBox AboutBox(Form1);
    Form1.SetAboutBox(&AboutBox);
    Form1.show();
    return QApplication::exec();
}
