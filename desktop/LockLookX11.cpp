#include "LockLookX11.h"

#include <QRect>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

namespace {

// How often the lock looks whether it still holds: a grab lost or the window covered is mended
// within this time.
constexpr auto LockCheckInterval = std::chrono::milliseconds(100);

template <typename T> using TReply = std::unique_ptr<T, decltype(&std::free)>;

// The server's answer, or none when the request failed (a window gone meanwhile). The error is
// dropped here: left to the event queue of a connection that reads no events, it would pile up.
template <typename T, typename Cookie>
TReply<T> Answer(xcb_connection_t *connection,
                 T *(*reply)(xcb_connection_t *, Cookie, xcb_generic_error_t **), Cookie cookie)
{
    xcb_generic_error_t *error = nullptr;
    T *answer = reply(connection, cookie, &error);
    std::free(error);
    return TReply<T>(answer, &std::free);
}

// The child of the root window that holds `window`: the window manager's frame, or the window
// itself where there is no window manager.
xcb_window_t RootChildOf(xcb_connection_t *connection, xcb_window_t window)
{
    for (;;) {
        const auto tree =
            Answer(connection, xcb_query_tree_reply, xcb_query_tree(connection, window));
        if (!tree || tree->parent == tree->root || tree->parent == XCB_NONE) {
            return window;
        }
        window = tree->parent;
    }
}

// True when what shows in front of `window` is the program's own (`own`: its visible top-level
// windows): windows that cannot be seen (input only, or off its area, as a window manager's
// helpers are) do not count.
bool OwnWindowOnTop(xcb_connection_t *connection, xcb_window_t root, xcb_window_t window,
                    const std::vector<xcb_window_t> &own)
{
    std::set<xcb_window_t> frames;
    for (const xcb_window_t topLevel : own) {
        frames.insert(RootChildOf(connection, topLevel));
    }
    const auto frame = Answer(connection, xcb_get_geometry_reply,
                              xcb_get_geometry(connection, RootChildOf(connection, window)));
    const auto tree = Answer(connection, xcb_query_tree_reply, xcb_query_tree(connection, root));
    if (!frame || !tree) {
        return true;
    }
    const QRect area(frame->x, frame->y, frame->width, frame->height);
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const auto count = static_cast<std::size_t>(xcb_query_tree_children_length(tree.get()));
    // All asked at once, so the look waits for the server once, however many windows there are.
    std::vector<xcb_get_window_attributes_cookie_t> attributes;
    std::vector<xcb_get_geometry_cookie_t> geometries;
    for (std::size_t i = 0; i < count; ++i) {
        attributes.push_back(xcb_get_window_attributes(connection, children[i]));
        geometries.push_back(xcb_get_geometry(connection, children[i]));
    }
    // Bottom to top: the last that shows over the area is in front. Every answer is taken.
    bool onTop = true;
    for (std::size_t i = 0; i < count; ++i) {
        const auto shows = Answer(connection, xcb_get_window_attributes_reply, attributes[i]);
        const auto place = Answer(connection, xcb_get_geometry_reply, geometries[i]);
        if (shows && place && shows->map_state == XCB_MAP_STATE_VIEWABLE &&
            shows->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT &&
            area.intersects(QRect(place->x, place->y, place->width, place->height))) {
            onTop = frames.count(children[i]) > 0;
        }
    }
    return onTop;
}

xcb_atom_t Atom(xcb_connection_t *connection, const char *name)
{
    const auto atom =
        Answer(connection, xcb_intern_atom_reply,
               xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name));
    return atom ? atom->atom : XCB_NONE;
}

// The desktop property of the root window, 0 where there is none (no window manager).
bool CardinalSet(xcb_connection_t *connection, xcb_window_t root, xcb_atom_t property)
{
    if (property == XCB_NONE) {
        return false;
    }
    const auto value =
        Answer(connection, xcb_get_property_reply,
               xcb_get_property(connection, 0, root, property, XCB_ATOM_CARDINAL, 0, 1));
    return value && xcb_get_property_value_length(value.get()) == 4 &&
           *static_cast<const std::uint32_t *>(xcb_get_property_value(value.get())) != 0;
}

bool Viewable(xcb_connection_t *connection, xcb_window_t window)
{
    const auto attributes = Answer(connection, xcb_get_window_attributes_reply,
                                   xcb_get_window_attributes(connection, window));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

} // namespace

TLockLook::TLockLook(const char *displayName, xcb_window_t root, xcb_window_t window,
                     QObject *receiver, std::function<void(TFound)> found)
    : Connection(xcb_connect(displayName, nullptr)), Root(root), Watched(window),
      Receiver(receiver), Found(std::move(found)), Thread([this] { Run(); })
{
}

TLockLook::~TLockLook()
{
    {
        const std::lock_guard lock(Mutex);
        Stopping = true;
    }
    Wake.notify_one();
    Thread.join();
    xcb_disconnect(Connection);
}

void TLockLook::SetOwn(std::vector<xcb_window_t> own)
{
    const std::lock_guard lock(Mutex);
    Own = std::move(own);
}

void TLockLook::Run()
{
    if (!xcb_connection_has_error(Connection)) {
        ShowingDesktopAtom = Atom(Connection, "_NET_SHOWING_DESKTOP");
    }
    std::unique_lock lock(Mutex);
    while (!Wake.wait_for(lock, LockCheckInterval, [this] { return Stopping; })) {
        const std::vector<xcb_window_t> own = Own;
        lock.unlock();
        const TFound found = Look(own);
        QMetaObject::invokeMethod(
            Receiver, [found, report = Found] { report(found); }, Qt::QueuedConnection);
        lock.lock();
    }
}

TLockLook::TFound TLockLook::Look(const std::vector<xcb_window_t> &own)
{
    if (xcb_connection_has_error(Connection)) {
        return {};
    }
    // Events the server sends every client (a changed keymap) are never wanted here.
    while (xcb_generic_event_t *event = xcb_poll_for_event(Connection)) {
        std::free(event);
    }
    return {Viewable(Connection, Watched), OwnWindowOnTop(Connection, Root, Watched, own),
            CardinalSet(Connection, Root, ShowingDesktopAtom)};
}
