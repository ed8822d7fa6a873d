// Preloaded into the program by bench_fidelity --trace FILE: notes, on the monotonic clock, when
// the program hands each part of a frame to the X server, when it asks for the Present
// notification and flushes, what the server's completion says and when it is seen, and when each
// key press is taken off the connection with the server's time on it. The
// harness sets these beside its own readings to tell which side an outlier of the onset bias
// comes from. Nothing of it is in the program itself.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <xcb/present.h>
#include <xcb/xcb.h>

namespace {

long long Now()
{
    timespec at{};
    clock_gettime(CLOCK_MONOTONIC, &at);
    return static_cast<long long>(at.tv_sec) * 1000000000LL + at.tv_nsec;
}

int Log()
{
    static const int fd = [] {
        const char *path = std::getenv("TIRVANE_ONSET_TRACE");
        return path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
    }();
    return fd;
}

// One line a call: a single write, so that lines from two threads never mix.
template <typename... TArgs> void Note(const char *format, TArgs... args)
{
    if (Log() < 0) {
        return;
    }
    char line[160];
    const int length = std::snprintf(line, sizeof line, format, args...);
    if (length > 0) {
        (void)!write(Log(), line, static_cast<std::size_t>(length));
    }
}

// libxcb-shm's, declared here: only its arguments are looked at.
using xcb_shm_seg_t = uint32_t;

// From the library itself: Qt's platform plugin, which brings libxcb-shm, is loaded on its own.
template <typename TFunction> TFunction Next(const char *library, const char *name)
{
    void *handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    void *function = handle ? dlsym(handle, name) : nullptr;
    if (!function) {
        Note("missing %s\n", name);
        std::abort();
    }
    return reinterpret_cast<TFunction>(function);
}

} // namespace

extern "C" {

xcb_void_cookie_t xcb_shm_put_image(xcb_connection_t *c, xcb_drawable_t drawable, xcb_gcontext_t gc,
                                    uint16_t total_width, uint16_t total_height, uint16_t src_x,
                                    uint16_t src_y, uint16_t src_width, uint16_t src_height,
                                    int16_t dst_x, int16_t dst_y, uint8_t depth, uint8_t format,
                                    uint8_t send_event, xcb_shm_seg_t shmseg, uint32_t offset);

xcb_void_cookie_t xcb_shm_put_image(xcb_connection_t *c, xcb_drawable_t drawable, xcb_gcontext_t gc,
                                    uint16_t total_width, uint16_t total_height, uint16_t src_x,
                                    uint16_t src_y, uint16_t src_width, uint16_t src_height,
                                    int16_t dst_x, int16_t dst_y, uint8_t depth, uint8_t format,
                                    uint8_t send_event, xcb_shm_seg_t shmseg, uint32_t offset)
{
    static const auto next =
        Next<decltype(&xcb_shm_put_image)>("libxcb-shm.so.0", "xcb_shm_put_image");
    Note("put %lld %d %d %d %d\n", Now(), dst_x, dst_y, src_width, src_height);
    return next(c, drawable, gc, total_width, total_height, src_x, src_y, src_width, src_height,
                dst_x, dst_y, depth, format, send_event, shmseg, offset);
}

xcb_void_cookie_t xcb_put_image(xcb_connection_t *c, uint8_t format, xcb_drawable_t drawable,
                                xcb_gcontext_t gc, uint16_t width, uint16_t height, int16_t dst_x,
                                int16_t dst_y, uint8_t left_pad, uint8_t depth, uint32_t data_len,
                                const uint8_t *data)
{
    static const auto next = Next<decltype(&xcb_put_image)>("libxcb.so.1", "xcb_put_image");
    Note("put %lld %d %d %d %d\n", Now(), dst_x, dst_y, width, height);
    return next(c, format, drawable, gc, width, height, dst_x, dst_y, left_pad, depth, data_len,
                data);
}

xcb_void_cookie_t xcb_copy_area(xcb_connection_t *c, xcb_drawable_t src, xcb_drawable_t dst,
                                xcb_gcontext_t gc, int16_t src_x, int16_t src_y, int16_t dst_x,
                                int16_t dst_y, uint16_t width, uint16_t height)
{
    static const auto next = Next<decltype(&xcb_copy_area)>("libxcb.so.1", "xcb_copy_area");
    Note("copy %lld %d %d %d %d\n", Now(), dst_x, dst_y, width, height);
    return next(c, src, dst, gc, src_x, src_y, dst_x, dst_y, width, height);
}

int xcb_flush(xcb_connection_t *c)
{
    static const auto next = Next<decltype(&xcb_flush)>("libxcb.so.1", "xcb_flush");
    const long long before = Now();
    const int flushed = next(c);
    Note("flush %lld %lld\n", before, Now());
    return flushed;
}

xcb_void_cookie_t xcb_present_notify_msc(xcb_connection_t *c, xcb_window_t window, uint32_t serial,
                                         uint64_t target_msc, uint64_t divisor, uint64_t remainder)
{
    static const auto next =
        Next<decltype(&xcb_present_notify_msc)>("libxcb-present.so.0", "xcb_present_notify_msc");
    Note("notify %lld %u\n", Now(), serial);
    return next(c, window, serial, target_msc, divisor, remainder);
}

// Qt's event reader takes the keys off the connection through these.
static xcb_generic_event_t *NoteKey(xcb_generic_event_t *event)
{
    if (event && (event->response_type & 0x7f) == XCB_KEY_PRESS) {
        const auto *key = reinterpret_cast<xcb_key_press_event_t *>(event);
        Note("key %lld %u %u\n", Now(), key->time, key->detail);
    }
    return event;
}

xcb_generic_event_t *xcb_wait_for_event(xcb_connection_t *c)
{
    static const auto next =
        Next<decltype(&xcb_wait_for_event)>("libxcb.so.1", "xcb_wait_for_event");
    return NoteKey(next(c));
}

xcb_generic_event_t *xcb_poll_for_event(xcb_connection_t *c)
{
    static const auto next =
        Next<decltype(&xcb_poll_for_event)>("libxcb.so.1", "xcb_poll_for_event");
    return NoteKey(next(c));
}

xcb_generic_event_t *xcb_poll_for_queued_event(xcb_connection_t *c)
{
    static const auto next =
        Next<decltype(&xcb_poll_for_queued_event)>("libxcb.so.1", "xcb_poll_for_queued_event");
    return NoteKey(next(c));
}

xcb_generic_event_t *xcb_poll_for_special_event(xcb_connection_t *c, xcb_special_event_t *se)
{
    static const auto next =
        Next<decltype(&xcb_poll_for_special_event)>("libxcb.so.1", "xcb_poll_for_special_event");
    xcb_generic_event_t *event = next(c, se);
    if (event) {
        const auto *completion = reinterpret_cast<xcb_present_complete_notify_event_t *>(event);
        Note("complete %lld %u %llu\n", Now(), completion->serial,
             static_cast<unsigned long long>(completion->ust));
    }
    return event;
}
}
