#pragma once

#include <QObject>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

// The lock's regular look, on an X connection and a thread of its own. Each question to the
// server waits for its answer; asked on the program's connection, in the main thread, they held
// up the keys queued behind them, and by many milliseconds when the machine was busy.
class TLockLook
{
public:
    struct TFound
    {
        bool Viewable = true;
        bool OnTop = true;
        // The window manager hides every window to show the desktop (_NET_SHOWING_DESKTOP).
        bool ShowingDesktop = false;
    };

    // `found` runs in the thread of `receiver` after each look, also when the look's own
    // connection failed (then with nothing found amiss, so that the grab is still renewed).
    TLockLook(const char *displayName, xcb_window_t root, xcb_window_t window, QObject *receiver,
              std::function<void(TFound)> found);
    ~TLockLook();

    TLockLook(const TLockLook &) = delete;
    TLockLook &operator=(const TLockLook &) = delete;

    // The program's visible top-level windows, for the next look.
    void SetOwn(std::vector<xcb_window_t> own);

private:
    void Run();
    TFound Look(const std::vector<xcb_window_t> &own);

    xcb_connection_t *const Connection;
    const xcb_window_t Root;
    xcb_atom_t ShowingDesktopAtom = XCB_NONE;
    const xcb_window_t Watched;
    QObject *const Receiver;
    const std::function<void(TFound)> Found;
    std::mutex Mutex;
    std::condition_variable Wake;
    bool Stopping = false;
    std::vector<xcb_window_t> Own;
    std::thread Thread;
};
