#include "PresentationReports.h"

#include <QGuiApplication>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>
#include <xcb/present.h>
#include <xcb/xcb.h>

namespace {

using TSteady = std::chrono::steady_clock;

// A frame the X server has not told of by then goes without its word.
constexpr auto LongestWait = std::chrono::seconds(1);
// Only the fallback's moment depends on how soon the word is seen: the server stamps it itself.
constexpr auto LookInterval = std::chrono::microseconds(250);

// The X server executes one connection's requests in order, and without a compositor it draws a
// window's pixels on the screen as it executes the request that carries them. A Present
// notification asked for just before the frame, on Qt's own connection, is completed as the
// server reaches the frame, and its completion carries the server's own reading of the monotonic
// clock (Xvfb's and any server without a display's vertical blank: the moment it completed;
// with a real display, the last vertical blank, which is not taken).
class TPresentClock : public TPresentationClock
{
public:
    explicit TPresentClock(xcb_connection_t *connection)
        : Connection(connection), Queues(connection)
    {
    }

    void BeforeFlush(QWidget &window) override
    {
        // Not sent yet: Qt's flush of the frame takes it along, just ahead of the frame's
        // rectangles. Asked after the flush, it waited for the main thread to run again, and a
        // thread preempted there (the server itself takes the processor when the frame wakes
        // it) made the stamp late by as long.
        Pending = Ask(window);
    }

    void AfterFlush(QWidget &window, TReport report) override
    {
        // Without a notification asked before the frame, one asked now follows the frame.
        const TAsked asked = Pending ? *std::exchange(Pending, std::nullopt) : Ask(window);
        // Where Qt painted nothing it flushed nothing either.
        xcb_flush(Connection);
        Answers.Add([this, asked] { return Completed(asked); }, std::move(report));
    }

    QString Measures() const override
    {
        return QStringLiteral("the X server's Present completion asked for with the frame");
    }

private:
    // The completions of one window's notifications, in a queue of their own that Qt's event
    // reader fills and leaves alone.
    class TQueues
    {
    public:
        explicit TQueues(xcb_connection_t *connection) : Connection(connection) {}
        ~TQueues()
        {
            for (const TQueue &queue : Made) {
                xcb_unregister_for_special_event(Connection, queue.Events);
            }
        }
        TQueues(const TQueues &) = delete;
        TQueues &operator=(const TQueues &) = delete;

        // A window made again has a new id to ask on.
        xcb_special_event_t *For(xcb_window_t window)
        {
            if (Made.empty() || Made.back().Window != window) {
                const xcb_present_event_t id = xcb_generate_id(Connection);
                xcb_present_select_input(Connection, id, window,
                                         XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY);
                Made.push_back({window, xcb_register_for_special_xge(Connection, &xcb_present_id,
                                                                     id, nullptr)});
            }
            return Made.back().Events;
        }

    private:
        struct TQueue
        {
            xcb_window_t Window;
            xcb_special_event_t *Events;
        };
        xcb_connection_t *Connection;
        std::vector<TQueue> Made;
    };

    struct TAsked
    {
        xcb_special_event_t *Queue;
        std::uint32_t Serial;
        TSteady::time_point At;
    };

    TAsked Ask(QWidget &window)
    {
        xcb_special_event_t *queue = Queues.For(static_cast<xcb_window_t>(window.winId()));
        const TAsked asked{queue, ++Serial, TSteady::now()};
        xcb_present_notify_msc(Connection, static_cast<xcb_window_t>(window.winId()), asked.Serial,
                               0, 0, 0);
        return asked;
    }

    // On the report thread.
    std::optional<TSteady::time_point> Completed(const TAsked &asked)
    {
        for (;;) {
            xcb_generic_event_t *event = xcb_poll_for_special_event(Connection, asked.Queue);
            const TSteady::time_point seen = TSteady::now();
            if (!event) {
                if (seen - asked.At > LongestWait) {
                    if (!Untold) {
                        Untold = true;
                        qWarning("The X server did not tell when a frame was drawn: response "
                                 "times run from the moment the text is set until it does.");
                    }
                    return {};
                }
                std::this_thread::sleep_for(LookInterval);
                continue;
            }
            const auto *completion = reinterpret_cast<xcb_present_complete_notify_event_t *>(event);
            const bool ours = completion->event_type == XCB_PRESENT_EVENT_COMPLETE_NOTIFY &&
                              completion->serial == asked.Serial;
            const TSteady::time_point stamped{std::chrono::microseconds(completion->ust)};
            std::free(event);
            if (!ours) {
                continue; // a frame given up on
            }
            // A stamp outside the wait is another clock's, or a vertical blank before the frame.
            return stamped >= asked.At && stamped <= seen ? stamped : seen;
        }
    }

    xcb_connection_t *Connection;
    std::uint32_t Serial = 0;
    std::optional<TAsked> Pending; // asked before the frame being painted
    bool Untold = false;           // on the report thread
    TQueues Queues;
    TReportThread Answers; // the last member: it stops before what it uses goes
};

bool HasPresent(xcb_connection_t *connection)
{
    const xcb_query_extension_reply_t *present =
        xcb_get_extension_data(connection, &xcb_present_id);
    if (!present || !present->present) {
        return false;
    }
    xcb_present_query_version_reply_t *version = xcb_present_query_version_reply(
        connection,
        xcb_present_query_version(connection, XCB_PRESENT_MAJOR_VERSION, XCB_PRESENT_MINOR_VERSION),
        nullptr);
    std::free(version);
    return version != nullptr;
}

} // namespace

std::unique_ptr<TPresentationClock> TPresentationClock::Create()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 && x11->connection() && HasPresent(x11->connection())) {
        return std::make_unique<TPresentClock>(x11->connection());
    }
    // A Wayland compositor shows the frame at its next repaint after the commit.
    return std::make_unique<THandoverClock>(
        QStringLiteral("the moment the frame was handed to the window system"));
}
