// The CPU time of one advance on the real widgets: the key event, the logic, the widget updates
// and their painting, and the record written to disk, measured at every statement of several
// whole examinations and reported at statement 1, at statement 433 and over all of them.
//
// usage: QT_QPA_PLATFORM=offscreen bench_advance_widgets [RUNS]
#include "ResultsFile.h"
#include "WindowRig.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

double CpuMicroseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    std::vector<std::vector<double>> costs(Resource::StatementCount);

    for (int run = 0; run < runs; ++run) {
        QTemporaryDir dir;
        TResultsFile results(dir.path(), TProvenance());
        WindowRig rig(&results);
        if (!rig.Show()) {
            std::fprintf(stderr, "the window did not become active\n");
            return 1;
        }
        rig.Key(Qt::Key_Return);
        if (!rig.PickSex(0)) {
            std::fprintf(stderr, "the sex could not be picked\n");
            return 1;
        }
        rig.Type(QStringLiteral("7"));
        rig.Key(Qt::Key_Tab);
        rig.Type(QStringLiteral("Петров П.П."));
        rig.Key(Qt::Key_Return);
        rig.Key(Qt::Key_F1);
        QCoreApplication::processEvents();
        for (int n = 1; n <= Resource::StatementCount; ++n) {
            rig.Key(n % 2 == 0 ? Qt::Key_0 : Qt::Key_1);
            QCoreApplication::processEvents();
            rig.Clock.Advance(std::chrono::milliseconds(900));
            const double start = CpuMicroseconds();
            rig.Key(Qt::Key_Return);
            // The repaint and the record write follow the key, in the event loop.
            QCoreApplication::processEvents();
            costs[static_cast<std::size_t>(n - 1)].push_back(CpuMicroseconds() - start);
        }
        if (rig.Stage() != stFinished) {
            std::fprintf(stderr, "the examination did not finish\n");
            return 1;
        }
    }

    std::vector<double> all;
    for (const auto &c : costs) {
        all.insert(all.end(), c.begin(), c.end());
    }
    std::printf("runs: %d\n", runs);
    std::printf("CPU time of one advance, median: statement 1 %.0f us, statement 433 %.0f us, "
                "all statements %.0f us\n",
                Median(costs[0]), Median(costs[432]), Median(all));
    return 0;
}
