// The desktop off X11 (here offscreen, as on Wayland): the measures do nothing, the sound
// player's module makes a player and brings the sounds, the menu entries go into the context menu.
#include "Desktop.h"
#include "SoundPlayer.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFile>
#include <QLibrary>
#include <QTest>
#include <QWidget>
#include <QtEndian>
#include <array>
#include <cstdint>
#include <memory>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

// Takes the context-menu request after the desktop has seen it, so that no menu opens.
class TMenuRequests : public QObject
{
public:
    int Seen = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        Seen += event->type() == QEvent::ContextMenu ? 1 : 0;
        return event->type() == QEvent::ContextMenu;
    }
};

// The slice the calling thread asked the scheduler for, in nanoseconds: sched_runtime, the fourth
// 64-bit word of the kernel's sched_attr. 0 where the kernel keeps none for ordinary threads.
std::uint64_t AskedSlice()
{
    std::array<std::uint64_t, 6> attributes{};
    if (syscall(SYS_sched_getattr, 0, attributes.data(), sizeof attributes, 0) != 0) {
        return 0;
    }
    return attributes[3];
}

} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void measures_doNothingWithoutX11();
    void promptWakeups_askedForTheThreadAndThoseItStarts();
    void menuEntries_inTheContextMenuWhileTheyApply();
    void sounds_arePlainPcmThatQtDecodes_data();
    void sounds_arePlainPcmThatQtDecodes();
};

// The module as built; with it come the sounds. Never unloaded.
void TestDesktop::initTestCase()
{
    QLibrary module(QStringLiteral(TIRVANE_SOUND_MODULE_FILE));
    const auto make =
        reinterpret_cast<TMakeSoundPlayer *>(module.resolve(TIRVANE_SOUND_PLAYER_ENTRY));
    QVERIFY2(make, qPrintable(module.errorString()));
    const std::unique_ptr<TSoundPlayer> player(make());
    player->Play(QStringLiteral("ID_START"));
    player->Play(QStringLiteral("no such sound"));
}

void TestDesktop::measures_doNothingWithoutX11()
{
    QVERIFY(QGuiApplication::platformName() != QLatin1String("xcb"));
    const auto desktop = TDesktop::Create();
    QWidget window;
    desktop->HideTaskbar(window);
    window.setWindowState(Qt::WindowMaximized);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowState(), Qt::WindowMaximized);

    QCursor::setPos(100, 100);
    desktop->MovePointer(0, 0);
    QCOMPARE(QCursor::pos(), QPoint(100, 100));

    desktop->HoldKeyboard(window);
    window.setWindowState(Qt::WindowMinimized);
    QTest::qWait(300);
    QCOMPARE(window.windowState(), Qt::WindowMinimized);
    desktop->ReleaseKeyboard(window);

    desktop->ActivateKeyboardLayout(QStringLiteral("00000419"));
    desktop->PlaySound(QStringLiteral("ID_START"));
    desktop->PlaySound(QStringLiteral("no such sound"));
    desktop->ShowTaskbar(window);
}

// Qt starts its threads (the X event reader among them) with the application object, after the
// request: they must have it too. A nice value the user started the program with stays.
void TestDesktop::promptWakeups_askedForTheThreadAndThoseItStarts()
{
    std::uint64_t slice = 0;
    int nice = 0;
    std::uint64_t inStartedThread = 0;
    bool reniced = false;
    std::thread([&] {
        reniced = setpriority(PRIO_PROCESS, 0, 5) == 0;
        TDesktop::AskForPromptWakeups();
        slice = AskedSlice();
        nice = getpriority(PRIO_PROCESS, 0);
        std::thread([&] { inStartedThread = AskedSlice(); }).join();
    }).join();
    QVERIFY(reniced);
    QCOMPARE(nice, 5);
    if (slice == 0) {
        QSKIP("this kernel keeps no slice for ordinary threads");
    }
    QCOMPARE(slice, std::uint64_t{1'000'000});
    QCOMPARE(inStartedThread, slice);
}

void TestDesktop::menuEntries_inTheContextMenuWhileTheyApply()
{
    const auto desktop = TDesktop::Create();
    QWidget window;
    // Filters run last installed first: this one after the desktop's.
    TMenuRequests requests;
    window.installEventFilter(&requests);
    bool resumable = true;
    unsigned chosen = 0;
    desktop->AddMenuEntries(
        window,
        {{1025, QStringLiteral("О программе"), [] { return true; }, [&chosen] { chosen = 1025; }},
         {1026, QStringLiteral("Продолжить обследование…"), [&resumable] { return resumable; },
          [&chosen] { chosen = 1026; }}});
    QCOMPARE(window.contextMenuPolicy(), Qt::ActionsContextMenu);
    const QList<QAction *> actions = window.actions();
    QCOMPARE(actions.size(), 3);
    QVERIFY(actions[0]->isSeparator());
    QCOMPARE(actions[1]->text(), QStringLiteral("О программе"));

    for (const bool shown : {true, false}) {
        resumable = shown;
        QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
        QCoreApplication::sendEvent(&window, &request);
        QVERIFY(actions[1]->isVisible());
        QCOMPARE(actions[2]->isVisible(), shown);
    }
    QCOMPARE(requests.Seen, 2);
    actions[2]->trigger();
    QCOMPARE(chosen, 1026u);
    actions[1]->trigger();
    QCOMPARE(chosen, 1025u);
}

void TestDesktop::sounds_arePlainPcmThatQtDecodes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("seconds");

    QTest::newRow("start") << "ID_START" << 2.0;
    QTest::newRow("finish") << "ID_FINISH" << 1.9;
}

// QSoundEffect decodes only plain PCM (format tag 1); anything else is silently never heard.
void TestDesktop::sounds_arePlainPcmThatQtDecodes()
{
    QFETCH(QString, name);
    QFETCH(double, seconds);

    QFile file(QStringLiteral(":/sounds/%1.wav").arg(name));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QByteArray wav = file.readAll();
    QVERIFY(wav.size() > 44);
    QCOMPARE(wav.first(4), QByteArray("RIFF"));
    QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(wav.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
    QCOMPARE(u16(20), quint16(1)); // PCM
    QCOMPARE(u16(22), quint16(1)); // mono
    QCOMPARE(u32(24), quint32(22050));
    QCOMPARE(wav.mid(36, 4), QByteArray("data"));
    const double duration = double(u32(40)) / u32(28); // data bytes / bytes per second
    QVERIFY2(qAbs(duration - seconds) < 0.1, qPrintable(QString::number(duration)));
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
