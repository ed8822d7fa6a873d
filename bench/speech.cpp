// How soon a statement is heard: the time from asking the program's voice to say a statement (as
// the examination does the moment it puts the statement on screen) to the moment its first
// sample is handed to the sound device. "ahead": synthesized while the statement before was in
// view, as the examination asks for; "cold": synthesized when asked.
//
// usage: bench_speech [--statements N] [--view MS]
// Plays through the sound server the environment names (PULSE_SERVER): bench/read-aloud.sh
// starts one of its own with a null sink.
#include "Resource.h"
#include "Speaker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLibrary>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Quantile(std::vector<double> values, double q)
{
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(std::lround(q * double(values.size() - 1)))];
}

void Report(const char *what, const std::vector<double> &ms, int failed)
{
    std::printf("%-6s  %3zu heard, %d failed: median %.2f ms, 90th percentile %.2f ms, "
                "largest %.2f ms\n",
                what, ms.size(), failed, Quantile(ms, 0.5), Quantile(ms, 0.9), Quantile(ms, 1.0));
}

// Runs the event loop for ms.
void Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int statements = 40;
    int viewMs = 1500;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--statements") == 0 && i + 1 < argc) {
            statements = std::clamp(std::atoi(argv[++i]), 2, Resource::StatementCount);
        } else if (std::strcmp(argv[i], "--view") == 0 && i + 1 < argc) {
            viewMs = std::max(100, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: %s [--statements N] [--view MS]\n", argv[0]);
            return 64;
        }
    }

    QLibrary module(QStringLiteral(TIRVANE_SOUND_MODULE_FILE));
    const auto make = reinterpret_cast<TMakeSpeaker *>(module.resolve(TIRVANE_SPEAKER_ENTRY));
    if (!make) {
        std::fprintf(stderr, "no speaker: %s\n", qPrintable(module.errorString()));
        return 1;
    }
    const std::unique_ptr<TSpeaker> speaker(make());
    Clock::time_point asked;
    std::optional<Clock::time_point> heard;
    int failed = 0;
    speaker->Spoken = [&](const TSpeaker::TSpoken &spoken) { heard = spoken.FirstSample; };
    speaker->Failed = [&](int, const QString &why) {
        ++failed;
        std::fprintf(stderr, "failed: %s\n", qPrintable(why));
    };
    // The voice loaded, as it is while the subject registers.
    Wait(1000);

    const auto say = [&](int n) -> std::optional<double> {
        heard.reset();
        asked = Clock::now();
        speaker->Say(n, QString::fromStdString(Resource::Statement(n)));
        QElapsedTimer waited;
        waited.start();
        while (!heard && waited.elapsed() < viewMs) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        if (!heard) {
            return std::nullopt;
        }
        return std::chrono::duration<double, std::milli>(*heard - asked).count();
    };

    std::vector<double> ahead;
    std::vector<double> cold;
    int aheadFailed = 0;
    int coldFailed = 0;
    for (int n = 1; n <= statements; ++n) {
        failed = 0;
        if (const auto ms = say(n)) {
            ahead.push_back(*ms);
        }
        speaker->Prepare(QString::fromStdString(Resource::Statement(n + 1)));
        Wait(viewMs);
        aheadFailed += failed;
    }
    for (int n = statements + 2; n <= 2 * statements + 1; ++n) {
        failed = 0;
        if (const auto ms = say(n)) {
            cold.push_back(*ms);
        }
        Wait(viewMs);
        coldFailed += failed;
    }
    speaker->Silence();
    std::printf("onset to the first sample handed to the sound device, %d statements each:\n",
                statements);
    Report("ahead", ahead, aheadFailed);
    Report("cold", cold, coldFailed);
    return 0;
}
