#pragma once

#include "PresentationClock.h"

#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

// Where the window system tells nothing better: the moment the frame was handed to it.
class THandoverClock : public TPresentationClock
{
public:
    explicit THandoverClock(QString measures);
    void AfterFlush(QWidget &window, TReport report) override;
    QString Measures() const override { return What; }

private:
    QString What;
};

// Waits on a thread of its own for the display's word on each frame, in the order handed over,
// and runs each frame's report on the thread that made the object. The window's thread never
// waits for the display.
class TReportThread
{
public:
    // Runs on the thread for each frame with what was handed over for it: the moment the frame
    // reached the screen, or nothing.
    using TWait = std::function<std::optional<std::chrono::steady_clock::time_point>(
        std::int64_t ticket)>;

    explicit TReportThread(TWait wait);
    // Waits for the frames still handed over.
    ~TReportThread();

    void Add(std::int64_t ticket, TPresentationClock::TReport report);

private:
    struct TFrame
    {
        std::int64_t Ticket = 0;
        TPresentationClock::TReport Report;
    };
    void Run();

    TWait Wait;
    QObject Receiver; // on the thread that made the object
    std::mutex Lock;
    std::condition_variable Wake;
    std::deque<TFrame> Frames;
    bool Stopping = false;
    std::thread Waiter;
};
