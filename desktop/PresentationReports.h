#pragma once

#include "PresentationClock.h"

#include <QObject>
#include <condition_variable>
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
    // Runs on the thread and returns the moment the frame reached the screen, or nothing.
    using TWait = std::function<std::optional<std::chrono::steady_clock::time_point>()>;

    TReportThread();
    // Waits for the frames still handed over.
    ~TReportThread();

    void Add(TWait wait, TPresentationClock::TReport report);

private:
    struct TFrame
    {
        TWait Wait;
        TPresentationClock::TReport Report;
    };
    void Run();

    QObject Receiver; // on the thread that made the object
    std::mutex Lock;
    std::condition_variable Wake;
    std::deque<TFrame> Frames;
    bool Stopping = false;
    std::thread Waiter;
};
