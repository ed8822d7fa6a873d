#include "PresentationReports.h"

#include <QGuiApplication>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// Without a compositor the X server draws a window's pixels on the screen as it executes the
// request that carries them, and it executes one connection's requests in order: its answer to
// a request sent right after the frame comes once the frame is drawn. Qt's own connection, so
// that the request follows the frame.
class TRoundTripClock : public TPresentationClock
{
public:
    explicit TRoundTripClock(xcb_connection_t *connection)
        : Connection(connection), Answers([this](std::int64_t sequence) { return Answer(sequence); })
    {
    }

    void AfterFlush(QWidget & /*window*/, TReport report) override
    {
        const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(Connection);
        xcb_flush(Connection);
        Answers.Add(cookie.sequence, std::move(report));
    }

    QString Measures() const override
    {
        return QStringLiteral("the X server's answer to a request sent after the frame");
    }

private:
    std::optional<std::chrono::steady_clock::time_point> Answer(std::int64_t sequence)
    {
        xcb_get_input_focus_reply_t *reply = xcb_get_input_focus_reply(
            Connection, xcb_get_input_focus_cookie_t{static_cast<unsigned>(sequence)}, nullptr);
        const auto at = std::chrono::steady_clock::now();
        if (!reply) {
            return {}; // the connection is gone
        }
        std::free(reply);
        return at;
    }

    xcb_connection_t *Connection;
    TReportThread Answers;
};

} // namespace

std::unique_ptr<TPresentationClock> TPresentationClock::Create()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 && x11->connection()) {
        return std::make_unique<TRoundTripClock>(x11->connection());
    }
    // A Wayland compositor shows the frame at its next repaint after the commit.
    return std::make_unique<THandoverClock>(
        QStringLiteral("the moment the frame was handed to the window system"));
}
