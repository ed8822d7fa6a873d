// The desktop measures on a real X server (Xvfb, no window manager), read back from the server.
#include "Desktop.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// Qt's own connection to the server. Requests sent through it count as this program's, unlike
// those of TOtherClient. It exists under the xcb platform, which initTestCase checks before the
// tests run.
Display *XDisplay()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
}

// Groups count from 0, in the order the layouts were given. The call waits for the server's reply,
// so it sees the requests sent earlier on this connection.
unsigned LockedGroup()
{
    XkbStateRec state;
    XkbGetState(XDisplay(), XkbUseCoreKbd, &state);
    return state.locked_group;
}

void LockGroup(unsigned group)
{
    XkbLockGroup(XDisplay(), XkbUseCoreKbd, group);
    // Without this the request could stay in the client's buffer.
    XSync(XDisplay(), False);
    // A failure here returns from this helper alone; the test is marked failed but its function
    // runs on.
    QCOMPARE(LockedGroup(), group);
}

// Where the server has the window, relative to the root window.
QRect ServerGeometry(const QWidget &window)
{
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    const auto id = static_cast<Window>(window.winId());
    // The position returned here is relative to the parent window; the call is needed for the size
    // and the root, and x and y are overwritten below.
    XGetGeometry(XDisplay(), id, &root, &x, &y, &width, &height, &border, &depth);
    Window child = 0;
    // Maps the window's own corner (0, 0) to root coordinates, which stays right even when the
    // window is not a direct child of the root.
    XTranslateCoordinates(XDisplay(), id, root, 0, 0, &x, &y, &child);
    return {x, y, static_cast<int>(width), static_cast<int>(height)};
}

// Asks the server and not QCursor, so that the answer does not rest on what Qt believes.
QPoint ServerPointer()
{
    Window root = 0;
    Window child = 0;
    int x = 0;
    int y = 0;
    int winX = 0;
    int winY = 0;
    unsigned mask = 0;
    XQueryPointer(XDisplay(), DefaultRootWindow(XDisplay()), &root, &child, &x, &y, &winX, &winY,
                  &mask);
    return {x, y};
}

// Another program on the same X server, with a connection of its own.
class TOtherClient
{
public:
    // A null name means the display in DISPLAY. The separate connection matters because the server
    // refuses a keyboard grab only when another client holds one.
    TOtherClient() : Connection(XOpenDisplay(nullptr)) {}
    ~TOtherClient()
    {
        if (Cover) {
            XDestroyWindow(Connection, Cover);
        }
        // Closing the connection also destroys the windows this client still has, such as a cover
        // replaced by a later one.
        XCloseDisplay(Connection);
    }
    TOtherClient(const TOtherClient &) = delete;
    TOtherClient &operator=(const TOtherClient &) = delete;

    // True when this client could take the keyboard, as a window manager's shortcut would.
    bool KeyboardFree()
    {
        const int result = XGrabKeyboard(Connection, DefaultRootWindow(Connection), False,
                                         GrabModeAsync, GrabModeAsync, CurrentTime);
        // The probe gives the keyboard up at once, or it would itself block the desktop's next
        // attempt. When the grab was refused, this call changes nothing.
        XUngrabKeyboard(Connection, CurrentTime);
        // Requests on two connections have no fixed order between them, so the server must have
        // handled the release before the test goes on.
        XSync(Connection, False);
        return result == GrabSuccess;
    }

    // A key pressed and released, as from the keyboard.
    void Press(unsigned keycode)
    {
        // The server treats these events as real keyboard input, so they go where an active grab
        // or the focus sends them.
        XTestFakeKeyEvent(Connection, keycode, True, CurrentTime);
        XTestFakeKeyEvent(Connection, keycode, False, CurrentTime);
        XSync(Connection, False);
    }

