// Response-time fidelity measured from outside: drives the real program through a whole
// examination with XTest key presses at known moments, then compares every response time the
// program recorded with the interval between the two presses of Enter (F1 for statement 1) that
// framed the statement, on this harness's own monotonic clock.
//
// usage: bench_fidelity [--busy N] [--statements N] [--seed S] -- PROGRAM [ARGS...]
// PROGRAM must be started with --results-dir; the harness passes its own folder after ARGS.
// The X display is $DISPLAY, with the layouts us,ru configured (setxkbmap -layout us,ru).
#include "Spawn.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

Display *TheDisplay = nullptr;

void SleepUntil(Clock::time_point when)
{
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch());
    timespec ts{static_cast<time_t>(ns.count() / 1000000000),
                static_cast<long>(ns.count() % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

// Presses and releases the key; returns the moment the press left for the X server.
Clock::time_point Tap(KeySym sym)
{
    const KeyCode code = XKeysymToKeycode(TheDisplay, sym);
    XTestFakeKeyEvent(TheDisplay, code, True, CurrentTime);
    XFlush(TheDisplay);
    const auto pressed = Clock::now();
    XTestFakeKeyEvent(TheDisplay, code, False, CurrentTime);
    XFlush(TheDisplay);
    return pressed;
}

void Pause(int ms)
{
    XSync(TheDisplay, False);
    usleep(static_cast<useconds_t>(ms) * 1000);
}

bool WaitForMappedWindow(int seconds)
{
    const Window root = DefaultRootWindow(TheDisplay);
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < deadline) {
        while (XPending(TheDisplay) > 0) {
            XEvent event;
            XNextEvent(TheDisplay, &event);
            if (event.type == MapNotify && event.xmap.event == root) {
                return true;
            }
        }
        usleep(1000);
    }
    (void)root;
    return false;
}

std::string FindResults(const std::string &folder, bool final)
{
    DIR *dir = opendir(folder.c_str());
    if (!dir) {
        return {};
    }
    std::string found;
    while (dirent *entry = readdir(dir)) {
        const std::string name = entry->d_name;
        const bool partial = name.find(".partial.csv") != std::string::npos;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".csv") == 0 && partial != final) {
            found = folder + "/" + name;
        }
    }
    closedir(dir);
    return found;
}

// The response_time_s column, in statement order.
std::vector<double> RecordedTimes(const std::string &path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    std::vector<double> times;
    while (std::getline(file, line)) {
        // The subject's fields here hold no commas, so a plain split is enough.
        std::vector<std::string> fields;
        std::stringstream row(line);
        std::string field;
        while (std::getline(row, field, ',')) {
            fields.push_back(field);
        }
        if (fields.size() == 9) {
            times.push_back(std::strtod(fields[7].c_str(), nullptr));
        }
    }
    return times;
}

std::vector<pid_t> StartBusyCores(int count)
{
    std::vector<pid_t> pids;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            volatile unsigned long spin = 0;
            for (;;) {
                spin = spin + 1;
            }
        }
        pids.push_back(pid);
    }
    return pids;
}

void Report(const char *what, const std::vector<double> &errors)
{
    double mean = 0;
    for (double e : errors) {
        mean += e;
    }
    mean /= static_cast<double>(errors.size());
    double variance = 0;
    std::vector<double> absolute;
    for (double e : errors) {
        variance += (e - mean) * (e - mean);
        absolute.push_back(std::fabs(e));
    }
    const double deviation =
        errors.size() > 1 ? std::sqrt(variance / static_cast<double>(errors.size() - 1)) : 0.0;
    std::sort(absolute.begin(), absolute.end());
    const double p99 = absolute[static_cast<std::size_t>(0.99 * (absolute.size() - 1))];
    std::printf("%s: mean %+.3f, std. dev. %.3f, largest |error| %.3f, 99th percentile |error| "
                "%.3f\n",
                what, mean, deviation, absolute.back(), p99);
}

} // namespace

