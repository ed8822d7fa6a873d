/*
 * Checks how a lock file is named after the display in use and which folder is fit to hold it.
 * NormalX11Display brings the spellings of one display to one form, and LockName builds the file
 * name from the Wayland and X11 names. Unfit gives a reason to reject a folder, or nothing when it
 * will do, and Folder must return one that Unfit accepts. The last two tests change environment
 * variables of the whole process, so their order matters.
 */
#include "InstancePlace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

class TestInstancePlace : public QObject
{
    Q_OBJECT

private slots:
    void x11Display_data();
    void x11Display();
    void lockName_data();
    void lockName();
    void folder_unfitWhereOthersMayWrite_data();
    void folder_unfitWhereOthersMayWrite();
    void folder_withoutASessionFolder_oneOfTheUsersOwn();
    void folder_sessionFolderOpenToOthers_notTaken();
};

void TestInstancePlace::x11Display_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("display");
    // The first six rows are spellings of one local display; all must give :140, or copies started
    // with different spellings would use different lock names.
    QTest::newRow("display alone") << ":140"_ba << u":140"_s;
    QTest::newRow("with its screen") << ":140.0"_ba << u":140"_s;
    QTest::newRow("another screen of it") << ":140.1"_ba << u":140"_s;
    QTest::newRow("local sockets by name") << "unix:140.0"_ba << u":140"_s;
    QTest::newRow("the socket's path") << "/tmp/.X11-unix/X140"_ba << u":140"_s;
    QTest::newRow("leading zero") << ":0140"_ba << u":140"_s;
    // The host is lowered in case and kept, and just the screen is cut off: Station-7:0.0 becomes
    // station-7:0.
    QTest::newRow("a host keeps its name") << "Station-7:0.0"_ba << u"station-7:0"_s;
    QTest::newRow("a forwarded display is not the local one")
        << "localhost:10.0"_ba << u"localhost:10"_s;
    QTest::newRow("not a display name: as it is") << "nonsense"_ba << u"nonsense"_s;
    QTest::newRow("no number: as it is") << ":x"_ba << u":x"_s;
}

void TestInstancePlace::x11Display()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, display);
    QCOMPARE(InstancePlace::NormalX11Display(name), display);
}

void TestInstancePlace::lockName_data()
{
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("x11");
    QTest::addColumn<QString>("name");
    QTest::newRow("X11") << ""_ba
                         << ":140.0"_ba << u"tirvane.:140.lock"_s;
    // Both displays go into the name, Wayland first, with a comma between them.
    QTest::newRow("Wayland with XWayland") << "wayland-1"_ba
                                           << ":2"_ba << u"tirvane.wayland-1,:2.lock"_s;
    QTest::newRow("Wayland by the socket's path in the runtime folder")
        << "/run/user/1000/wayland-0"_ba
        << ""_ba << u"tirvane.wayland-0.lock"_s;
    // Outside the runtime folder the whole path counts, with each slash turned into an underscore,
    // so /srv/kiosk/wayland-0 cannot be confused with wayland-0 of the session.
    QTest::newRow("a socket elsewhere: no folder in the file name")
        << "/srv/kiosk/wayland-0"_ba
        << ""_ba << u"tirvane._srv_kiosk_wayland-0.lock"_s;
    QTest::newRow("no display") << ""_ba
                                << ""_ba << u"tirvane.none.lock"_s;
}

void TestInstancePlace::lockName()
{
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, x11);
    QFETCH(QString, name);
    QCOMPARE(InstancePlace::LockName(wayland, x11, u"/run/user/1000/"_s), name);
}

void TestInstancePlace::folder_unfitWhereOthersMayWrite_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("fit");
    QTest::newRow("the user's alone") << u"0700"_s << true;
    QTest::newRow("others may read") << u"0755"_s << true;
    QTest::newRow("the group may write") << u"0770"_s << false;
    QTest::newRow("anyone may write") << u"0777"_s << false;
    // The sticky bit limits who may delete or rename entries, but others can still create files
    // there, so it does not make the folder fit.
    QTest::newRow("sticky and open to all, as /tmp") << u"1777"_s << false;
    // The target is a folder of the user's own, so the refusal is for the link itself.
    QTest::newRow("a link to a folder of the user's") << u"link"_s << false;
    QTest::newRow("a file") << u"file"_s << false;
    QTest::newRow("missing") << u"missing"_s << false;
    QTest::newRow("another user's") << u"other"_s << false;
}

void TestInstancePlace::folder_unfitWhereOthersMayWrite()
{
    QFETCH(QString, kind);
    QFETCH(bool, fit);
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString path = base.filePath(u"place"_s);
    const QByteArray native = QFile::encodeName(path);
    if (kind == u"link") {
        QVERIFY(QDir(base.path()).mkdir(u"real"_s));
        QVERIFY(QFile::link(base.filePath(u"real"_s), path));
    } else if (kind == u"file") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (kind == u"other") {
        // Only a privileged process can give a folder away, so without root this row is skipped
        // and not failed.
        if (geteuid() != 0) {
            QSKIP("giving a folder to another user needs root");
        }
        QVERIFY(mkdir(native.constData(), 0700) == 0);
        // The mode stays 0700, which leaves the owner as the one reason to refuse.
        QVERIFY(chown(native.constData(), 65534, 65534) == 0);
    } else if (kind != u"missing") {
        QVERIFY(mkdir(native.constData(), 0700) == 0);
        // The mode is set by chmod because the umask would take bits from the one given to mkdir.
        // The row's text is read as octal, so "0770" gives the group write permission.
        QVERIFY(chmod(native.constData(), kind.toUInt(nullptr, 8)) == 0);
    }
    const std::optional<TFailure> why = InstancePlace::Unfit(path);
    // An empty result means fit. Once this comparison has passed for an unfit row, the reason is
    // known to be there and may be dereferenced below.
    QCOMPARE(!why, fit);
    if (!fit) {
        QVERIFY2(why->Message.contains(path), qPrintable(why->Message));
        QCOMPARE(why->Path, path);
    }
}

void TestInstancePlace::folder_withoutASessionFolder_oneOfTheUsersOwn()
{
    qunsetenv("XDG_RUNTIME_DIR");
    const TOutcome<QString> folder = InstancePlace::Folder();
    // The failure is asked for its message only when there is one.
    QVERIFY2(folder, qPrintable(folder ? QString() : folder.Failure().Message));
    QVERIFY2(!InstancePlace::Unfit(*folder), qPrintable(*folder));
    // The same for every copy, whatever its environment says of temporary files.
    qputenv("TMPDIR", QFile::encodeName(QDir::currentPath()));
    QCOMPARE(*InstancePlace::Folder(), *folder);
}

void TestInstancePlace::folder_sessionFolderOpenToOthers_notTaken()
{
    QTemporaryDir open;
    QVERIFY(open.isValid());
    // QTemporaryDir makes its folder for the user alone, so it has to be opened to others by hand.
    QVERIFY(chmod(QFile::encodeName(open.path()).constData(), 0777) == 0);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(open.path()));
    const TOutcome<QString> folder = InstancePlace::Folder();
    QVERIFY(folder);
    QVERIFY(*folder != open.path());
    QVERIFY2(!InstancePlace::Unfit(*folder), qPrintable(*folder));
}

QTEST_GUILESS_MAIN(TestInstancePlace)
#include "tst_instanceplace.moc"
