// Start-up time and peak memory of a program against floors, programs any Qt Widgets program
// is as heavy as: each run starts one of them on the X display in $DISPLAY, times exec until its
// first top-level window is mapped, reads its peak resident memory at that moment and once more
// a second later (what loads once the window is up), and ends it. The programs take turns, so
// drift in the machine affects all alike.
//
// usage: bench_startup RUNS -- PROGRAM [ARGS...] -- FLOOR [ARGS...] [-- FLOOR [ARGS...]]...
#include "Spawn.h"

#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Sample
{
    double MapMs = 0;
    long PeakKiB = 0;
    long SettledKiB = 0;
};

// Time for what a program does once its window is up.
constexpr auto SettleTime = std::chrono::seconds(1);

long PeakResidentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

bool RunOnce(Display *display, std::vector<char *> &argv, Sample &sample)
{
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True);

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = SpawnQuietly(argv);
    bool mapped = false;
    const auto deadline = start + std::chrono::seconds(30);
    while (!mapped && std::chrono::steady_clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && event.xmap.event == root) {
                mapped = true;
                break;
            }
        }
        if (!mapped) {
            usleep(100);
        }
    }
    const auto stop = std::chrono::steady_clock::now();
    sample.MapMs = std::chrono::duration<double, std::milli>(stop - start).count();
    sample.PeakKiB = PeakResidentKiB(pid);
    std::this_thread::sleep_for(SettleTime);
    sample.SettledKiB = PeakResidentKiB(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    XSelectInput(display, root, NoEventMask);
    XSync(display, True);
    return mapped;
}

template <typename T> T Median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 6 || std::strcmp(argv[2], "--") != 0) {
        std::fprintf(stderr,
                     "usage: %s RUNS -- PROGRAM [ARGS...] -- FLOOR [ARGS...] [-- FLOOR...]\n",
                     argv[0]);
        return 64;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<std::vector<char *>> commands(1);
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            commands.emplace_back();
        } else {
            commands.back().push_back(argv[i]);
        }
    }
    for (auto &command : commands) {
        command.push_back(nullptr);
    }

    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    std::vector<std::vector<double>> ms(commands.size());
    std::vector<std::vector<long>> kib(commands.size()), settledKib(commands.size());
    for (int run = 0; run < runs; ++run) {
        for (std::size_t c = 0; c < commands.size(); ++c) {
            Sample sample;
            if (!RunOnce(display, commands[c], sample)) {
                std::fprintf(stderr, "%s never mapped a window\n", commands[c][0]);
                return 1;
            }
            ms[c].push_back(sample.MapMs);
            kib[c].push_back(sample.PeakKiB);
            settledKib[c].push_back(sample.SettledKiB);
        }
    }
    std::printf("runs each: %d\n", runs);
    for (std::size_t c = 0; c < commands.size(); ++c) {
        std::printf("%s: time to mapped window, median %.1f ms; peak resident memory, median "
                    "%ld KiB at the map, %ld KiB a second later\n",
                    commands[c][0], Median(ms[c]), Median(kib[c]), Median(settledKib[c]));
    }
    for (std::size_t c = 1; c < commands.size(); ++c) {
        std::printf("against %s: time ratio %.2f, memory ratio %.2f (a second later %.2f)\n",
                    commands[c][0], Median(ms[0]) / Median(ms[c]),
                    static_cast<double>(Median(kib[0])) / static_cast<double>(Median(kib[c])),
                    static_cast<double>(Median(settledKib[0])) /
                        static_cast<double>(Median(settledKib[c])));
    }
    XCloseDisplay(display);
    return 0;
}
