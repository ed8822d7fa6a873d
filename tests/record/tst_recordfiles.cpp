/*
 * Checks which paths are named as records for given files and folders, and how reading refuses
 * what cannot be a record. Each data row builds its own temporary tree, so rows do not depend on
 * one another. Listing and reading are tested apart: the first may name a pipe, the second must
 * refuse it without waiting.
 */
#include "RecordFiles.h"
#include "RecordFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

using RecordFiles::TKind;

// Makes the enum known to Qt's meta-type system, through which QTest keeps the values of a data
// column.
Q_DECLARE_METATYPE(TKind)

class TestRecordFiles : public QObject
{
    Q_OBJECT

private slots:
    void named_listsEachRecordOnce_data();
    void named_listsEachRecordOnce();
    void names_ofAFolderThatIsNotThere_areNone();
    void read_refusesWhatIsNoRecordFileWithTheReason_data();
    void read_refusesWhatIsNoRecordFileWithTheReason();
};

// Paths are relative to the tree the test body builds. The expected list is compared in order, and
// an empty error means the call must succeed.
void TestRecordFiles::named_listsEachRecordOnce_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<TKind>("kind");
    QTest::addColumn<bool>("recursive");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("special");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("error");

    const QStringList r{u"r"_s};
    // A record's stem holds no dot: its scores beside it, and any dotted name, are no records.
    QTest::newRow("a folder: its records, by name")
        << r << TKind::Any << false << false << false
        << QStringList{u"r/a.csv"_s, u"r/b.csv.partial"_s, u"r/c.csv"_s} << QString();
    QTest::newRow("finished only") << r << TKind::Finished << false << false << false
                                   << QStringList{u"r/a.csv"_s, u"r/c.csv"_s} << QString();
    QTest::newRow("unfinished only") << r << TKind::Unfinished << false << false << false
                                     << QStringList{u"r/b.csv.partial"_s} << QString();
    // r/linked is a link to a folder elsewhere, r/sub/up one back to r, r/sub/again one to
    // r/linked: each real folder is walked once, and the walk ends.
    QTest::newRow("recursive: the subfolders' too, linked ones once")
        << r << TKind::Any << true << false << false
        << QStringList{u"r/a.csv"_s, u"r/b.csv.partial"_s, u"r/c.csv"_s, u"r/linked/g.csv"_s,
                       u"r/sub/d.csv"_s}
        << QString();
    // The hidden folder comes first because the dot sorts before the letters.
    QTest::newRow("recursive with hidden: a hidden folder's too")
        << r << TKind::Any << true << true << false
        << QStringList{u"r/.old/f.csv"_s, u"r/a.csv"_s,        u"r/b.csv.partial"_s,
                       u"r/c.csv"_s,      u"r/linked/g.csv"_s, u"r/sub/d.csv"_s}
        << QString();
    QTest::newRow("special: a pipe of a record's name, for its reader to refuse")
        << r << TKind::Any << false << false << true
        << QStringList{u"r/a.csv"_s, u"r/b.csv.partial"_s, u"r/c.csv"_s, u"r/pipe.csv"_s}
        << QString();
    // Arguments keep their order. The two odd names, which a folder walk leaves out, are taken as
    // given; r then adds its three records, and the last argument, r/a.csv, adds nothing as r has
    // already brought it.
    QTest::newRow("a file as given, whatever its name, and once")
        << QStringList{u"r/copy.xlsx"_s, u"r/a.scores.csv"_s, u"r"_s, u"r/a.csv"_s} << TKind::Any
        << false << false << false
        << QStringList{u"r/copy.xlsx"_s, u"r/a.scores.csv"_s, u"r/a.csv"_s, u"r/b.csv.partial"_s,
                       u"r/c.csv"_s}
        << QString();
    // One bad path fails the whole call, although r holds records. The empty list is not compared
    // in that case.
    QTest::newRow("a path that names nothing")
        << QStringList{u"r"_s, u"missing"_s} << TKind::Any << false << false << false
        << QStringList{} << QStringLiteral("нет такого файла или папки: missing");
}

