// Response-time fidelity measured from outside: drives the real program through a whole
// examination with XTest key presses at known moments, then compares every response time the
// program recorded with the interval between the two presses of Enter (F1 for statement 1) that
// framed the statement, on this harness's own monotonic clock. With --onset it also watches the
// screen (XDamage on the root window) for the moment each statement's pixels change, and compares
// every response time with the time the statement was in view, from its pixels to the Enter
// that left it.
//
// usage: bench_fidelity [--busy N] [--disk N] [--intervals MIN MAX] [--onset] [--new-folder]
//                       [--statements N] [--seed S] [--trace FILE] [--realtime]
//                       -- PROGRAM [ARGS...]
// PROGRAM must be started with --results-dir; the harness passes its own folder after ARGS, or
// with --new-folder one inside it that does not exist yet, which the program makes at F1.
// The X display is $DISPLAY, with the layouts us,ru configured (setxkbmap -layout us,ru).
// With --onset, --trace FILE preloads bench_onset_trace into the program, which notes its frames
// and stamps in FILE, and reports which side each part of the onset bias comes from. --realtime
// runs the harness and the X server (not the program) at a real-time priority, so that neither
// waits for a processor behind other work: what is left of the bias is the program's.
#include "Load.h"
#include "OnsetSides.h"
#include "Spawn.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <poll.h>
#include <random>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

Display *TheDisplay = nullptr;

// Presses and releases the key; returns the moment the press left for the X server, read just
// before it is sent: the write wakes the server, which may take this processor (and the program
// the key wakes after it) before the harness reads the clock again.
Clock::time_point Tap(KeySym sym)
{
    const KeyCode code = XKeysymToKeycode(TheDisplay, sym);
    XTestFakeKeyEvent(TheDisplay, code, True, CurrentTime);
    const auto pressed = Clock::now();
    XFlush(TheDisplay);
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
        // An unfinished record is "….partial.csv" or "….csv.partial", by the program's version.
        const bool partial = name.find(".partial") != std::string::npos;
        const bool csv = name.find(".csv") != std::string::npos;
        if (csv && partial != final) {
            found = folder + "/" + name;
        }
    }
    closedir(dir);
    return found;
}

// The response_time_s column, in statement order.
std::vector<std::string> Fields(const std::string &line)
{
    // The subject's fields here hold no commas, so a plain split is enough.
    std::vector<std::string> fields;
    std::stringstream row(line);
    std::string field;
    while (std::getline(row, field, ',')) {
        fields.push_back(field);
    }
    return fields;
}

// Found by its header, whatever columns the record has gained.
std::vector<double> RecordedTimes(const std::string &path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    const std::vector<std::string> header = Fields(line);
    const auto column = std::find(header.begin(), header.end(), "response_time_s");
    if (column == header.end()) {
        return {};
    }
    const auto at = static_cast<std::size_t>(column - header.begin());
    std::vector<double> times;
    while (std::getline(file, line)) {
        const std::vector<std::string> fields = Fields(line);
        if (fields.size() == header.size()) {
            times.push_back(std::strtod(fields[at].c_str(), nullptr));
        }
    }
    return times;
}

// The first change to the statement's area of the screen after each Arm.
class TOnsetWatch
{
public:
    bool Start(XRectangle area)
    {
        int error = 0;
        if (!XDamageQueryExtension(TheDisplay, &EventBase, &error)) {
            return false;
        }
        Area = area;
        XDamageCreate(TheDisplay, DefaultRootWindow(TheDisplay), XDamageReportRawRectangles);
        XSync(TheDisplay, False);
        return true;
    }

    void Arm()
    {
        Armed = true;
        Seen.reset();
    }

    // Sleeps until `when`, awake for every event from the X server.
    void WaitUntil(Clock::time_point when)
    {
        const int fd = ConnectionNumber(TheDisplay);
        for (;;) {
            while (XPending(TheDisplay) > 0) {
                XEvent event;
                XNextEvent(TheDisplay, &event);
                if (event.type == EventBase + XDamageNotify) {
                    const auto &damage = reinterpret_cast<const XDamageNotifyEvent &>(event);
                    Note(damage.area, damage.timestamp);
                }
            }
            const auto now = Clock::now();
            if (now >= when) {
                return;
            }
            const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(when - now);
            const timespec timeout{static_cast<time_t>(left.count() / 1000000000),
                                   static_cast<long>(left.count() % 1000000000)};
            pollfd watched{fd, POLLIN, 0};
            ppoll(&watched, 1, &timeout, nullptr);
        }
    }

