/*
 * Tests how files and folders are created and replaced on disk: a failed replacement leaves the
 * old file and no leftovers, a new file never takes an existing name, and permissions come out as
 * asked whatever the umask. Failures are provoked with the preloaded write faults, a file size
 * limit, names already taken and competing threads. Expected error codes come from TestPlatform,
 * and tests that need something the platform or the run does not offer are skipped. The last tests
 * check the Russian text for each error code.
 */
#include "AtomicFile.h"
#include "FileProbe.h"
#include "StartGate.h"
#include "SystemError.h"
#include "WriteFaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Hidden and system entries are listed too, so a temporary file left behind under a dotted name
// would show up in the comparison.
QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden, QDir::Name);
}

// Text that differs at every byte from the one before, and holds Cyrillic, which a cut may split.
QByteArray Text(int size, char seed)
{
    QByteArray text;
    while (text.size() < size) {
        text += QByteArray("Ответ ") + QByteArray::number(text.size()) + seed + "\r\n";
    }
    // The loop adds whole pieces, so the text can overshoot and is cut to the exact size. For size
    // 20 the pieces take 15 and 16 bytes, and the cut falls inside the third Cyrillic letter of
    // the second piece.
    return text.left(size);
}

// The process's umask for one test.
class Umask
{
public:
    // The umask belongs to the process, so the destructor restores it even when a failed check
    // returns early. Copying is deleted so that it is restored once.
    explicit Umask(int mask) : Old(TestPlatform::SetUmask(mask)) {}
    ~Umask() { TestPlatform::SetUmask(Old); }
    Umask(const Umask &) = delete;
    Umask &operator=(const Umask &) = delete;

private:
    int Old;
};

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once for every
// row filled in there.
class TestAtomicFile : public QObject
{
    Q_OBJECT

private slots:
    void replace_fullDisk_keepsTheOldFile_data();
    void replace_fullDisk_keepsTheOldFile();
    void replace_fileTooLarge_keepsTheOldFileAndSaysWhyInRussian();
    void replace_shortAndInterruptedWrites_writeEverything();
    void create_refusesAnyExistingName_data();
    void create_refusesAnyExistingName();
    void create_oneOfManyAtOnceGetsTheName();
    void permissions_exactlyAsAsked_data();
    void permissions_exactlyAsAsked();
    void makeFolder_ownerOnlyAndNothingInTheWay();
    void sharedWithGroup_isTheSetGroupIdBit();
    void reason_inRussian_data();
    void reason_inRussian();
};

// Every budget is smaller than its size, so the write must run out of space. With 4999 for 5000
// bytes, the fault library lets 4999 through and refuses the call for the last byte with ENOSPC.
void TestAtomicFile::replace_fullDisk_keepsTheOldFile_data()
{
    QTest::addColumn<long long>("budget");
    QTest::addColumn<int>("size");
    QTest::newRow("nothing fits") << 0LL << 5000;
    QTest::newRow("cut in the middle") << 1000LL << 5000;
    QTest::newRow("one byte short") << 4999LL << 5000;
    QTest::newRow("larger than a buffer") << 20000LL << 70000;
}

void TestAtomicFile::replace_fullDisk_keepsTheOldFile()
{
    QFETCH(long long, budget);
    QFETCH(int, size);
    WriteFaults faults;
    // This has to come before the faults are set, because WriteFaults calls its hook there without
    // checking it for null.
    REQUIRE_WRITE_FAULTS(faults);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("record.csv"));
    const QByteArray good = Text(3000, 'a');
    QCOMPARE(TAtomicFile::Replace(path, good), 0);

    // The faults start only now, after the good file has been written in full.
    faults.FullAfter(dir.path(), budget);
    const int error = TAtomicFile::Replace(path, Text(size, 'b'));
    faults.Stop();

    QCOMPARE(error, TestPlatform::Code(SystemError::TCause::NoSpace));
    QCOMPARE(Contents(path), good);
    QCOMPARE(Entries(dir.path()), QStringList{u"record.csv"_s});
    QCOMPARE(SystemError::Reason(error), QStringLiteral("на диске нет свободного места"));
}

