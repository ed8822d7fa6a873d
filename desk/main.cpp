#include "DeskWindow.h"
#include "FolderIndex.h"
#include "Settings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tirvane-desk"));
    QApplication::setApplicationVersion(QStringLiteral(TIRVANE_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Рабочее место психолога: обследования "
                                                    "из папок с результатами."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption scales(
        QStringLiteral("scales"), QStringLiteral("Ключ шкал для оценки."), QStringLiteral("FILE"));
    parser.addOption(scales);
    parser.addPositionalArgument(QStringLiteral("FOLDER"),
                                 QStringLiteral("Папки с результатами; без них — папка из файла "
                                                "настроек."),
                                 QStringLiteral("[FOLDER...]"));
    parser.process(app);

    const TSettings settings = TSettings::Read(TSettings::SystemPath());
    TDeskWindow window(TFolderIndex::DefaultFile());
    window.show();
    if (!settings.Faults().isEmpty()) {
        QMessageBox::warning(&window, QStringLiteral("Файл настроек"),
                             settings.Faults().join(QLatin1Char('\n')));
    }
    const QString key = parser.isSet(scales) ? parser.value(scales)
                        : settings.Scales()  ? settings.Scales()->Text
                                             : QString();
    if (!key.isEmpty()) {
        window.LoadKey(key);
    }
    QStringList folders = parser.positionalArguments();
    if (folders.isEmpty() && settings.ResultsDir()) {
        folders << settings.ResultsDir()->Text;
    }
    window.OpenFolders(folders);
    return app.exec();
}
