// The export's time and peak memory by the number of records and the format: the real program run
// on folders of made-up finished records, each figure the median of three runs.
// usage: bench_export [--max N] [--folder DIR] -- PROGRAM
#include "Spawn.h"
#include "StudyFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

namespace {

// Status starts at -1, so a run that was never filled in cannot pass for a success, which is 0.
struct TRun
{
    double Seconds = 0;
    double PeakMiB = 0;
    int Status = -1;
};

TRun Export(const char *program, const QString &out, const QString &folder)
{
    // These two arrays must outlive the spawn, since argv holds bare pointers into them.
    const QByteArray target = QFile::encodeName(out);
    const QByteArray records = QFile::encodeName(folder);
    std::vector<char *> argv{const_cast<char *>(program), const_cast<char *>("--export"),
                             const_cast<char *>(target.constData()),
                             const_cast<char *>(records.constData()), nullptr};
    // Started before the fork, so the time covers process start, the export itself and the exit.
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = SpawnQuietly(argv);
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this child alone; getrusage with RUSAGE_CHILDREN would keep the
    // largest peak of all earlier runs.
    wait4(pid, &status, 0, &usage);
    TRun run;
    run.Seconds = timer.nsecsElapsed() / 1e9;
    // Linux gives ru_maxrss in KiB: 51200 becomes 50.0 MiB.
    run.PeakMiB = usage.ru_maxrss / 1024.0;
    // A child ended by a signal gives -1; 127 is also what SpawnQuietly's child returns when the
    // program cannot be executed.
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Sorts its own copy and takes the middle: index 1 of three values. The list must not be empty.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Writes records from to to, both included, and stops at the first that fails, leaving the earlier
// ones in place.
bool MakeRecords(const QString &folder, int from, int to)
{
    for (int i = from; i <= to; ++i) {
        const StudyFixture::TExamination e = StudyFixture::Numbered(i);
        if (!StudyFixture::Write(folder + QLatin1Char('/') + StudyFixture::FileName(e),
                                 StudyFixture::Text(e))) {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    int most = 10000;
    QString base = QDir::tempPath();
    const char *program = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--max") && i + 1 < argc) {
            most = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--folder") && i + 1 < argc) {
            base = QString::fromLocal8Bit(argv[++i]);
        } else if (!std::strcmp(argv[i], "--") && i + 1 < argc) {
            program = argv[++i];
        }
    }
    if (!program) {
        std::fprintf(stderr, "usage: bench_export [--max N] [--folder DIR] -- PROGRAM\n");
        return 64;
    }
    // The folder and all in it go when main returns, on the error paths too.
    QTemporaryDir work(base + QStringLiteral("/bench_export-XXXXXX"));
    const QString records = work.filePath(QStringLiteral("records"));
    if (!work.isValid() || !QDir().mkpath(records)) {
        std::fprintf(stderr, "bench_export: no folder to work in\n");
        return 1;
    }
    std::printf("%8s  %-5s  %10s  %12s  %10s\n", "records", "file", "seconds", "ms a record",
                "peak MiB");
    int made = 0;
    // Sizes grow tenfold: 10, 100, 1000, 10000 by default; --max 5000 ends at 1000, and below 10
    // only the heading is printed.
    for (int count = 10; count <= most; count *= 10) {
        // Only the missing records are added: going from 10 to 100 writes 11 to 100.
        if (!MakeRecords(records, made + 1, count)) {
            std::fprintf(stderr, "bench_export: cannot write the records\n");
            return 1;
        }
        made = count;
        for (const char *format : {"csv", "xlsx", "sav"}) {
            std::vector<double> seconds;
            std::vector<double> peaks;
            for (int run = 0; run < 3; ++run) {
                const TRun r =
                    Export(program, work.filePath(QStringLiteral("study.") + QLatin1String(format)),
                           records);
                // One failed run ends the benchmark, so no failure's time enters a median.
                if (r.Status != 0) {
                    std::fprintf(stderr, "bench_export: the export ended with %d\n", r.Status);
                    return 1;
                }
                seconds.push_back(r.Seconds);
                peaks.push_back(r.PeakMiB);
            }
            const double s = Median(seconds);
            // Start-up is spread over the records too: 0.5 s for 100 records prints as 5.000 ms
            // each.
            std::printf("%8d  %-5s  %10.3f  %12.3f  %10.1f\n", count, format, s, s * 1000 / count,
                        Median(peaks));
            // Shows each row as soon as it is measured, even when the output goes to a pipe or
            // file.
            std::fflush(stdout);
        }
    }
    return 0;
}
