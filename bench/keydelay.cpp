// How late a key press reaches a bare X client: the floor under any program's response times
// on this machine. One connection presses Enter through XTest at scheduled moments; another, a
// plain window with the keyboard focus, reads each KeyPress as it comes and notes when. No
// toolkit, no painting, no record: what delay is left is the X server's and the machine's.
// --handoff reads the events as Qt does, on a thread of their own that wakes the main thread,
// which notes the time; --prompt asks for the program's scheduling slice first.
#include "Desktop.h"
#include "Load.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <poll.h>
#include <random>
#include <sys/eventfd.h>
#include <thread>

namespace {

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

void Report(const char *what, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::printf("%s: median %.3f, 99th percentile %.3f, largest %.3f\n", what,
                values[values.size() / 2],
                values[static_cast<std::size_t>(0.99 * (values.size() - 1))], values.back());
}

// The next KeyPress on the receiver, or false after a second without one.
bool NextKeyPress(Display *receiver)
{
    for (;;) {
        while (XPending(receiver)) {
            XEvent event;
            XNextEvent(receiver, &event);
            if (event.type == KeyPress) {
                return true;
            }
        }
        pollfd ready{ConnectionNumber(receiver), POLLIN, 0};
        if (poll(&ready, 1, 1000) <= 0) {
            return false;
        }
    }
}

// The receiver's events read on a thread of their own, as Qt's X event reader does: each
// KeyPress wakes whoever waits in Next().
class THandOff
{
public:
    explicit THandOff(Display *receiver)
        : Reader([this, receiver] {
              while (!Stopping) {
                  const std::uint64_t one = 1;
                  if (NextKeyPress(receiver) && write(Wake, &one, sizeof one) != sizeof one) {
                      return;
                  }
              }
          })
    {
    }

    ~THandOff()
    {
        Stopping = true;
        Reader.join();
        close(Wake);
    }

    THandOff(const THandOff &) = delete;
    THandOff &operator=(const THandOff &) = delete;

    bool Next() const
    {
        pollfd ready{Wake, POLLIN, 0};
        std::uint64_t count = 0;
        return poll(&ready, 1, 1000) > 0 && read(Wake, &count, sizeof count) == sizeof count;
    }

private:
    const int Wake = eventfd(0, 0);
    std::atomic<bool> Stopping = false;
    std::thread Reader;
};

} // namespace

int main(int argc, char *argv[])
{
    int disk = 0;
    std::string diskFolder = "/var/tmp";
    int presses = 434;
    int shortest = 100;
    int longest = 300;
    bool handoff = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--disk") == 0 && i + 1 < argc) {
            disk = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--disk-folder") == 0 && i + 1 < argc) {
            diskFolder = argv[++i];
        } else if (std::strcmp(argv[i], "--presses") == 0 && i + 1 < argc) {
            presses = std::max(2, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--intervals") == 0 && i + 2 < argc) {
            shortest = std::max(20, std::atoi(argv[++i]));
            longest = std::max(shortest, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--handoff") == 0) {
            handoff = true;
        } else if (std::strcmp(argv[i], "--prompt") == 0) {
            TDesktop::AskForPromptWakeups();
        } else {
            std::fprintf(stderr,
                         "usage: %s [--disk N] [--disk-folder DIR] [--presses N] "
                         "[--intervals MIN MAX] [--handoff] [--prompt]\n",
                         argv[0]);
            return 64;
        }
    }
    Display *sender = XOpenDisplay(nullptr);
    Display *receiver = XOpenDisplay(nullptr);
    if (!sender || !receiver) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const Window window =
        XCreateSimpleWindow(receiver, DefaultRootWindow(receiver), 0, 0, 200, 200, 0, 0, 0);
    XSelectInput(receiver, window, KeyPressMask | StructureNotifyMask);
    XMapRaised(receiver, window);
    XEvent mapped{};
    do {
        XNextEvent(receiver, &mapped);
    } while (mapped.type != MapNotify);
    XSetInputFocus(receiver, window, RevertToParent, CurrentTime);
    XSync(receiver, False);
    const KeyCode enter = XKeysymToKeycode(sender, XK_Return);
    std::unique_ptr<THandOff> handOff;
    std::function<bool()> nextKeyPress = [receiver] { return NextKeyPress(receiver); };
    if (handoff) {
        handOff = std::make_unique<THandOff>(receiver);
        nextKeyPress = [&handOff] { return handOff->Next(); };
    }

    const std::vector<pid_t> writers = StartDiskWriters(disk, diskFolder);
    usleep(1000000);
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> interval(shortest, longest);
    std::vector<Clock::time_point> pressed;
    std::vector<Clock::time_point> received;
    auto next = Clock::now();
    bool lost = false;
    for (int n = 0; n < presses && !lost; ++n) {
        next += std::chrono::milliseconds(interval(random));
        SleepUntil(next);
        XTestFakeKeyEvent(sender, enter, True, CurrentTime);
        XFlush(sender);
        pressed.push_back(Clock::now());
        XTestFakeKeyEvent(sender, enter, False, CurrentTime);
        XFlush(sender);
        lost = !nextKeyPress();
        received.push_back(Clock::now());
    }
    StopAll(writers);
    for (int w = 0; w < disk; ++w) {
        unlink(DiskFile(diskFolder, w).c_str());
    }
    if (lost) {
        std::fprintf(stderr, "a key press never reached the window\n");
        return 1;
    }

    std::vector<double> delays;
    std::vector<double> errors;
    for (std::size_t k = 0; k < pressed.size(); ++k) {
        delays.push_back(Ms(received[k] - pressed[k]));
        if (k > 0) {
            // As a response time would be off: the interval received against the one pressed.
            errors.push_back(
                std::fabs(Ms(received[k] - received[k - 1]) - Ms(pressed[k] - pressed[k - 1])));
        }
    }
    handOff.reset();
    std::printf("presses: %zu, intervals %d to %d ms, disk writers: %d in %s%s\n", pressed.size(),
                shortest, longest, disk, diskFolder.c_str(),
                handoff ? ", events handed over by a reader thread" : "");
    Report("press to the window's KeyPress, ms", delays);
    Report("|interval received - interval pressed|, ms", errors);
    XCloseDisplay(receiver);
    XCloseDisplay(sender);
    return 0;
}