void TestAtomicFile::replace_fileTooLarge_keepsTheOldFileAndSaysWhyInRussian()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("record.csv"));
    const QByteArray good = Text(3000, 'a');
    QCOMPARE(TAtomicFile::Replace(path, good), 0);

    // The limit lies between the two sizes: the 3000 bytes already stored fit in 4096, the 5000 to
    // come do not.
    if (!TestPlatform::LimitFileSize(4096)) {
        QSKIP("no limit on a file's size to be set on this platform");
    }
    const int error = TAtomicFile::Replace(path, Text(5000, 'b'));
    // Lifted before the checks below, since a failing one returns at once and would leave the
    // limit on the tests that follow.
    QVERIFY(TestPlatform::LimitFileSize(-1));

    QCOMPARE(SystemError::Reason(error),
             QStringLiteral("файл больше, чем допускают диск или ограничения системы"));
    QCOMPARE(Contents(path), good);
    QCOMPARE(Entries(dir.path()), QStringList{u"record.csv"_s});
}

void TestAtomicFile::replace_shortAndInterruptedWrites_writeEverything()
{
    WriteFaults faults;
    REQUIRE_WRITE_FAULTS(faults);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("record.csv"));
    const QByteArray text = Text(10000, 'c');
    // At 7 bytes a call, 10000 bytes take at least 1429 successful writes, and each of them comes
    // after a call that failed with EINTR. The writer must therefore both retry and go on from
    // where a short write stopped.
    faults.ShortAndInterrupted(dir.path(), 7);
    const int error = TAtomicFile::Replace(path, text);
    faults.Stop();
    QCOMPARE(error, 0);
    QCOMPARE(Contents(path), text);
    QCOMPARE(Entries(dir.path()), QStringList{u"record.csv"_s});
}

void TestAtomicFile::create_refusesAnyExistingName_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("file") << QStringLiteral("file");
    QTest::newRow("folder") << QStringLiteral("folder");
    QTest::newRow("link to a file") << QStringLiteral("link");
    QTest::newRow("dangling link") << QStringLiteral("dangling");
}

void TestAtomicFile::create_refusesAnyExistingName()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("taken.csv"));
    const QString target = dir.filePath(QStringLiteral("target"));
    if (kind == QLatin1String("file")) {
        QCOMPARE(TAtomicFile::Create(path, "old"), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    } else {
        if (kind == QLatin1String("link")) {
            QCOMPARE(TAtomicFile::Create(target, "victim"), 0);
        }
        // For the dangling case the target was not created, so the link points at nothing.
        QVERIFY(QFile::link(target, path));
    }

    const int error = TAtomicFile::Create(path, "new");
    QVERIFY2(TAtomicFile::NameTaken(error), qPrintable(SystemError::Reason(error)));
    if (kind == QLatin1String("file")) {
        QCOMPARE(Contents(path), QByteArray("old"));
    }
    if (kind == QLatin1String("link")) {
        QCOMPARE(Contents(target), QByteArray("victim"));
    }
    // An open that followed the link would have created the target, so its absence shows that the
    // link itself counted as the taken name.
    if (kind == QLatin1String("dangling")) {
        QVERIFY(!QFileInfo::exists(target));
    }
}

void TestAtomicFile::create_oneOfManyAtOnceGetsTheName()
{
    constexpr int Writers = 8;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("same.csv"));
    // Each thread stores into its own element and the results are read only after the joins, so
    // the vector needs no lock.
    std::vector<int> errors(Writers, -1);
    TStartGate start(Writers);
    std::vector<std::thread> writers;
    for (int i = 0; i < Writers; ++i) {
        writers.emplace_back([&, i] {
            // The gate holds every thread until all eight have arrived, which makes their calls to
            // Create() overlap as far as possible.
            start.ArriveAndWait();
            errors[static_cast<std::size_t>(i)] = TAtomicFile::Create(path, QByteArray::number(i));
        });
    }
    for (std::thread &writer : writers) {
        writer.join();
    }
    int winner = -1;
    for (int i = 0; i < Writers; ++i) {
        const int error = errors[static_cast<std::size_t>(i)];
        if (error == 0) {
            // Fails on a second success, because winner is then no longer -1.
            QCOMPARE(winner, -1);
            winner = i;
        } else {
            QVERIFY(TAtomicFile::NameTaken(error));
        }
    }
    QVERIFY(winner >= 0);
    // Each thread writes its own number, so the contents show that the file belongs to the thread
    // that was told it succeeded.
    QCOMPARE(Contents(path), QByteArray::number(winner));
}

