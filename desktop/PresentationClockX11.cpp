#include "PresentationReports.h"

#include <QGuiApplication>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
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
// notification asked for at once, right after the frame on Qt's own connection, is completed
// once the frame is drawn, and its completion carries the server's own reading of the monotonic
// clock (Xvfb's and any server without a display's vertical blank: the moment it completed;
// with a real display, the last vertical blank, which is not taken).
class TPresentClock : public TPresentationClock
{
public:
    explicit TPresentClock(xcb_connection_t *connection)
        : Connection(connection), Queues(connection)
    {
    }

    void AfterFlush(QWidget &window, TReport report) override
    {
        const auto id = static_cast<xcb_window_t>(window.winId());
        xcb_special_event_t *queue = Queues.For(id);
        const std::uint32_t serial = ++Serial;
        const TSteady::time_point asked = TSteady::now();
        xcb_present_notify_msc(Connection, id, serial, 0, 0, 0);
        xcb_flush(Connection);
        Answers.Add([this, queue, serial, asked] { return Completed(queue, serial, asked); },
                    std::move(report));
    }

    QString Measures() const override
    {
        return QStringLiteral("the X server's Present completion asked for after the frame");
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

    // On the report thread.
    std::optional<TSteady::time_point> Completed(xcb_special_event_t *queue, std::uint32_t serial,
                                                 TSteady::time_point asked)
    {
        for (;;) {
            xcb_generic_event_t *event = xcb_poll_for_special_event(Connection, queue);
            const TSteady::time_point seen = TSteady::now();
            if (!event) {
                if (seen - asked > LongestWait) {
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
                              completion->serial == serial;
            const TSteady::time_point stamped{std::chrono::microseconds(completion->ust)};
            std::free(event);
            if (!ours) {
                continue; // a frame given up on
            }
            // A stamp outside the wait is another clock's, or a vertical blank before the frame.
            return stamped >= asked && stamped <= seen ? stamped : seen;
        }
    }

    xcb_connection_t *Connection;
    std::uint32_t Serial = 0;
    bool Untold = false; // on the report thread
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
