#include "DeskWindow.h"
#include "FolderIndex.h"
#include "Settings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tirvane-desk"));
    QApplication::setApplicationVersion(QStringLiteral(TIRVANE_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Рабочее место психолога: обследования "
                       "из папок с результатами или из базы данных лаборатории."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption scales(
        QStringLiteral("scales"), QStringLiteral("Ключ шкал для оценки."), QStringLiteral("FILE"));
    parser.addOption(scales);
    const QCommandLineOption database(
        QStringLiteral("database"),
        QStringLiteral("База данных лаборатории: строка подключения libpq или service=ИМЯ, без "
                       "пароля."),
        QStringLiteral("CONNINFO"));
    parser.addOption(database);
    parser.addPositionalArgument(QStringLiteral("FOLDER"),
                                 QStringLiteral("Папки с результатами; без них — папка из файла "
                                                "настроек."),
                                 QStringLiteral("[FOLDER...]"));
    parser.process(app);

    const TSettings settings = TSettings::Read(TSettings::SystemPath());
    TDeskWindow window(TFolderIndex::DefaultFile());
    window.show();
    if (!settings.Faults().empty()) {
        QMessageBox::warning(&window, QStringLiteral("Файл настроек"), settings.FaultLines());
    }
    const QString key = parser.isSet(scales) ? parser.value(scales)
                        : settings.Scales()  ? settings.Scales()->Text
                                             : QString();
    if (!key.isEmpty()) {
        window.LoadKey(key);
    }
    // The command line first, then the settings file: its database before its results folder,
    // which on a station is the local one.
    const QStringList folders = parser.positionalArguments();
    if (parser.isSet(database) && !folders.isEmpty()) {
        std::fputs("tirvane-desk: --database и папки вместе не даются\n", stderr);
        return 2;
    }
    if (parser.isSet(database) || (folders.isEmpty() && settings.Database())) {
        const bool given = parser.isSet(database);
        const QString conninfo = given ? parser.value(database) : settings.Database()->Text;
        if (const QString why = window.OpenDatabase(conninfo); !why.isEmpty()) {
            QMessageBox::warning(
                &window, QStringLiteral("База данных не открыта"),
                QStringLiteral("%1: %2").arg(given ? QStringLiteral("--database")
                                                   : settings.Where(*settings.Database()),
                                             why));
        }
    } else if (!folders.isEmpty()) {
        window.OpenFolders(folders);
    } else if (settings.ResultsDir()) {
        window.OpenFolders({settings.ResultsDir()->Text});
    }
    return app.exec();
}
