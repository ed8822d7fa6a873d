/*
 * Gives the moment a frame was shown in one of two ways: at once, as the time of the call, or
 * through a queue that a worker thread empties in order, posting the answers back to Receiver's
 * thread.
 */
#include "PresentationReports.h"

#include <utility>

THandoverClock::THandoverClock(QString measures) : What(std::move(measures)) {}

void THandoverClock::AfterFlush(QWidget & /*window*/, TReport report)
{
    report(std::chrono::steady_clock::now());
}

// Waiter is declared last, so Run starts with the other members already built.
TReportThread::TReportThread() : Waiter([this] { Run(); }) {}

TReportThread::~TReportThread()
{
    {
        const std::lock_guard<std::mutex> hold(Lock);
        Stopping = true;
    }
    Wake.notify_one();
    Waiter.join();
}

void TReportThread::Add(TWait wait, TPresentationClock::TReport report)
{
    {
        const std::lock_guard<std::mutex> hold(Lock);
        Frames.push_back({std::move(wait), std::move(report)});
    }
    Wake.notify_one();
}

void TReportThread::Run()
{
    for (;;) {
        TFrame frame;
        {
            std::unique_lock<std::mutex> hold(Lock);
            Wake.wait(hold, [this] { return Stopping || !Frames.empty(); });
            // Stopping alone does not end the loop: frames still queued are waited for and
            // reported first.
            if (Frames.empty()) {
                return;
            }
            frame = std::move(Frames.front());
            Frames.pop_front();
        }
        if (const std::optional<std::chrono::steady_clock::time_point> at = frame.Wait()) {
            QMetaObject::invokeMethod(
                &Receiver, [report = std::move(frame.Report), at = *at] { report(at); },
                Qt::QueuedConnection);
        }
    }
}
