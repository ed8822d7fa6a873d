#include "ScoreCommand.h"

#include "AtomicFile.h"
#include "Console.h"
#include "Headless.h"
#include "Provenance.h"
#include "RecordFiles.h"
#include "RecordName.h"
#include "ResultsCsv.h"
#include "ScaleKey.h"
#include "ScoreRecord.h"
#include "SystemError.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <filesystem>

namespace ScoreCommand {

namespace {

constexpr int ExitNotAll = 1;
constexpr int ExitRefused = 2;
QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

bool Named(const QStringList &arguments)
{
    return arguments.size() > 1 && arguments[1] == QLatin1String("--score");
}

int Run(const QStringList &arguments, std::ostream &out, std::ostream &error)
{
    const QStringList operands = arguments.mid(2);
    if (operands.size() < 2) {
        error << "tirvane: после --score нужны файл ключа и хотя бы одна запись или папка с "
                 "записями\n"
              << Headless::HelpHint << std::endl;
        return ExitRefused;
    }
    const Scoring::TKeyFile key = Scoring::LoadScaleKey(operands.first());
    if (!key.Faults.empty()) {
        error << "Файл ключа не принят: " << Native(operands.first()) << '\n'
              << Failures::Described(key.Faults) << std::endl;
        return ExitRefused;
    }
    const TOutcome<QStringList> named = RecordFiles::Named(operands.mid(1), {});
    if (!named) {
        error << "tirvane: " << named.Failure().Message << std::endl;
        return ExitRefused;
    }
    const QStringList &records = *named;
    if (records.isEmpty()) {
        error << "Записей обследований не найдено." << std::endl;
        return ExitNotAll;
    }
    // The report's fonts and painters are Qt GUI's, drawn here on a platform that shows nothing.
    qputenv("QT_QPA_PLATFORM", TIRVANE_HEADLESS_PLATFORM);
    int argc = 1;
    char name[] = "tirvane";
    char *argv[] = {name, nullptr};
    const QGuiApplication app(argc, argv);
    int status = 0;
    for (const QString &record : records) {
        QString told;
        if (!ScoreRecord::Score(record, key.Key, told)) {
            status = ExitNotAll;
        }
        out << Native(record) << ": " << told << std::endl;
    }
    return status;
}

} // namespace ScoreCommand