    std::optional<Clock::time_point> Seen;
    // The server's time on the damage seen, in ms.
    Time SeenByServer = 0;

private:
    void Note(const XRectangle &changed, Time serverTime)
    {
        const bool inArea = changed.x < Area.x + Area.width && Area.x < changed.x + changed.width &&
                            changed.y < Area.y + Area.height && Area.y < changed.y + changed.height;
        if (Armed && inArea) {
            Seen = Clock::now();
            SeenByServer = serverTime;
            Armed = false;
        }
        if (std::getenv("ONSET_DETAILS")) {
            std::printf("damage %d,%d %dx%d%s\n", changed.x, changed.y, changed.width,
                        changed.height, inArea ? " (statement)" : "");
        }
    }

    int EventBase = 0;
    XRectangle Area{};
    bool Armed = false;
};

// The harness itself (its children, the program and the load, keep the ordinary policy) and the X
// server at its other end of the connection.
bool RunInRealTime()
{
    const sched_param priority{sched_get_priority_min(SCHED_FIFO) + 10};
    ucred server{};
    socklen_t size = sizeof server;
    return sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &priority) == 0 &&
           getsockopt(ConnectionNumber(TheDisplay), SOL_SOCKET, SO_PEERCRED, &server, &size) == 0 &&
           sched_setscheduler(server.pid, SCHED_FIFO, &priority) == 0;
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

// Where a latency lies: its median, its tail and its largest value, with the statement, over the
// statements first + 1 to last whose pixels were seen.
void ReportLatency(const char *what, const std::vector<double> &values, std::size_t first,
                   std::size_t last)
{
    std::vector<double> part;
    std::size_t at = 0;
    for (std::size_t k = first; k < last; ++k) {
        if (std::isnan(values[k])) {
            continue;
        }
        if (part.empty() || values[k] > values[at]) {
            at = k;
        }
        part.push_back(values[k]);
    }
    if (part.empty()) {
        return;
    }
    std::sort(part.begin(), part.end());
    std::printf("%s, statements %zu to %zu: median %.3f, 1st percentile %.3f, 99th percentile "
                "%.3f, largest %.3f (statement %zu)\n",
                what, first + 1, last, part[part.size() / 2],
                part[static_cast<std::size_t>(0.01 * (part.size() - 1))],
                part[static_cast<std::size_t>(0.99 * (part.size() - 1))], part.back(), at + 1);
}

