// What the end-to-end tests need from the X server beyond xdotool: raw keycodes (xdotool picks a
// group for every key it sends), the locked XKB group, a selection's text, a window's titles,
// the topmost popup, and the close request a window manager sends.
//
// usage: xprobe group                  the locked group, 0-based
//        xprobe keys KEYCODE...        press and release each key with XTest
//        xprobe chord KEYCODE...       press the keys in turn, holding each, then release them
//        xprobe selection PRIMARY|CLIPBOARD   its text, UTF-8
//        xprobe title WINDOW           _NET_WM_NAME and WM_NAME, a line each
//        xprobe popup                  x y width height of the topmost override-redirect window
//        xprobe close WINDOW           WM_DELETE_WINDOW, as from the window's close box
//        xprobe ontop WINDOW           succeeds when WINDOW shows and nothing lies above it
//        xprobe showdesktop            asks the window manager to hide every window and show
//                                      the desktop, as a desktop's own button does
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

Display *TheDisplay = nullptr;

int Usage()
{
    std::fprintf(
        stderr,
        "usage: xprobe group | keys KEYCODE... | chord KEYCODE... | selection PRIMARY|CLIPBOARD |"
        " title WINDOW | popup | close WINDOW | ontop WINDOW | showdesktop\n");
    return 64;
}

Atom Intern(const char *name)
{
    return XInternAtom(TheDisplay, name, False);
}

Window WindowArgument(const char *text)
{
    return static_cast<Window>(std::strtoul(text, nullptr, 0));
}

// The whole of a property of 8-bit items; empty when there is none.
std::string Property(Window window, Atom property, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(TheDisplay, window, property, 0, 1 << 20, False, type, &actualType,
                           &format, &items, &remaining, &data) != Success ||
        !data) {
        return {};
    }
    std::string text(reinterpret_cast<char *>(data), format == 8 ? items : 0);
    XFree(data);
    return text;
}

int Group()
{
    XkbStateRec state;
    XkbGetState(TheDisplay, XkbUseCoreKbd, &state);
    std::printf("%d\n", state.locked_group);
    return 0;
}

int Keys(int count, char **codes)
{
    for (int i = 0; i < count; ++i) {
        const auto code = static_cast<unsigned>(std::atoi(codes[i]));
        XTestFakeKeyEvent(TheDisplay, code, True, CurrentTime);
        XTestFakeKeyEvent(TheDisplay, code, False, CurrentTime);
        XSync(TheDisplay, False);
    }
    return 0;
}

int Chord(int count, char **codes)
{
    for (int i = 0; i < count; ++i) {
        XTestFakeKeyEvent(TheDisplay, static_cast<unsigned>(std::atoi(codes[i])), True,
                          CurrentTime);
    }
    for (int i = count; i-- > 0;) {
        XTestFakeKeyEvent(TheDisplay, static_cast<unsigned>(std::atoi(codes[i])), False,
                          CurrentTime);
    }
    XSync(TheDisplay, False);
    return 0;
}

