// Start-up time and peak memory of a program against the floor of any Qt Widgets program: each
// run starts the program on the X display in $DISPLAY, times exec until its first top-level
// window is mapped, reads its peak resident memory at that moment, and ends it. The two
// programs take turns, so drift in the machine affects both alike.
//
// usage: bench_startup RUNS -- PROGRAM [ARGS...] -- FLOOR [ARGS...]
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
#include <unistd.h>
#include <vector>

namespace {

struct Sample
{
    double MapMs = 0;
    long PeakKiB = 0;
};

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
        std::fprintf(stderr, "usage: %s RUNS -- PROGRAM [ARGS...] -- FLOOR [ARGS...]\n", argv[0]);
        return 64;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<char *> program;
    std::vector<char *> floor;
    std::vector<char *> *into = &program;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0 && into == &program) {
            into = &floor;
        } else {
            into->push_back(argv[i]);
        }
    }
    program.push_back(nullptr);
    floor.push_back(nullptr);

    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    std::vector<double> programMs, floorMs;
    std::vector<long> programKiB, floorKiB;
    for (int i = 0; i < 2 * runs; ++i) {
        const bool isProgram = i % 2 == 0;
        Sample sample;
        if (!RunOnce(display, isProgram ? program : floor, sample)) {
            std::fprintf(stderr, "%s never mapped a window\n", isProgram ? program[0] : floor[0]);
            return 1;
        }
        (isProgram ? programMs : floorMs).push_back(sample.MapMs);
        (isProgram ? programKiB : floorKiB).push_back(sample.PeakKiB);
    }
    const double pMs = Median(programMs), fMs = Median(floorMs);
    const long pKiB = Median(programKiB), fKiB = Median(floorKiB);
    std::printf("runs each: %d\n", runs);
    std::printf("time to mapped window, median: program %.1f ms, floor %.1f ms, ratio %.2f\n", pMs,
                fMs, pMs / fMs);
    std::printf("peak resident memory, median: program %ld KiB, floor %ld KiB, ratio %.2f\n", pKiB,
                fKiB, static_cast<double>(pKiB) / static_cast<double>(fKiB));
    XCloseDisplay(display);
    return 0;
}