    // A window of this client over the whole screen.
    void CoverScreen()
    {
        Cover = XCreateSimpleWindow(Connection, DefaultRootWindow(Connection), 0, 0, 1280, 1024, 0,
                                    0, 0);
        // With no window manager to step in, the server puts the window on top straight away.
        XMapRaised(Connection, Cover);
        XSync(Connection, False);
    }

    // Hides a window without Qt being asked, so the program learns of it only through the server's
    // events.
    void Unmap(const QWidget &window)
    {
        XUnmapWindow(Connection, static_cast<Window>(window.winId()));
        XSync(Connection, False);
    }

    // The topmost window that shows.
    Window Top()
    {
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned count = 0;
        // The children come in stacking order, bottom first, hence the search from the end.
        // Without a window manager top-level windows are direct children of the root, so the
        // result can be compared with a widget's winId.
        XQueryTree(Connection, DefaultRootWindow(Connection), &root, &parent, &children, &count);
        Window top = 0;
        // The index is lowered before the body runs: with three children it looks at 2, 1 and 0,
        // and with none the loop does not start. The first viewable window ends it.
        for (unsigned i = count; i-- > 0 && !top;) {
            XWindowAttributes attributes;
            XGetWindowAttributes(Connection, children[i], &attributes);
            if (attributes.map_state == IsViewable) {
                top = children[i];
            }
        }
        XFree(children);
        return top;
    }

    // Viewable means mapped along with its ancestors. A window wholly covered by another still
    // counts, so being in front needs Top.
    bool Viewable(const QWidget &window)
    {
        XWindowAttributes attributes;
        XGetWindowAttributes(Connection, static_cast<Window>(window.winId()), &attributes);
        return attributes.map_state == IsViewable;
    }

private:
    Display *Connection;
    Window Cover = 0;
};

} // namespace

class TestDesktopX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keyboardLayout_locksTheGroupOfItsName_data();
    void keyboardLayout_locksTheGroupOfItsName();
    void fullScreen_coversTheScreenAndIsHeldUntilClose();
    void pointer_goesWhereAsked_data();
    void pointer_goesWhereAsked();
    void keyboard_heldUntilReleased();
    void keyboard_takenAgainWhenLost();
    void keyboard_keptWhileABoxOfItsOwnShows_data();
    void keyboard_keptWhileABoxOfItsOwnShows();
    void heldWindow_comesBackOnTop();

private:
    // Made once and shared by the test functions, so each one that holds the keyboard or the full
    // screen ends that hold before its window goes.
    std::unique_ptr<TDesktop> Desktop;
};

void TestDesktopX11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    Desktop = TDesktop::Create();
}

void TestDesktopX11::keyboardLayout_locksTheGroupOfItsName_data()
{
    QTest::addColumn<QString>("layouts");
    QTest::addColumn<QString>("variants");
    QTest::addColumn<QString>("layoutId");
    QTest::addColumn<unsigned>("before");
    QTest::addColumn<unsigned>("after");

    // The expected group is the layout's place in the list. The starting group differs from it, so
    // that doing nothing would fail the row.
    QTest::newRow("us first") << "us,ru"
                              << ""
                              << "00000409" << 1u << 0u;
    QTest::newRow("ru second") << "us,ru"
                               << ""
                               << "00000419" << 0u << 1u;
    QTest::newRow("us second") << "ru,us"
                               << ""
                               << "00000409" << 0u << 1u;
    QTest::newRow("ru first") << "ru,us"
                              << ""
                              << "00000419" << 1u << 0u;
    // Variants match layouts by position: the empty first entry leaves de plain and gives phonetic
    // to ru.
    QTest::newRow("ru with a variant") << "de,ru"
                                       << ",phonetic"
                                       << "00000419" << 0u << 1u;
    // XKB allows four groups, so 3 is the highest index.
    QTest::newRow("us fourth") << "fr,de,ru,us"
                               << ""
                               << "00000409" << 0u << 3u;
    // Starting from group 1 also reveals a wrong fall back to group 0.
    QTest::newRow("no us: unchanged") << "de,ru"
                                      << ""
                                      << "00000409" << 1u << 1u;
    QTest::newRow("no ru: unchanged") << "us,de"
                                      << ""
                                      << "00000419" << 1u << 1u;
    QTest::newRow("unknown layout: unchanged") << "us,ru"
                                               << ""
                                               << "00000407" << 1u << 1u;
}

