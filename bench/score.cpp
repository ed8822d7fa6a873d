// The cost of scoring: in this process, the time and peak memory to read a key and a finished
// record, score it and draw its report as PDF and PNG; then the program's own --score over
// folders of 10, 100 and 1,000 made-up records, time and peak memory per run and per record.
// usage: bench_score KEY MAKE_RECORDS TIRVANE [FOLDER]
#include "ProfileReport.h"
#include "Provenance.h"
#include "ResultsCsv.h"
#include "ScaleKey.h"
#include "ScoresCsv.h"
#include "Spawn.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

using TClock = std::chrono::steady_clock;

double Milliseconds(TClock::time_point from)
{
    return std::chrono::duration<double, std::milli>(TClock::now() - from).count();
}

// The kernel keeps this figure as a high-water mark: it can rise but never falls during the life
// of the process, so two readings show growth of the peak, not memory in use at either moment.
long PeakKilobytes()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs one command to its end and gives its wall time, process creation included, and its peak
// memory. wait4 hands back the usage of this one child, so an earlier, larger child can't colour
// the figure. Both outputs are left untouched when the wait fails.
bool Run(std::vector<std::string> words, double &milliseconds, long &peak)
{
    // The pointers lead into the strings of words, which is taken by value and so outlives the
    // child's run; the list ends with a null, as argv lists do.
    std::vector<char *> argv;
    for (std::string &word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const TClock::time_point start = TClock::now();
    const pid_t pid = SpawnQuietly(argv);
    int status = 0;
    rusage usage = {};
    if (wait4(pid, &status, 0, &usage) != pid) {
        return false;
    }
    milliseconds = Milliseconds(start);
    peak = usage.ru_maxrss;
    return WIFEXITED(status);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_score KEY MAKE_RECORDS TIRVANE [FOLDER]\n");
        return 64;
    }
    const std::string key = argv[1];
    const std::string makeRecords = argv[2];
    const std::string tirvane = argv[3];
    // Must come before the QGuiApplication, which picks its platform plugin as it is constructed;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 4 ? QString::fromLocal8Bit(argv[4]) : temporary.path();

    double made = 0;
    long peak = 0;
    const std::string one = (folder + QStringLiteral("/one")).toStdString();
    if (!Run({makeRecords, one, "1"}, made, peak)) {
        return 1;
    }
    QFile file(QString::fromStdString(one) + QStringLiteral("/S00001.csv"));
    if (!file.open(QIODevice::ReadOnly)) {
        return 1;
    }
    // Read once, outside the loop, so the record phase times parsing alone, while the key phase
    // loads its file anew in each run.
    const QByteArray bytes = file.readAll();
    // Taken after Qt is up and the record is in memory, so that growth beyond it comes from the
    // timed runs.
    const long before = PeakKilobytes();
    std::printf("one record, in this process (median of 5, ms):\n");
    std::vector<double> phases[6];
    for (int run = 0; run < 5; ++run) {
        TClock::time_point at = TClock::now();
        const TOutcome<Scoring::TScaleKey> parsed =
            Scoring::LoadScaleKey(QString::fromLocal8Bit(argv[1]));
        phases[0].push_back(Milliseconds(at));
        if (!parsed) {
            std::fprintf(stderr, "bench_score: the key is refused\n");
            return 1;
        }
        at = TClock::now();
        const ResultsCsv::TRecord record = ResultsCsv::Read(bytes);
        phases[1].push_back(Milliseconds(at));
        at = TClock::now();
        const Scoring::TProfile profile = Scoring::Score(record.Model, *parsed);
        TProvenance provenance;
        provenance.StatementsSha256 = record.StatementsSha256;
        const QByteArray scores = ScoresCsv::Bytes(profile, record.Model, provenance);
        phases[2].push_back(Milliseconds(at));
        at = TClock::now();
        const TOutcome<QByteArray> pdf = ProfileReport::Pdf(profile, record.Model, provenance);
        phases[3].push_back(Milliseconds(at));
        at = TClock::now();
        const TOutcome<QByteArray> png = ProfileReport::Png(profile, record.Model, provenance);
        phases[4].push_back(Milliseconds(at));
        // Checked after the last phase is timed, so the checks add nothing to the figures. The key
        // is checked earlier because scoring dereferences it.
        if (!record.Faults.empty() || scores.isEmpty() || !pdf || !png) {
            std::fprintf(stderr, "bench_score: scoring failed\n");
            return 1;
        }
    }
    const char *names[] = {"read the key", "read the record", "score and scores.csv", "PDF", "PNG"};
    for (int i = 0; i < 5; ++i) {
        // Sorting puts the median of the five runs at index 2: 9, 3, 4, 3, 5 becomes 3, 3, 4, 5, 9
        // and gives 4.
        std::sort(phases[i].begin(), phases[i].end());
        std::printf("  %-22s %8.2f (first run %.2f)\n", names[i], phases[i][2],
                    *std::max_element(phases[i].begin(), phases[i].end()));
    }
    std::printf("  peak memory: %ld KiB after, %ld KiB before scoring\n\n", PeakKilobytes(),
                before);

    std::printf("tirvane --score over a folder (one run each):\n");
    std::printf("  %8s %10s %12s %14s\n", "records", "total ms", "ms/record", "peak KiB");
    for (const int count : {1, 10, 100, 1000}) {
        const std::string many = (folder + QStringLiteral("/n%1").arg(count)).toStdString();
        double ms = 0;
        // The second run overwrites the time and peak of the first, so the row shows scoring and
        // not the making of records. The order matters too: the folder must be filled before it is
        // scored.
        if (!Run({makeRecords, many, std::to_string(count)}, ms, peak) ||
            !Run({tirvane, "--score", key, many}, ms, peak)) {
            return 1;
        }
        // The time per record carries a share of the program's start: 500 ms over 10 records
        // prints 50.00, start included, and that share shrinks as the count grows.
        std::printf("  %8d %10.0f %12.2f %14ld\n", count, ms, ms / count, peak);
    }
    return 0;
}