int Selection(const char *name)
{
    const Window requestor =
        XCreateSimpleWindow(TheDisplay, DefaultRootWindow(TheDisplay), 0, 0, 1, 1, 0, 0, 0);
    const Atom target = Intern("UTF8_STRING");
    const Atom into = Intern("XPROBE_SELECTION");
    XConvertSelection(TheDisplay, Intern(name), target, into, requestor, CurrentTime);
    XFlush(TheDisplay);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        XEvent event;
        if (XCheckTypedWindowEvent(TheDisplay, requestor, SelectionNotify, &event)) {
            if (event.xselection.property == None) {
                std::fprintf(stderr, "xprobe: %s holds no text\n", name);
                return 1;
            }
            std::fputs(Property(requestor, into, target).c_str(), stdout);
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::fprintf(stderr, "xprobe: no answer from the owner of %s\n", name);
    return 1;
}

int Title(Window window)
{
    std::printf("%s\n%s\n", Property(window, Intern("_NET_WM_NAME"), Intern("UTF8_STRING")).c_str(),
                Property(window, XA_WM_NAME, AnyPropertyType).c_str());
    return 0;
}

// Mapped and drawn on the screen: a window manager's helpers are often mapped off it, or input
// only.
bool Shows(const XWindowAttributes &attributes)
{
    const Screen *screen = DefaultScreenOfDisplay(TheDisplay);
    return attributes.map_state == IsViewable && attributes.c_class == InputOutput &&
           attributes.x < WidthOfScreen(screen) && attributes.x + attributes.width > 0 &&
           attributes.y < HeightOfScreen(screen) && attributes.y + attributes.height > 0;
}

int Popup()
{
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    XQueryTree(TheDisplay, DefaultRootWindow(TheDisplay), &root, &parent, &children, &count);
    // Children come bottom to top.
    for (unsigned i = count; i-- > 0;) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(TheDisplay, children[i], &attributes) && Shows(attributes) &&
            attributes.override_redirect) {
            std::printf("%d %d %d %d\n", attributes.x, attributes.y, attributes.width,
                        attributes.height);
            XFree(children);
            return 0;
        }
    }
    XFree(children);
    std::fprintf(stderr, "xprobe: no popup is showing\n");
    return 1;
}

// The child of the root window that holds window: a window manager's frame, or the window.
Window RootChildOf(Window window)
{
    for (;;) {
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(TheDisplay, window, &root, &parent, &children, &count)) {
            return window;
        }
        XFree(children);
        if (parent == root) {
            return window;
        }
        window = parent;
    }
}

// Only a window that shows over WINDOW's area counts as lying above it.
int OnTop(Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(TheDisplay, window, &attributes) ||
        attributes.map_state != IsViewable) {
        std::fprintf(stderr, "xprobe: 0x%lx does not show\n", window);
        return 1;
    }
    const Window own = RootChildOf(window);
    XGetWindowAttributes(TheDisplay, own, &attributes);
    const int left = attributes.x;
    const int top = attributes.y;
    const int right = left + attributes.width;
    const int bottom = top + attributes.height;
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    XQueryTree(TheDisplay, DefaultRootWindow(TheDisplay), &root, &parent, &children, &count);
    Window front = None;
    for (unsigned i = count; i-- > 0 && front == None;) {
        if (XGetWindowAttributes(TheDisplay, children[i], &attributes) && Shows(attributes) &&
            attributes.x < right && attributes.x + attributes.width > left &&
            attributes.y < bottom && attributes.y + attributes.height > top) {
            front = children[i];
        }
    }
    XFree(children);
    if (front != own) {
        std::fprintf(stderr, "xprobe: 0x%lx lies above 0x%lx\n", front, window);
        return 1;
    }
    return 0;
}

int Close(Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = Intern("WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(Intern("WM_DELETE_WINDOW"));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(TheDisplay, window, False, NoEventMask, &event);
    XSync(TheDisplay, False);
    return 0;
}

int ShowDesktop()
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = DefaultRootWindow(TheDisplay);
    event.xclient.message_type = Intern("_NET_SHOWING_DESKTOP");
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;
    XSendEvent(TheDisplay, DefaultRootWindow(TheDisplay), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(TheDisplay, False);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        return Usage();
    }
    TheDisplay = XOpenDisplay(nullptr);
    if (!TheDisplay) {
        std::fprintf(stderr, "xprobe: no X display\n");
        return 1;
    }
    const std::string command = argv[1];
    if (command == "group") {
        return Group();
    }
    if (command == "keys") {
        return Keys(argc - 2, argv + 2);
    }
    if (command == "chord") {
        return Chord(argc - 2, argv + 2);
    }
    if (command == "selection" && argc == 3) {
        return Selection(argv[2]);
    }
    if (command == "title" && argc == 3) {
        return Title(WindowArgument(argv[2]));
    }
    if (command == "popup") {
        return Popup();
    }
    if (command == "close" && argc == 3) {
        return Close(WindowArgument(argv[2]));
    }
    if (command == "ontop" && argc == 3) {
        return OnTop(WindowArgument(argv[2]));
    }
    if (command == "showdesktop") {
        return ShowDesktop();
    }
    return Usage();
}
