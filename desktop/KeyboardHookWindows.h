#pragma once

#include <thread>

// While it lives, a low-level keyboard hook swallows the keys that would take the subject away
// from the station (TakesAwayFromStation) and passes every other. The hook runs on a thread of
// its own with its own message loop: the main thread, which times the answers, stays out of
// every key's path, and Windows never drops a hook that waits on a busy main thread.
class TKeyboardHookWindows
{
public:
    TKeyboardHookWindows();
    ~TKeyboardHookWindows();

    TKeyboardHookWindows(const TKeyboardHookWindows &) = delete;
    TKeyboardHookWindows &operator=(const TKeyboardHookWindows &) = delete;

private:
    unsigned long ThreadId = 0;
    std::thread Thread;
};
