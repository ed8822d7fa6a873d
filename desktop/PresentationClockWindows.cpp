#include "PresentationReports.h"

#include <dwmapi.h>
#include <windows.h>

namespace {

std::int64_t PerformanceCounter()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// The desktop window manager composes the windows' frames and shows the result at a vertical
// blank: once DwmFlush has returned, the frame handed over before it is on the screen, shown at
// the first vertical blank after it was handed over, which the compositor's timing names.
class TDwmClock : public TPresentationClock
{
public:
    TDwmClock()
    {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        TicksPerSecond = frequency.QuadPart;
    }

    void AfterFlush(QWidget & /*window*/, TReport report) override
    {
        const std::int64_t handedOver = PerformanceCounter();
        Answers.Add([this, handedOver] { return Presented(handedOver); }, std::move(report));
    }

    QString Measures() const override
    {
        return QStringLiteral("the vertical blank at which the desktop window manager showed "
                              "the frame");
    }

private:
    std::optional<std::chrono::steady_clock::time_point> Presented(std::int64_t handedOver)
    {
        DWM_TIMING_INFO timing{};
        timing.cbSize = sizeof timing;
        const bool composed = SUCCEEDED(DwmFlush()) &&
                              SUCCEEDED(DwmGetCompositionTimingInfo(nullptr, &timing)) &&
                              timing.qpcRefreshPeriod > 0;
        // The two clocks read together: the moment is carried over as a distance from now.
        const std::int64_t counterNow = PerformanceCounter();
        const auto steadyNow = std::chrono::steady_clock::now();
        std::int64_t shown = handedOver;
        if (composed) {
            auto blank = static_cast<std::int64_t>(timing.qpcVBlank);
            const auto period = static_cast<std::int64_t>(timing.qpcRefreshPeriod);
            if (blank < handedOver) {
                blank += (handedOver - blank + period - 1) / period * period;
            }
            // A blank still to come means the flush did not wait for it: nothing better is known
            // than the handover.
            if (blank <= counterNow) {
                shown = blank;
            }
        }
        // With composition off the frame went straight to the screen when it was handed over.
        return steadyNow - Ticks(counterNow - shown);
    }

    std::chrono::steady_clock::duration Ticks(std::int64_t ticks) const
    {
        return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(static_cast<double>(ticks) /
                                          static_cast<double>(TicksPerSecond)));
    }

    std::int64_t TicksPerSecond = 1;
    TReportThread Answers; // the last member: it stops before what it uses goes
};

} // namespace

std::unique_ptr<TPresentationClock> TPresentationClock::Create()
{
    return std::make_unique<TDwmClock>();
}