// The whole run, then each third of it: what grows with the statement number shows there.
void ReportLatencies(const char *what, const std::vector<double> &values)
{
    ReportLatency(what, values, 0, values.size());
    const std::size_t third = values.size() / 3;
    for (std::size_t part = 0; part < 3 && third > 0; ++part) {
        ReportLatency(what, values, part * third, part == 2 ? values.size() : (part + 1) * third);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    int busy = 0;
    int disk = 0;
    // The disk writers' folder; the results folder unless given.
    std::string diskFolder;
    int shortest = 300;
    int longest = 3000;
    bool onset = false;
    // The results folder does not exist yet when F1 is pressed: the program makes it.
    bool newFolder = false;
    // mQuestion's place on a screen the window covers from its top-left corner.
    XRectangle statementArea{42, 472, 940, 81};
    int statements = 434;
    unsigned seed = 20261222;
    std::string trace;
    bool realtime = false;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--busy") == 0 && i + 1 < argc) {
            busy = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--disk") == 0 && i + 1 < argc) {
            disk = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--disk-folder") == 0 && i + 1 < argc) {
            diskFolder = argv[++i];
        } else if (std::strcmp(argv[i], "--intervals") == 0 && i + 2 < argc) {
            shortest = std::max(20, std::atoi(argv[++i]));
            longest = std::max(shortest, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--onset") == 0) {
            onset = true;
        } else if (std::strcmp(argv[i], "--realtime") == 0) {
            realtime = true;
        } else if (std::strcmp(argv[i], "--new-folder") == 0) {
            newFolder = true;
        } else if (std::strcmp(argv[i], "--statements") == 0 && i + 1 < argc) {
            statements = std::clamp(std::atoi(argv[++i]), 2, 434);
        } else if (std::strcmp(argv[i], "--trace") == 0 && i + 1 < argc) {
            trace = argv[++i];
        } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        }
    }
    if (i + 1 >= argc) {
        std::fprintf(
            stderr,
            "usage: %s [--busy N] [--disk N] [--disk-folder DIR] [--intervals MIN MAX] [--onset] "
            "[--new-folder] [--statements N] [--seed S] [--trace FILE] [--realtime] -- PROGRAM "
            "[ARGS...]\n",
            argv[0]);
        return 64;
    }
    TheDisplay = XOpenDisplay(nullptr);
    if (!TheDisplay) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    if (realtime && !RunInRealTime()) {
        std::fprintf(stderr,
                     "cannot run the harness and the X server at a real-time priority: %s\n",
                     std::strerror(errno));
        return 1;
    }
    const char *tmp = std::getenv("TMPDIR");
    std::string folderTemplate = std::string(tmp ? tmp : "/tmp") + "/tirvane-fidelity-XXXXXX";
    const std::string parent = mkdtemp(folderTemplate.data());
    const std::string folder = newFolder ? parent + "/results" : parent;
    std::vector<char *> program(argv + i + 1, argv + argc);
    std::string dirArg = "--results-dir";
    program.push_back(dirArg.data());
    std::string folderArg = folder;
    program.push_back(folderArg.data());
    program.push_back(nullptr);

    XSelectInput(TheDisplay, DefaultRootWindow(TheDisplay), SubstructureNotifyMask);
    XSync(TheDisplay, True);
    if (!trace.empty()) {
        unlink(trace.c_str());
        setenv("TIRVANE_ONSET_TRACE", trace.c_str(), 1);
        setenv("LD_PRELOAD", TIRVANE_ONSET_TRACE_LIBRARY, 1);
    }
    const pid_t pid = SpawnQuietly(program);
    unsetenv("LD_PRELOAD");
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
    std::vector<pid_t> load = StartBusyCores(busy);
    if (diskFolder.empty()) {
        diskFolder = parent;
    }
    const std::vector<pid_t> writers = StartDiskWriters(disk, diskFolder);
    load.insert(load.end(), writers.begin(), writers.end());
    TOnsetWatch watch;
    if (onset && !watch.Start(statementArea)) {
        std::fprintf(stderr, "the X server has no DAMAGE extension\n");
        StopAll(load);
        kill(pid, SIGKILL);
        return 1;
    }
    Pause(1000);

    std::mt19937 random(seed);
    std::uniform_int_distribution<int> interval(shortest, longest);
    std::vector<double> measured;
    // When each statement's Enter left, on CLOCK_MONOTONIC: for matching a system trace.
    std::vector<double> leftAt;
    // When each statement's pixels changed, after the press that showed it.
    std::vector<double> enterToPixels;
    std::vector<double> inView;
    std::vector<THarnessStatement> harness;
    // What the instruction screen changed is behind us.
    watch.WaitUntil(Clock::now());
    auto shown = Tap(XK_F1);
    watch.Arm();
    std::vector<int> unseen;
    for (int n = 1; n <= statements; ++n) {
        const int ms = interval(random);
        const auto answerAt = shown + std::chrono::milliseconds(std::min(150, ms / 2));
        onset ? watch.WaitUntil(answerAt) : SleepUntil(answerAt);
        Tap(n % 3 == 0 ? XK_0 : XK_1);
        const auto leaveAt = shown + std::chrono::milliseconds(ms);
        onset ? watch.WaitUntil(leaveAt) : SleepUntil(leaveAt);
        const std::optional<Clock::time_point> pixels = watch.Seen;
        const auto left = Tap(XK_Return);
        const auto seconds = [](Clock::time_point at) {
            return std::chrono::duration<double>(at.time_since_epoch()).count();
        };
        harness.push_back({seconds(shown), pixels ? seconds(*pixels) : NAN,
                           static_cast<double>(watch.SeenByServer), seconds(left), NAN});
        watch.Arm();
        measured.push_back(std::chrono::duration<double>(left - shown).count());
        leftAt.push_back(std::chrono::duration<double>(left.time_since_epoch()).count());
        if (onset && pixels) {
            enterToPixels.push_back(
                std::chrono::duration<double, std::milli>(*pixels - shown).count());
            inView.push_back(std::chrono::duration<double>(left - *pixels).count());
        } else if (onset) {
            // The statement never showed while it was current.
            unseen.push_back(n);
            enterToPixels.push_back(NAN);
            inView.push_back(NAN);
        }
        shown = left;
    }
    StopAll(load);
    for (int w = 0; w < disk; ++w) {
        unlink(DiskFile(diskFolder, w).c_str());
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
    std::vector<double> bias;
    for (std::size_t k = 0; k < measured.size(); ++k) {
        errors.push_back((recorded[k] - measured[k]) * 1000.0);
        if (onset) {
            bias.push_back((recorded[k] - inView[k]) * 1000.0);
        }
    }
    if (std::getenv("FIDELITY_DETAILS")) {
        for (std::size_t k = 0; k < errors.size(); ++k) {
            std::printf("statement %zu: left at %.6f s, interval %.3f ms, error %+.3f ms", k + 1,
                        leftAt[k], measured[k] * 1000.0, errors[k]);
            if (onset) {
                std::printf(", Enter to pixels %.3f ms, recorded - in view %+.3f ms",
                            enterToPixels[k], bias[k]);
            }
            std::printf("\n");
        }
    }
    std::printf("statements: %zu, intervals %d to %d ms, busy cores: %d, disk writers: %d, "
                "seed: %u%s\n",
                errors.size(), shortest, longest, busy, disk, seed,
                realtime ? ", harness and X server at a real-time priority" : "");
    Report("error (recorded - measured), ms", errors);
    // Statement 1 alone follows F1, not Enter.
    Report("the same from statement 2 on, ms",
           std::vector<double>(errors.begin() + 1, errors.end()));
    if (onset) {
        std::printf("statements whose pixels never changed while they were current: %zu\n",
                    unseen.size());
        for (int n : unseen) {
            std::printf("  statement %d\n", n);
        }
        ReportLatencies("Enter (F1) to the statement's pixels, ms", enterToPixels);
        std::vector<double> afterEnter(enterToPixels.begin() + 1, enterToPixels.end());
        afterEnter.erase(std::remove_if(afterEnter.begin(), afterEnter.end(),
                                        [](double ms) { return std::isnan(ms); }),
                         afterEnter.end());
        std::sort(afterEnter.begin(), afterEnter.end());
        std::printf("F1 to statement 1's pixels: %.3f ms%s; Enter to the next statement's pixels, "
                    "median from statement 2 on: %.3f ms\n",
                    enterToPixels[0], newFolder ? " (results folder made at F1)" : "",
                    afterEnter.empty() ? NAN : afterEnter[afterEnter.size() / 2]);
        ReportLatencies("recorded response time - time in view, ms", bias);
        std::vector<double> seenBias = bias;
        seenBias.erase(std::remove_if(seenBias.begin(), seenBias.end(),
                                      [](double ms) { return std::isnan(ms); }),
                       seenBias.end());
        if (!seenBias.empty()) {
            Report("onset bias (recorded response time - time in view), ms", seenBias);
            std::printf("onset bias of statement 1: %+.3f ms\n", bias[0]);
        }
        TOnsetSides sides;
        if (!trace.empty() && sides.Read(trace)) {
            for (std::size_t k = 0; k < harness.size(); ++k) {
                harness[k].Recorded = recorded[k];
            }
            sides.Report(harness, std::getenv("FIDELITY_DETAILS") != nullptr);
        } else if (!trace.empty()) {
            std::fprintf(stderr, "nothing was traced in %s\n", trace.c_str());
        }
    }
    XCloseDisplay(TheDisplay);
    return 0;
}
