// What one account's station does with a results folder it shares with others, for
// shared-folder.sh, which runs it as each of them:
//   hold FOLDER CODE UNTIL  begins a record of CODE and keeps it going until the file UNTIL is
//                      there
//   list FOLDER        the unfinished records, a line each: the name, a tab, why it cannot be
//                      picked or "offered"
//   resume PATH        takes the unfinished record up, or says why not (exit status 1)
#include "RecordFixture.h"
#include "RecordStart.h"
#include "ResultsFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>

namespace {

int Hold(const QString &folder, const std::string &code, const QString &until)
{
    TResultsFile results(folder, TestProvenance(), QString());
    std::string error;
    if (!Begun(results, RecordAfter(0, code), error)) {
        std::cerr << error << std::endl;
        return 1;
    }
    results.Advance(RecordAfter(3, code));
    results.Wait();
    if (!results.UpToDate()) {
        std::cerr << results.Report() << std::endl;
        return 1;
    }
    std::cout << results.Path().toStdString() << std::endl;
    while (!QFileInfo::exists(until)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

int List(const QString &folder)
{
    for (const TUnfinished &unfinished : TResultsFile::Unfinished(folder)) {
        const QString why = !unfinished.Record.Faults.empty()
                                ? unfinished.Record.Faults.front().Message
                            : unfinished.Unavailable.isEmpty() ? QStringLiteral("offered")
                                                               : unfinished.Unavailable;
        std::cout << QFileInfo(unfinished.Path).fileName().toStdString() << '\t'
                  << why.toStdString() << std::endl;
    }
    return 0;
}

int Resume(const QString &path)
{
    TResultsFile results(QFileInfo(path).absolutePath(), TestProvenance(), QString());
    const TOutcome<TExamModel> restored = results.Continue(path);
    if (!restored) {
        std::cout << restored.Failure().Message.toStdString() << std::endl;
        return 1;
    }
    std::cout << "resumed after " << restored->StatementsAnswered() << std::endl;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString command = arguments.value(1);
    if (command == QLatin1String("hold") && arguments.size() == 5) {
        return Hold(arguments[2], arguments[3].toStdString(), arguments[4]);
    }
    if (command == QLatin1String("list") && arguments.size() == 3) {
        return List(arguments[2]);
    }
    if (command == QLatin1String("resume") && arguments.size() == 3) {
        return Resume(arguments[2]);
    }
    std::cerr << "usage: sharedprobe hold FOLDER CODE UNTIL | list FOLDER | resume PATH"
              << std::endl;
    return 2;
}
