// The desk over a lab's folder: the time to list it the first time (no index) and again (from
// the index), with the key's scores; the time to open one report; the time to score 1,000 as
// the desk scores a selection (--score's own code, several at once); and the peak memory of a
// process that has the whole list in the desk's model. usage: bench_desk KEY FOLDER
// cold|warm|open|rescore [INDEX] FOLDER holds the records (bench/README.md tells how to make
// 10,000); INDEX is the index file, in a temporary folder by default ("cold" removes it first).
#include "ExamListModel.h"
#include "ExamReading.h"
#include "FolderSource.h"
#include "SelectionTasks.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <sys/resource.h>

namespace {

long PeakMebibytes()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Lists folder into a model, as the desk does; the first rows' and the whole list's times.
int List(const QString &folder, const QString &index,
         const std::shared_ptr<const Scoring::TScaleKey> &key)
{
    TExamListModel model;
    TFolderSource source({folder}, index, 0);
    QObject::connect(&source, &TExamSource::RowsChanged, &model, &TExamListModel::Change);
    QElapsedTimer timer;
    qint64 first = -1;
    QObject::connect(&source, &TExamSource::RowsChanged, [&] {
        if (first < 0) {
            first = timer.elapsed();
        }
    });
    bool listed = false;
    QObject::connect(&source, &TExamSource::Listed, [&] { listed = true; });
    timer.start();
    source.SetKey(key);
    source.Start();
    while (!listed) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    const qint64 all = timer.elapsed();
    int scored = 0;
    for (int row = 0; row < model.rowCount(); ++row) {
        scored += model.Row(row).Scores ? 1 : 0;
    }
    std::printf("%d rows (%d scored): first rows after %lld ms, all listed after %lld ms; peak "
                "memory %ld MiB\n",
                model.rowCount(), scored, static_cast<long long>(first),
                static_cast<long long>(all), PeakMebibytes());
    return 0;
}

QStringList Records(const QString &folder, int count)
{
    QStringList paths;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name)) {
        if (!name.contains(QLatin1Char('.')) || name.count(QLatin1Char('.')) == 1) {
            paths << dir.filePath(name);
        }
        if (paths.size() == count) {
            break;
        }
    }
    return paths;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: bench_desk KEY FOLDER cold|warm|open|rescore [INDEX]\n");
        return 2;
    }
    const Scoring::TKeyFile file = Scoring::LoadScaleKey(args[1]);
    if (!file.Faults.empty()) {
        std::fprintf(stderr, "the key is refused\n");
        return 2;
    }
    const auto key = std::make_shared<const Scoring::TScaleKey>(file.Key);
    const QString &folder = args[2];
    const QString &mode = args[3];
    const QString index = args.size() > 4
                              ? args[4]
                              : QDir::temp().filePath(QStringLiteral("bench-desk-index.sqlite"));
    if (mode == u"cold") {
        QFile::remove(index);
        return List(folder, index, key);
    }
    if (mode == u"warm") {
        return List(folder, index, key);
    }
    if (mode == u"open") {
        TFolderSource source({folder}, index, 0);
        const QString path = Records(folder, 1).value(0);
        QElapsedTimer timer;
        timer.start();
        const TExamReading reading = TExamReading::Of(source, path, key, 110);
        std::printf("one examination read, scored and its report drawn for the screen in %lld "
                    "ms (%lld pages)\n",
                    static_cast<long long>(timer.elapsed()),
                    static_cast<long long>(reading.Pages.size()));
        return reading.Profile ? 0 : 1;
    }
    if (mode == u"rescore") {
        const QStringList paths = Records(folder, 1000);
        QElapsedTimer timer;
        timer.start();
        const auto [lines, all] = SelectionTasks::ScoreFiles(paths, *key);
        std::printf("%lld scored as the desk scores a selection, their three files written, "
                    "in %lld ms%s\n",
                    static_cast<long long>(lines.size()), static_cast<long long>(timer.elapsed()),
                    all ? "" : " (not all of them)");
        return all ? 0 : 1;
    }
    std::fprintf(stderr, "unknown mode\n");
    return 2;
}
