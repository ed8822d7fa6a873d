// The desktop measures on a real X server (Xvfb, no window manager), read back from the server.
#include "Desktop.h"

#include <QCursor>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <X11/XKBlib.h>

namespace {

Display *XDisplay()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
}

unsigned LockedGroup()
{
    XkbStateRec state;
    XkbGetState(XDisplay(), XkbUseCoreKbd, &state);
    return state.locked_group;
}

void LockGroup(unsigned group)
{
    XkbLockGroup(XDisplay(), XkbUseCoreKbd, group);
    XSync(XDisplay(), False);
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
    XGetGeometry(XDisplay(), id, &root, &x, &y, &width, &height, &border, &depth);
    Window child = 0;
    XTranslateCoordinates(XDisplay(), id, root, 0, 0, &x, &y, &child);
    return {x, y, static_cast<int>(width), static_cast<int>(height)};
}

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

private:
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
    QTest::newRow("ru with a variant") << "de,ru"
                                       << ",phonetic"
                                       << "00000419" << 0u << 1u;
    QTest::newRow("us fourth") << "fr,de,ru,us"
                               << ""
                               << "00000409" << 0u << 3u;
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

    QCOMPARE(QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), layouts,
                                                             QStringLiteral("-variant"), variants}),
             0);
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
    QTRY_COMPARE(ServerGeometry(window), screen);

    // Asked to leave full screen while the measure holds, it stays.
    window.setWindowState(Qt::WindowNoState);
    QVERIFY(window.windowState().testFlag(Qt::WindowFullScreen));
    QTest::qWait(100);
    QCOMPARE(ServerGeometry(window), screen);

    Desktop->ShowTaskbar(window);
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
    QTRY_COMPARE(ServerPointer(), from);
    Desktop->MovePointer(static_cast<quint16>(to.x()), static_cast<quint16>(to.y()));
    QTRY_COMPARE(ServerPointer(), to);
}

QTEST_MAIN(TestDesktopX11)
#include "tst_desktop_x11.moc"