void TestDesktopX11::keyboardLayout_locksTheGroupOfItsName()
{
    QFETCH(QString, layouts);
    QFETCH(QString, variants);
    QFETCH(QString, layoutId);
    QFETCH(unsigned, before);
    QFETCH(unsigned, after);

    // Waits for the program to end; a negative result, when it could not be started, fails the
    // comparison as well.
    QCOMPARE(QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), layouts,
                                                             QStringLiteral("-variant"), variants}),
             0);
    // Comes after the layouts are set, since the starting group must exist in the new keymap.
    LockGroup(before);
    Desktop->ActivateKeyboardLayout(layoutId);
    QCOMPARE(LockedGroup(), after);
}

void TestDesktopX11::fullScreen_coversTheScreenAndIsHeldUntilClose()
{
    QWidget window;
    window.resize(400, 300);
    // In the order of the main window: the measure at creation, maximized just after.
    Desktop->HideTaskbar(window);
    window.setWindowState(Qt::WindowMaximized);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect screen = window.screen()->geometry();
    QVERIFY(window.windowState().testFlag(Qt::WindowFullScreen));
    // Qt's state changes before the server has dealt with the resize, so the geometry is polled.
    QTRY_COMPARE(ServerGeometry(window), screen);

    // Asked to leave full screen while the measure holds, it stays.
    window.setWindowState(Qt::WindowNoState);
    QVERIFY(window.windowState().testFlag(Qt::WindowFullScreen));
    // Leaves time for a late resize to show; polling would succeed at once on the old geometry.
    QTest::qWait(100);
    QCOMPARE(ServerGeometry(window), screen);

    Desktop->ShowTaskbar(window);
    // The same request that was overruled above must work once the measure has ended.
    window.setWindowState(Qt::WindowNoState);
    window.setGeometry(10, 10, 300, 200);
    QVERIFY(!window.windowState().testFlag(Qt::WindowFullScreen));
    QTRY_COMPARE(ServerGeometry(window), QRect(10, 10, 300, 200));
}

void TestDesktopX11::pointer_goesWhereAsked_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");

    QTest::newRow("top-left corner") << QPoint(640, 512) << QPoint(0, 0);
    QTest::newRow("elsewhere") << QPoint(0, 0) << QPoint(17, 1000);
}

void TestDesktopX11::pointer_goesWhereAsked()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);

    QCursor::setPos(from);
    // The start has to be confirmed first, or a pointer already at the target would pass without
    // being moved.
    QTRY_COMPARE(ServerPointer(), from);
    Desktop->MovePointer(static_cast<quint16>(to.x()), static_cast<quint16>(to.y()));
    QTRY_COMPARE(ServerPointer(), to);
}

// A full-screen window as the main window has it, shown.
#define SHOW_FULL_SCREEN(window)                                                                   \
    Desktop->HideTaskbar(window);                                                                  \
    (window).show();                                                                               \
    QVERIFY(QTest::qWaitForWindowExposed(&(window)))

void TestDesktopX11::keyboard_heldUntilReleased()
{
    QWidget window;
    // A macro and not a function, so that a failed check inside it ends this test.
    SHOW_FULL_SCREEN(window);
    TOtherClient other;
    // Shows that nobody holds the keyboard beforehand; without this the refusals below would prove
    // nothing.
    QVERIFY(other.KeyboardFree());

    Desktop->HoldKeyboard(window);
    QVERIFY(!other.KeyboardFree());
    QTest::qWait(300);
    QVERIFY(!other.KeyboardFree());

    Desktop->ReleaseKeyboard(window);
    QVERIFY(other.KeyboardFree());
    // Released for good: no later look takes it again.
    QTest::qWait(300);
    QVERIFY(other.KeyboardFree());
    Desktop->ShowTaskbar(window);
}