void TestRecordFiles::named_listsEachRecordOnce()
{
    QFETCH(QStringList, arguments);
    QFETCH(TKind, kind);
    QFETCH(bool, recursive);
    QFETCH(bool, hidden);
    QFETCH(bool, special);
    QFETCH(QStringList, files);
    QFETCH(QString, error);

    const QTemporaryDir folder;
    // The arguments and the names below are relative, so the process must stand in the new folder
    // before anything is made.
    QVERIFY(QDir::setCurrent(folder.path()));
    QVERIFY(QDir().mkpath(QStringLiteral("r/sub")));
    QVERIFY(QDir().mkpath(QStringLiteral("r/.old")));
    // Records mixed with names that must be left out: another ending, or a dot in the stem. All
    // are empty, so a.csv shows that an empty file still counts as a record by its name.
    for (const char *name :
         {"r/c.csv", "r/a.csv", "r/b.csv.partial", "r/copy.xlsx", "r/a.csv.x1.tmp", "r/sub/d.csv",
          "r/a.scores.csv", "r/b.scores.csv", "r/e.v2.csv", "r/a.csv.moved", "r/.old/f.csv"}) {
        QFile file(QString::fromLatin1(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Nobody ever writes to this pipe, so opening it for reading in the usual way would block.
    // Naming it must therefore not involve waiting for its contents.
    QCOMPARE(mkfifo("r/pipe.csv", 0600), 0);
    QVERIFY(QDir().mkpath(QStringLiteral("elsewhere")));
    QFile linked(QStringLiteral("elsewhere/g.csv"));
    QVERIFY(linked.open(QIODevice::WriteOnly));
    // A link's relative target is resolved from the folder that holds the link: from r,
    // ../elsewhere is the folder beside r.
    QVERIFY(QFile::link(QStringLiteral("../elsewhere"), QStringLiteral("r/linked")));
    // From r/sub, .. is r itself, so a walk that follows links without remembering where it has
    // been would go round for ever.
    QVERIFY(QFile::link(QStringLiteral(".."), QStringLiteral("r/sub/up")));
    // A second way to the folder behind r/linked. Its g.csv is expected once, under r/linked.
    QVERIFY(QFile::link(QStringLiteral("../linked"), QStringLiteral("r/sub/again")));
    // The export's own tables and a scores file, under names a record could have.
    const std::pair<const char *, QByteArray> outputs[] = {
        {"r/study.csv", "examination_id,subject_code,subject_name,sex\r\n"},
        {"r/long.csv", "\xEF\xBB\xBF"
                       "examination_id,subject_code,statement\r\n"},
        {"r/scores.csv", "row_type,id,name,raw_score,keyed_statements\r\n"},
    };
    // No row expects these three. One header follows a UTF-8 byte order mark, so comparing from
    // the first byte would miss it. Its literal is split because the e of examination_id is a hex
    // digit and would be read as part of the escape before it. Each file is closed at the end of
    // its round, so the header is on disk before the listing.
    for (const auto &[name, header] : outputs) {
        QFile output(QString::fromLatin1(name));
        QVERIFY(output.open(QIODevice::WriteOnly));
        QCOMPARE(output.write(header), header.size());
    }

    const TOutcome<QStringList> named = RecordFiles::Named(
        arguments, {.Kind = kind, .Recursive = recursive, .Hidden = hidden, .Special = special});
    QCOMPARE(named.Ok(), error.isEmpty());
    if (named) {
        QCOMPARE(*named, files);
    } else {
        QCOMPARE(named.Failure().Message, error);
        // The failure carries the path as it was given, not made absolute.
        QCOMPARE(named.Failure().Path, QStringLiteral("missing"));
    }
}

// A missing folder and an empty path both give an empty list, which a caller cannot tell from a
// folder without records.
void TestRecordFiles::names_ofAFolderThatIsNotThere_areNone()
{
    const QTemporaryDir folder;
    QCOMPARE(RecordFiles::Names(folder.filePath(QStringLiteral("gone"))), QStringList());
    QCOMPARE(RecordFiles::Names(QString()), QStringList());
}

// The reason is only a part of the expected message. An empty one marks the single row whose file
// must be read in full.
void TestRecordFiles::read_refusesWhatIsNoRecordFileWithTheReason_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    QTest::newRow("a pipe, never waited on")
        << QStringLiteral("pipe.csv") << QStringLiteral("не обычный файл");
    QTest::newRow("nothing of that name")
        << QStringLiteral("gone.csv") << QStringLiteral("не найден");
    QTest::newRow("a folder") << QStringLiteral("folder.csv") << QStringLiteral("папка");
    QTest::newRow("larger than a record can be")
        << QStringLiteral("large.csv")
        << QStringLiteral("файл больше 16 МБ: это не запись обследования");
    QTest::newRow("a record") << QStringLiteral("record.csv") << QString();
}

// Every row builds all the files and then picks one by name, so the name alone decides the
// outcome.
void TestRecordFiles::read_refusesWhatIsNoRecordFileWithTheReason()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);

    const QTemporaryDir folder;
    // mkfifo takes bytes, so the path is first put into the file system's encoding.
    QCOMPARE(
        mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("pipe.csv"))).constData(), 0600),
        0);
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("folder.csv")));
    QFile large(folder.filePath(QStringLiteral("large.csv")));
    // The smallest size that must be refused: one byte over the limit. Resizing sets the length
    // without the test having to write that much.
    QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(ResultsCsv::MaxRecordBytes + 1));
    large.close();
    // Three statements are answered, the count read back below.
    const QByteArray text = ResultsCsv::Text(RecordAfter(3), TestProvenance());
    QFile record(folder.filePath(QStringLiteral("record.csv")));
    QVERIFY(record.open(QIODevice::WriteOnly) && record.write(text) == text.size());
    // Closing flushes the buffered text; before that a reader could find the file short or empty.
    record.close();

    const QString path = folder.filePath(name);
    // Both ways of reading run on every row, so for the pipe each must return without waiting on
    // it, or the test would hang.
    const TOutcome<QByteArray> bytes = RecordFiles::Bytes(path);
    const ResultsCsv::TRecord read = RecordFiles::Read(path);
    if (reason.isEmpty()) {
        QVERIFY(bytes.Ok());
        QCOMPARE(*bytes, text);
        QVERIFY2(read.Faults.empty(), qPrintable(Failures::Described(read.Faults)));
        QCOMPARE(read.Model.StatementsAnswered(), 3);
        return;
    }
    QVERIFY(!bytes.Ok());
    QVERIFY2(bytes.Failure().Message.contains(reason), qPrintable(bytes.Failure().Message));
    QCOMPARE(bytes.Failure().Path, path);
    // The record read holds that one failure, for the file as a whole, and nothing of a record.
    QCOMPARE(read.Faults.size(), std::size_t{1});
    QCOMPARE(read.Faults[0].Message, bytes.Failure().Message);
    QCOMPARE(read.Faults[0].Line, 0);
    QCOMPARE(read.Model.StatementsAnswered(), 0);
}

QTEST_GUILESS_MAIN(TestRecordFiles)
#include "tst_recordfiles.moc"
