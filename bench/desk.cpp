// The desk over a lab's folder or its store: the time to list it the first time (no index) and
// again (from the index), with the key's scores; the time to open one report; the time to score
// 1,000 as the desk scores a selection (--score's own code, several at once); and the peak memory
// of a process that has the whole list in the desk's model.
// usage: bench_desk KEY FOLDER cold|warm|open|rescore [INDEX]
//        bench_desk KEY CONNINFO store-listed|store-shown|store-cold|store-warm [INDEX]
// FOLDER holds the records (bench/README.md tells how to make 10,000; bench/store-desk.sh fills a
// store of its own with 100,000); INDEX is the index file, in a temporary folder by default
// ("cold", "store-listed", "store-shown" and "store-cold" remove it first; "store-listed" ends once
// the list is there, before the records are read; "store-shown" is the same with the list behind
// the desk's filter, sorted as the desk sorts it).
#include "ExamFilter.h"
#include "ExamListModel.h"
#include "ExamReading.h"
#include "FolderSource.h"
#include "SelectionTasks.h"
#include "StoreSource.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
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

// Lists source into a model, as the desk does; the first rows', the whole list's times, and the
// time every record was read by (for the store, whose list comes before its records), unless
// listed is enough.
int List(TExamSource &source, const std::shared_ptr<const Scoring::TScaleKey> &key,
         bool listedIsEnough = false, bool sorted = false)
{
    TExamListModel model;
    TExamFilter shown;
    if (sorted) {
        shown.setSourceModel(&model);
        shown.sort(TExamListModel::StartedColumn, Qt::DescendingOrder);
    }
    QObject::connect(&source, &TExamSource::RowsChanged, &model, &TExamListModel::Change);
    QElapsedTimer timer;
    qint64 first = -1;
    QObject::connect(&source, &TExamSource::RowsChanged, [&] {
        if (first < 0) {
            first = timer.elapsed();
        }
    });
    qint64 all = -1;
    qint64 read = -1;
    bool allRead = false;
    // Waited for as the desk waits, in the event loop: no spinning that would take a core from
    // the source's thread.
    QEventLoop loop;
    QObject::connect(&source, &TExamSource::Progress, [&](int done, int total) {
        allRead = done == total;
        if (all >= 0 && allRead) {
            read = timer.elapsed();
            loop.quit();
        }
    });
    QObject::connect(&source, &TExamSource::Listed, [&] {
        all = timer.elapsed();
        if (allRead || listedIsEnough) {
            read = all;
            loop.quit();
        }
    });
    timer.start();
    source.SetKey(key);
    source.Start();
    loop.exec();
    int scored = 0;
    for (int row = 0; row < model.rowCount(); ++row) {
        scored += model.Row(row).Scores ? 1 : 0;
    }
    std::printf(
        "%d rows (%d scored): first rows after %lld ms, all listed after %lld ms%s; peak "
        "memory %ld MiB\n",
        model.rowCount(), scored, static_cast<long long>(first), static_cast<long long>(all),
        listedIsEnough ? ""
                       : qPrintable(QStringLiteral(", every record read after %1 ms").arg(read)),
        PeakMebibytes());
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
        std::fprintf(
            stderr, "usage: bench_desk KEY FOLDER cold|warm|open|rescore [INDEX]\n"
                    "       bench_desk KEY CONNINFO store-listed|store-shown|store-cold|store-warm "
                    "[INDEX]\n");
        return 2;
    }
    const TOutcome<Scoring::TScaleKey> file = Scoring::LoadScaleKey(args[1]);
    if (!file) {
        std::fprintf(stderr, "the key is refused\n");
        return 2;
    }
    const auto key = std::make_shared<const Scoring::TScaleKey>(*file);
    const QString &folder = args[2];
    const QString &mode = args[3];
    const QString index = args.size() > 4
                              ? args[4]
                              : QDir::temp().filePath(QStringLiteral("bench-desk-index.sqlite"));
    if (mode == u"cold" || mode == u"store-listed" || mode == u"store-shown" ||
        mode == u"store-cold") {
        QFile::remove(index);
    }
    if (mode == u"cold" || mode == u"warm") {
        TFolderSource source({folder}, index, 0);
        return List(source, key);
    }
    if (mode == u"store-listed" || mode == u"store-shown" || mode == u"store-cold" ||
        mode == u"store-warm") {
        TStoreSource source(folder, index);
        return List(source, key, mode == u"store-listed" || mode == u"store-shown",
                    mode == u"store-shown");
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