void TestDesktopX11::keyboard_takenAgainWhenLost()
{
    QWidget window;
    SHOW_FULL_SCREEN(window);
    TOtherClient other;
    Desktop->HoldKeyboard(window);
    QVERIFY(!other.KeyboardFree());

    // As when a popup of the program's own closes and ends its grab.
    XUngrabKeyboard(XDisplay(), CurrentTime);
    // Sent on Qt's connection, since a client can end only its own grab.
    XSync(XDisplay(), False);
    // Polling runs the event loop, which lets the desktop act between the probes.
    QTRY_VERIFY(!other.KeyboardFree());
    Desktop->ReleaseKeyboard(window);
    Desktop->ShowTaskbar(window);
}

void TestDesktopX11::keyboard_keptWhileABoxOfItsOwnShows_data()
{
    QTest::addColumn<bool>("modal");
    QTest::newRow("a modal box, as the close box") << true;
    QTest::newRow("a box beside the window, as the About box") << false;
}

void TestDesktopX11::keyboard_keptWhileABoxOfItsOwnShows()
{
    QFETCH(bool, modal);
    QWidget window;
    SHOW_FULL_SCREEN(window);
    TOtherClient other;
    Desktop->HoldKeyboard(window);
    QVERIFY(!other.KeyboardFree());

    QMessageBox box(QMessageBox::Critical, QStringLiteral("Tirvane"), QStringLiteral("Сбой"),
                    QMessageBox::Ok, &window);
    // Both kinds must work: an application-modal box blocks input to the held window, while the
    // other leaves it usable.
    box.setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.activateWindow();
    // Held all the while, the box in front of the held window.
    for (int look = 0; look < 5; ++look) {
        QTest::qWait(100);
        QVERIFY(!other.KeyboardFree());
    }
    QVERIFY(box.isVisible());
    // The held window must not raise itself over its own box, which would leave the user unable to
    // reach the button.
    QCOMPARE(other.Top(), static_cast<Window>(box.winId()));
    // The keys reach the box: Enter presses its button.
    other.Press(XKeysymToKeycode(XDisplay(), XK_Return));
    QTRY_VERIFY(!box.isVisible());
    // Taken back by the window as the box goes, before any regular look.
    QVERIFY(!other.KeyboardFree());
    Desktop->ReleaseKeyboard(window);
    QVERIFY(other.KeyboardFree());
    Desktop->ShowTaskbar(window);
}

void TestDesktopX11::heldWindow_comesBackOnTop()
{
    QWidget window;
    SHOW_FULL_SCREEN(window);
    TOtherClient other;
    Desktop->HoldKeyboard(window);
    const auto id = static_cast<Window>(window.winId());
    QTRY_COMPARE(other.Top(), id);

    other.CoverScreen();
    // The cover stays mapped, so the held window has to rise above it.
    QTRY_COMPARE(other.Top(), id);

    other.Unmap(window);
    QTRY_VERIFY(other.Viewable(window));
    QTRY_COMPARE(other.Top(), id);
    // X ends a keyboard grab when its window stops being viewable, so this also checks that the
    // keyboard is held after the unmapping.
    QVERIFY(!other.KeyboardFree());

    // Released, it no longer fights to stay in front.
    Desktop->ReleaseKeyboard(window);
    other.CoverScreen();
    // A fixed wait, because polling would pass before the window had any time to come back.
    QTest::qWait(300);
    QVERIFY(other.Top() != id);
    Desktop->ShowTaskbar(window);
}

QTEST_MAIN(TestDesktopX11)
#include "tst_desktop_x11.moc"