int main(int argc, char *argv[])
{
    int busy = 0;
    int statements = 434;
    unsigned seed = 20261222;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--busy") == 0 && i + 1 < argc) {
            busy = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--statements") == 0 && i + 1 < argc) {
            statements = std::clamp(std::atoi(argv[++i]), 2, 434);
        } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        }
    }
    if (i + 1 >= argc) {
        std::fprintf(stderr,
                     "usage: %s [--busy N] [--statements N] [--seed S] -- PROGRAM [ARGS...]\n",
                     argv[0]);
        return 64;
    }
    TheDisplay = XOpenDisplay(nullptr);
    if (!TheDisplay) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const char *tmp = std::getenv("TMPDIR");
    std::string folderTemplate = std::string(tmp ? tmp : "/tmp") + "/tirvane-fidelity-XXXXXX";
    const std::string folder = mkdtemp(folderTemplate.data());
    std::vector<char *> program(argv + i + 1, argv + argc);
    std::string dirArg = "--results-dir";
    program.push_back(dirArg.data());
    std::string folderArg = folder;
    program.push_back(folderArg.data());
    program.push_back(nullptr);

    XSelectInput(TheDisplay, DefaultRootWindow(TheDisplay), SubstructureNotifyMask);
    XSync(TheDisplay, True);
    const pid_t pid = SpawnQuietly(program);
    if (!WaitForMappedWindow(30)) {
        std::fprintf(stderr, "the program never showed its window\n");
        kill(pid, SIGKILL);
        return 1;
    }
    Pause(1500);

    // Registration by keys: Enter shows the sex choice, Tab reaches it, Down picks a sex and
    // reveals the fields with the focus in the code field.
    Tap(XK_Return);
    Pause(300);
    Tap(XK_Tab);
    Pause(300);
    Tap(XK_Down);
    Pause(300);
    for (KeySym sym : {XK_b, XK_e, XK_n, XK_c, XK_h}) {
        Tap(sym);
        Pause(30);
    }
    Tap(XK_Return); // the name field is empty: the focus goes there
    Pause(300);
    for (KeySym sym : {XK_t, XK_e, XK_s, XK_t}) {
        Tap(sym);
        Pause(30);
    }
    Tap(XK_Return);
    // The load settles before F1: starting it at F1 would delay that key's delivery.
    const std::vector<pid_t> load = StartBusyCores(busy);
    Pause(1000);

    std::mt19937 random(seed);
    std::uniform_int_distribution<int> interval(300, 3000);
    std::vector<double> measured;
    auto shown = Tap(XK_F1);
    for (int n = 1; n <= statements; ++n) {
        const int ms = interval(random);
        SleepUntil(shown + std::chrono::milliseconds(std::min(150, ms / 2)));
        Tap(n % 3 == 0 ? XK_0 : XK_1);
        SleepUntil(shown + std::chrono::milliseconds(ms));
        const auto left = Tap(XK_Return);
        measured.push_back(std::chrono::duration<double>(left - shown).count());
        shown = left;
    }
    for (pid_t busyPid : load) {
        kill(busyPid, SIGKILL);
        waitpid(busyPid, nullptr, 0);
    }
    Pause(2000);

    const bool complete = statements == 434;
    const std::string path = FindResults(folder, complete);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    const std::vector<double> recorded = RecordedTimes(path);
    if (recorded.size() < measured.size() || recorded.size() < 2) {
        std::fprintf(stderr, "results file %s holds %zu statements, expected %zu\n", path.c_str(),
                     recorded.size(), measured.size());
        return 1;
    }

    std::vector<double> errors;
    for (std::size_t k = 0; k < recorded.size() && k < measured.size(); ++k) {
        errors.push_back((recorded[k] - measured[k]) * 1000.0);
    }
    if (std::getenv("FIDELITY_DETAILS")) {
        for (std::size_t k = 0; k < errors.size(); ++k) {
            std::printf("statement %zu: interval %.3f ms, error %+.3f ms\n", k + 1,
                        measured[k] * 1000.0, errors[k]);
        }
    }
    std::printf("statements: %zu, busy cores: %d, seed: %u\n", errors.size(), busy, seed);
    Report("error (recorded - measured), ms", errors);
    // Statement 1 alone follows F1, which writes the first record file before the test starts.
    Report("the same from statement 2 on, ms",
           std::vector<double>(errors.begin() + 1, errors.end()));
    XCloseDisplay(TheDisplay);
    return 0;
}