void TestAtomicFile::permissions_exactlyAsAsked_data()
{
    QTest::addColumn<TAtomicFile::TAccess>("access");
    QTest::addColumn<int>("mode");
    QTest::newRow("owner only") << TAtomicFile::TAccess::OwnerOnly << 0600;
    QTest::newRow("group readable") << TAtomicFile::TAccess::GroupReadable << 0640;
}

void TestAtomicFile::permissions_exactlyAsAsked()
{
    REQUIRE_POSIX_FILES();
    QFETCH(TAtomicFile::TAccess, access);
    QFETCH(int, mode);
    // Neither a strict nor a lax umask changes what the record gets.
    for (const int mask : {077, 0}) {
        const Umask umask(mask);
        QTemporaryDir dir;
        const QString made = dir.filePath(QStringLiteral("made"));
        const QString replaced = dir.filePath(QStringLiteral("replaced"));
        QCOMPARE(TAtomicFile::Create(made, "x", access), 0);
        QCOMPARE(TAtomicFile::Replace(replaced, "x", access), 0);
        QCOMPARE(int(Mode(made)), mode);
        QCOMPARE(int(Mode(replaced)), mode);
    }
}

void TestAtomicFile::makeFolder_ownerOnlyAndNothingInTheWay()
{
    // With no umask, the 0700 checked below can come only from the mode MakeFolder() asks for.
    const Umask umask(0);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("a/b/results"));
    QCOMPARE(TAtomicFile::MakeFolder(folder), 0);
    QCOMPARE(TAtomicFile::MakeFolder(folder + QLatin1Char('/')), 0);
    QCOMPARE(TAtomicFile::Create(dir.filePath(QStringLiteral("file")), "x"), 0);
    const int notAFolder = TestPlatform::Code(SystemError::TCause::NotAFolder);
    QCOMPARE(TAtomicFile::MakeFolder(dir.filePath(QStringLiteral("file"))), notAFolder);
    QCOMPARE(TAtomicFile::MakeFolder(dir.filePath(QStringLiteral("file/below"))), notAFolder);

    // The checks above hold on every platform; those on mode bits follow the skip so that the
    // others still run on Windows.
    REQUIRE_POSIX_FILES();
    QCOMPARE(int(Mode(folder)), 0700);

    // A folder that exists is left as it is.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                              QFileDevice::ExeGroup));
    QCOMPARE(TAtomicFile::MakeFolder(folder), 0);
    QCOMPARE(int(Mode(folder)), 0750);
}

void TestAtomicFile::sharedWithGroup_isTheSetGroupIdBit()
{
    REQUIRE_POSIX_FILES();
    QTemporaryDir dir;
    QVERIFY(TestPlatform::SetMode(dir.path(), 0750));
    QVERIFY(!TAtomicFile::SharedWithGroup(dir.path()));
    // Only the set-group-ID bit differs from the 0750 above, so it alone changes the answer. A
    // missing folder counts as not shared.
    QVERIFY(TestPlatform::SetMode(dir.path(), 02750));
    QVERIFY(TAtomicFile::SharedWithGroup(dir.path()));
    QVERIFY(!TAtomicFile::SharedWithGroup(dir.filePath(QStringLiteral("missing"))));
}

void TestAtomicFile::reason_inRussian_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    using SystemError::TCause;
    QTest::newRow("full") << TestPlatform::Code(TCause::NoSpace)
                          << QStringLiteral("на диске нет свободного места");
    QTest::newRow("quota") << TestPlatform::Code(TCause::Quota)
                           << QStringLiteral("исчерпана дисковая квота пользователя");
    QTest::newRow("denied") << TestPlatform::Code(TCause::Denied)
                            << QStringLiteral("нет прав на запись в эту папку или в этот файл");
    // The system has two codes for a denial, and both must give the same text.
    QTest::newRow("not permitted")
        << TestPlatform::NotPermitted()
        << QStringLiteral("нет прав на запись в эту папку или в этот файл");
    QTest::newRow("read-only") << TestPlatform::Code(TCause::ReadOnly)
                               << QStringLiteral("диск или папка доступны только для чтения");
    // A code without a text of its own falls back to a message that carries its number.
    QTest::newRow("unknown") << 4242 << QStringLiteral("системная ошибка № 4242");
}

void TestAtomicFile::reason_inRussian()
{
    QFETCH(int, error);
    QFETCH(QString, reason);
    QCOMPARE(SystemError::Reason(error), reason);
}

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
