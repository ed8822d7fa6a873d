/*
 * Checks what becomes of an examination that was interrupted and left on disk as a `.csv.partial`
 * file: it is resumed, refused with a reason, listed as unfinished, or tidied up at the next
 * start. The tests set up files in a temporary folder, mostly through `Interrupted`, then act
 * through `TResultsFile` and compare bytes, file names and messages. A resumption runs in a fixed
 * order: `Continued` fills the model from the partial, `Begun` opens the record for going on,
 * `Advance` and `Wait` store each answer, and `Finish` turns the partial into the finished record.
 * A refusal comes back from `Continued` as a non-empty text, success as an empty one.
 */
#include "FileProbe.h"
#include "RecordFixture.h"
#include "RecordName.h"
#include "ResultsCsv.h"
#include "ResultsFile.h"
#include "ResultsFileSteps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestResuming : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs the slots by name: the one ending in `_data` fills a table, and its partner
    // runs once for each row, so both must be renamed together.
    void continue_keepsTheRowsReadAndEndsAsTheFinishedRecord_data();
    void continue_keepsTheRowsReadAndEndsAsTheFinishedRecord();
    void continue_refused_data();
    void continue_refused();
    void unfinished_listsEveryPartialFileWithWhatItHolds();
    void noRegularFile_refusedWithoutWaitingInResumeAndTheList_data();
    void noRegularFile_refusedWithoutWaitingInResumeAndTheList();
    void heldRecord_refusedToASecondProgramAndNotOffered();
    void partialLeftBehind_notOfferedOnceItWentOnElsewhere();
    void oneExamination_neverResumedTwice_data();
    void oneExamination_neverResumedTwice();
    void resumedInAFolderGoneUnusable_toldAtF1ThenGoesOnInTheFallback();
    void nextStart_writesMissingCopiesAndRemovesStaleTemporaries();
    void nextStart_takesNoCopyForARecord_data();
    void nextStart_takesNoCopyForARecord();
    void continue_removesItsOwnStrayTemporariesOnly();
    void nextStart_writesTheNoteAMovedRecordLacks();
};

// The number of answers given before the break. 1 is the least that can be resumed, 200 lies well
// inside, and 433 leaves a single statement, so that row goes straight to `Finish` without one
// `Advance`.
void TestResuming::continue_keepsTheRowsReadAndEndsAsTheFinishedRecord_data()
{
    QTest::addColumn<int>("left");
    QTest::newRow("one") << 1;
    QTest::newRow("200") << 200;
    QTest::newRow("433") << 433;
}

// The resumed run must extend the old file, never rewrite it: the bytes read at the start have to
// stay a prefix after each answer and in the finished record.
void TestResuming::continue_keepsTheRowsReadAndEndsAsTheFinishedRecord()
{
    QFETCH(int, left);
    QTemporaryDir dir;
    const QString partial = Interrupted(dir.filePath(QStringLiteral("station")), left);
    const QByteArray interrupted = Contents(partial);
    // An empty array is a prefix of anything, so without this check a failed setup would let the
    // `startsWith` comparisons below pass.
    QVERIFY(!interrupted.isEmpty());

    // Another results folder: the record goes on where it is.
    TResultsFile results(dir.filePath(QStringLiteral("elsewhere")), TestProvenance(), QString());
    TExamModel m;
    std::string error;
    QCOMPARE(Continued(results, partial, m), QString());
    QCOMPARE(m.StatementsAnswered(), left);
    QCOMPARE(m.SubjectCode, std::string("A-17"));
    QCOMPARE(results.Path(), partial);
    // Its folder is the results folder from here on, for the list of unfinished records too.
    QCOMPARE(results.ResultsFolder(), dir.filePath(QStringLiteral("station")));
    QVERIFY(Begun(results, m, error));
    // Beginning again adds nothing by itself; the file grows with the first new answer.
    QCOMPARE(Contents(partial), interrupted);

    // The last value is the offset from UTC in minutes: 180 comes out as `+03:00` in the row
    // checked below.
    const TLocalDateTime resumed{{2026, 12, 23}, {7, 0, 0, 0}, 180};
    const TExamModel later = RecordAfter(Resource::StatementCount);
    // `n` is the statement's number, counted from 1. `Responses` is indexed by that number,
    // `ShownAt` and `ResumedAt` from 0, hence `n - 1`. With 200 answers left the loop runs from
    // 201 to 434.
    for (int n = left + 1; n <= Resource::StatementCount; ++n) {
        m.Responses[n] = later.Responses[n];
        m.ShownAt[static_cast<std::size_t>(n - 1)] = later.ShownAt[static_cast<std::size_t>(n - 1)];
        m.ResumedAt[static_cast<std::size_t>(n - 1)] = resumed;
        m.CurrentStatement = n + 1;
        // The last answer is not passed to `Advance`; `Finish` stores it together with the end of
        // the record.
        if (n < Resource::StatementCount) {
            results.Advance(m);
            // The file may be read once the pending write is done, so `Wait` comes before both the
            // state and the bytes are looked at.
            results.Wait();
            QVERIFY(results.UpToDate());
            QVERIFY(Contents(partial).startsWith(interrupted));
        }
    }
    results.Finish(m);
    results.Wait();
    QVERIFY(results.UpToDate());
    QCOMPARE(results.Close(), std::string());
    // The finished name is the partial's without `.partial`, and it lies where the partial lay,
    // not in the folder `results` was made with.
    const QString final = QDir(dir.filePath(QStringLiteral("station")))
                              .filePath(QStringLiteral("20261222-090507_A-17.csv"));
    QCOMPARE(results.Path(), final);
    QVERIFY(!QFileInfo::exists(partial));
    const QByteArray finished = Contents(final);
    QVERIFY(finished.startsWith(interrupted));
    // One header line and one row for each statement, 435 line ends in all: no answer was written
    // twice at the seam.
    QCOMPARE(finished.count("\r\n"), Resource::StatementCount + 1);
    // Row 0 is the header, so statement n is `rows[n]` and the first one answered after the break
    // is `rows[left + 1]`; for 200 that is `rows[201]`.
    const QStringList rows = Rows(final);
    // The resumption, then nothing read aloud and no repeat.
    QCOMPARE(rows[left + 1].endsWith(QStringLiteral(",2026-12-23T07:00:00+03:00,,0")), true);
    // The folder given to the constructor has to stay unused, with neither the record nor a copy
    // in it.
    QVERIFY(QDir(dir.filePath(QStringLiteral("elsewhere"))).isEmpty());
}

// `name` and `bytes` are the file to resume, where empty bytes mean that it is not created.
// `finished` names a second file put beside it, or is empty for none. `message` is the part of the
// refusal that must appear, not the whole of it.
void TestResuming::continue_refused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("finished");
    QTest::addColumn<QString>("message");
    const QByteArray five = ResultsCsv::Text(RecordAfter(5), TestProvenance());
    QTest::newRow("a finished record's name")
        << QStringLiteral("20261222-090507_A-17.csv") << five << QString()
        << QStringLiteral("это не файл незаконченного обследования: имя такого файла "
                          "кончается на «.csv.partial»");
    // The partial itself is sound here; the refusal comes from the file beside it that has the
    // same name without `.partial`.
    QTest::newRow("finished record beside it")
        << QStringLiteral("20261222-090507_A-17.csv.partial") << five
        << QStringLiteral("20261222-090507_A-17.csv")
        << QStringLiteral("законченная запись этого обследования уже есть");
    QTest::newRow("broken") << QStringLiteral("20261222-090507_A-17.csv.partial")
                            << QByteArray(five).replace(",3,", ",4,") << QString()
                            << QStringLiteral("Строка 4: пропущено утверждение 3");
    QTest::newRow("nothing left yet")
        << QStringLiteral("20261222-090507_A-17.csv.partial")
        << ResultsCsv::Text(RecordAfter(0), TestProvenance()) << QString()
        << QStringLiteral("Строка 2: ответов в записи ещё нет");
    QTest::newRow("already finished")
        << QStringLiteral("20261222-090507_A-17.csv.partial")
        << ResultsCsv::Text(RecordAfter(434), TestProvenance()) << QString()
        << QStringLiteral("Строка 435: обследование уже закончено: ответы даны на все 434 "
                          "утверждения");
    // Both the name and the checksum of the statements differ from those the running program uses.
    // The message must name the source the record was made with, so that the program can be
    // started again with it.
    TProvenance other = TestProvenance();
    other.StatementsSource = QStringLiteral("licensed-2024.txt");
    other.StatementsSha256 = QString(64, QLatin1Char('b'));
    QTest::newRow("other statements")
        << QStringLiteral("20261222-090507_A-17.csv.partial")
        << ResultsCsv::Text(RecordAfter(5), other) << QString()
        << QStringLiteral("нужны утверждения из файла «licensed-2024.txt»: запустите программу с "
                          "--statements");
    // One character more than `MaxSubjectCodeLength`, so the boundary itself is tested; the
    // message gives the limit as 64.
    QTest::newRow("a code longer than registration takes")
        << QStringLiteral("20261222-090507_A-17.csv.partial")
        << ResultsCsv::Text(RecordAfter(5, std::string(MaxSubjectCodeLength + 1, '7')),
                            TestProvenance())
        << QString()
        << QStringLiteral("Строка 2: код обследуемого длиннее 64 знаков: столько при регистрации "
                          "не ввести");
    // Far past the limit of 128 and made of a letter that takes two bytes in UTF-8: 32000
    // characters are 64000 bytes. The limit is told in characters.
    TExamModel longName = RecordAfter(5);
    longName.SubjectName = QStringLiteral("Щ").repeated(32000).toStdString();
    QTest::newRow("a name longer than registration takes")
        << QStringLiteral("20261222-090507_A-17.csv.partial")
        << ResultsCsv::Text(longName, TestProvenance()) << QString()
        << QStringLiteral("Строка 2: имя обследуемого длиннее 128 знаков");
    // With no bytes the file is never made, so the path handed to `Continued` does not exist. The
    // expected text also fixes the layout: the path, a line break, then the reason.
    QTest::newRow("missing") << QStringLiteral("x.csv.partial") << QByteArray() << QString()
                             << QStringLiteral("x.csv.partial\nфайл не найден");
}

// Each row is laid out in a fresh folder and resumed once. A refusal must explain itself and must
// change nothing on disk.
void TestResuming::continue_refused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, finished);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (!bytes.isEmpty()) {
        Touch(path, bytes);
    }
    if (!finished.isEmpty()) {
        Touch(dir.filePath(finished), "kept");
    }
    TResultsFile results(dir.path(), TestProvenance(), QString());
    TExamModel m;
    const QString why = Continued(results, path, m);
    // The reason alone would not tell which of several files is meant, so the path is required
    // too, with the platform's own separators.
    QVERIFY2(why.contains(message) && why.contains(QDir::toNativeSeparators(path)),
             qPrintable(why));
    // The refused file keeps its bytes. In the row without a file both sides are empty.
    QCOMPARE(Contents(path), bytes);
    if (!finished.isEmpty()) {
        QCOMPARE(Contents(dir.filePath(finished)), QByteArray("kept"));
    }
}

// A broken partial is listed along with the sound ones and carries its faults, so it does not
// vanish unexplained. A finished `.csv` is left out, as the count of 2 for three files shows.
void TestResuming::unfinished_listsEveryPartialFileWithWhatItHolds()
{
    QTemporaryDir dir;
    Touch(dir.filePath(QStringLiteral("20261221-080000_B-1.csv.partial")),
          ResultsCsv::Text(RecordAfter(200, "B-1"), TestProvenance()));
    Touch(dir.filePath(QStringLiteral("20261220-080000_C-1.csv.partial")), "broken\r\n");
    Touch(dir.filePath(QStringLiteral("20261219-080000_D-1.csv")),
          ResultsCsv::Text(RecordAfter(434, "D-1"), TestProvenance()));
    const std::vector<TResultsFile::TUnfinished> found = TResultsFile::Unfinished(dir.path());
    QCOMPARE(found.size(), std::size_t(2));
    // The record of 20 December comes before that of 21 December although it was written to disk
    // later, so the order does not follow creation.
    QCOMPARE(QFileInfo(found[0].Path).fileName(),
             QStringLiteral("20261220-080000_C-1.csv.partial"));
    QCOMPARE(found[0].Record.Faults.front().Line, 1);
    QCOMPARE(QFileInfo(found[1].Path).fileName(),
             QStringLiteral("20261221-080000_B-1.csv.partial"));
    QVERIFY(found[1].Record.Faults.empty());
    QCOMPARE(found[1].Record.Model.SubjectCode, std::string("B-1"));
    QCOMPARE(found[1].Record.Model.StatementsAnswered(), 200);
    // A folder that does not exist gives an empty list, not an error.
    QVERIFY(TResultsFile::Unfinished(dir.filePath(QStringLiteral("none"))).empty());
}

// `kind` is a key the test turns into a file of that sort; a value it does not know would end up
// in its last branch, the dangling link. `reason` is expected both in the refusal and in the list.
void TestResuming::noRegularFile_refusedWithoutWaitingInResumeAndTheList_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    const QString notAFile = QStringLiteral("это не обычный файл, а канал или устройство");
    QTest::newRow("FIFO") << QStringLiteral("fifo") << notAFile;
    QTest::newRow("link to a FIFO") << QStringLiteral("link to fifo") << notAFile;
    QTest::newRow("link to a device") << QStringLiteral("link to device") << notAFile;
    QTest::newRow("dangling link")
        << QStringLiteral("dangling") << QStringLiteral("символическая ссылка ведёт в никуда");
}

// Opening a FIFO to read blocks until somebody writes to it, and `/dev/zero` never ends. The kind
// of file must therefore be found out before reading, through links as well; if it were not, this
// test would hang instead of failing.
void TestResuming::noRegularFile_refusedWithoutWaitingInResumeAndTheList()
{
    REQUIRE_POSIX_FILES();
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("20261222-090507_A-17.csv.partial"));
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // Made for each row, also where nothing points to it. Its plain name does not end in
    // `.csv.partial`, so it does not add to the single entry expected in the list.
    QVERIFY(TestPlatform::MakeFifo(fifo));
    if (kind == QLatin1String("fifo")) {
        QVERIFY(QFile::rename(fifo, path));
    } else if (kind == QLatin1String("link to fifo")) {
        QVERIFY(QFile::link(fifo, path));
    } else if (kind == QLatin1String("link to device")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else {
        // The target is never created, which leaves the link dangling.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")), path));
    }

    TResultsFile results(dir.path(), TestProvenance(), QString());
    TExamModel m;
    const QString why = Continued(results, path, m);
    QVERIFY(!why.isEmpty());
    QVERIFY2(why.contains(reason), qPrintable(why));

    // Listed with why, and not to be picked.
    const std::vector<TResultsFile::TUnfinished> listed = TResultsFile::Unfinished(dir.path());
    QCOMPARE(listed.size(), std::size_t(1));
    QCOMPARE(listed[0].Path, path);
    // One fault stands in place of the contents: the entry is there to be explained, with nothing
    // read from it.
    QCOMPARE(listed[0].Record.Faults.size(), std::size_t(1));
    QVERIFY2(listed[0].Record.Faults[0].Message.contains(reason),
             qPrintable(listed[0].Record.Faults[0].Message));
}

// Two `TResultsFile` objects stand for two programs. The first must stay alive while the second
// tries, since it is the one that holds the record.
void TestResuming::heldRecord_refusedToASecondProgramAndNotOffered()
{
    QTemporaryDir dir;
    const QString partial = Interrupted(dir.path(), 5);
    TResultsFile first(dir.path(), TestProvenance(), QString());
    TExamModel m;
    QCOMPARE(Continued(first, partial, m), QString());

    TResultsFile second(dir.path(), TestProvenance(), QString());
    TExamModel other;
    const QString why = Continued(second, partial, other);
    QVERIFY(!why.isEmpty());
    QVERIFY2(why.contains(QStringLiteral("обследование сейчас продолжается на другом компьютере")),
             qPrintable(why));
    // `UnfinishedReader` hands back something to call, and the second pair of brackets runs it at
    // once. The held record stays in the list, with `Unavailable` saying why it cannot be picked.
    std::vector<TResultsFile::TUnfinished> listed = second.UnfinishedReader()();
    QCOMPARE(listed.size(), std::size_t(1));
    QCOMPARE(listed[0].Unavailable, QStringLiteral("продолжается на другой станции"));

    // A record begun at F1 is held from then on.
    const QString station = dir.filePath(QStringLiteral("station"));
    TResultsFile running(station, TestProvenance(), QString());
    QVERIFY(Begin(running));
    QVERIFY(Advance(running, 3));
    // Asked without any object of its own, the list still finds the hold, so it does not depend on
    // who asks.
    listed = TResultsFile::Unfinished(station);
    QCOMPARE(listed.size(), std::size_t(1));
    QCOMPARE(listed[0].Unavailable, QStringLiteral("продолжается на другой станции"));

    // Finished, it lets go, and leaves no lock behind.
    QVERIFY(Finish(running));
    // Hidden entries are included so that a lock left under a dotted name would show up as a third
    // one.
    QCOMPARE(QDir(station).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList({u"20261222-090507_A-17.csv"_s, u"20261222-090507_A-17.xlsx"_s}));
}

// Of several partials of one examination, a single one may be gone on with. Which one that is
// depends on the answers they hold and on the fallback folder, so both folders have to be looked
// at.
void TestResuming::partialLeftBehind_notOfferedOnceItWentOnElsewhere()
{
    // A folder that turned read-only kept its partial; the record went on in the fallback.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("results"));
    const QString fallback = dir.filePath(QStringLiteral("records"));
    const QString stale = Interrupted(folder, 20);
    const QString moved = Interrupted(fallback, 30);
    QVERIFY(!stale.isEmpty() && !moved.isEmpty());
    // A copy of the same examination with fewer answers beside it is not offered either.
    const QString copy = folder + QStringLiteral("/20261222-090507_A-17-copy.csv.partial");
    QVERIFY(QFile::copy(moved, copy));

    // The folder has 20 answers in the stale partial and 30 in the copy; the fallback has the same
    // 30. At equal counts the one in the fallback wins, so both files in the folder point to it.
    std::vector<TResultsFile::TUnfinished> listed = TResultsFile::Unfinished(folder, fallback);
    // The fallback's partial is read for the comparison but gets no entry here: the two listed are
    // the folder's own.
    QCOMPARE(listed.size(), std::size_t(2));
    for (const TResultsFile::TUnfinished &unfinished : listed) {
        QCOMPARE(
            unfinished.Unavailable,
            QStringLiteral("продолжено в другом файле: %1").arg(QDir::toNativeSeparators(moved)));
    }
    TResultsFile results(folder, TestProvenance(), fallback);
    TExamModel m;
    const QString why = Continued(results, stale, m);
    QVERIFY(!why.isEmpty());
    QVERIFY2(why.contains(QStringLiteral("это обследование уже продолжено в другом файле")),
             qPrintable(why));

    // Without the fallback's, the one that holds the most is offered, the other not.
    QVERIFY(QFile::remove(moved));
    listed = TResultsFile::Unfinished(folder, fallback);
    QCOMPARE(listed.size(), std::size_t(2));
    // The copy's 30 answers now beat the stale partial's 20. It also comes first by name, as `-`
    // sorts before the `.` that follows `A-17` in the other.
    QCOMPARE(listed[0].Path, copy);
    QVERIFY(listed[0].Unavailable.isEmpty());
    QCOMPARE(listed[1].Unavailable,
             QStringLiteral("продолжено в другом файле: %1").arg(QDir::toNativeSeparators(copy)));
}

void TestResuming::oneExamination_neverResumedTwice_data()
{
    QTest::addColumn<QString>("other"); // another file of the same examination
    QTest::addColumn<int>("otherLeft");
    // This text and the next end in a colon and a space because the test appends the other file's
    // path to them.
    QTest::addColumn<QString>("listed"); // for the partial of 20 answers
    QTest::addColumn<QString>("refused");
    QTest::newRow("finished under another name")
        << QStringLiteral("20261222-090507_A-17-2.csv") << 434 << QStringLiteral("уже закончено: ")
        << QStringLiteral("это обследование уже закончено, его запись: ");
    QTest::newRow("stale beside its finished record")
        << QStringLiteral("20261222-090507_A-17.csv") << 434 << QStringLiteral("уже закончено: ")
        << QStringLiteral("законченная запись этого обследования уже есть: ");
    // The one row where the other file can be resumed itself: 30 answers against 20.
    QTest::newRow("a partial with more answers")
        << QStringLiteral("20261222-090507_A-17-2.csv.partial") << 30
        << QStringLiteral("продолжено в другом файле: ")
        << QStringLiteral("это обследование уже продолжено в другом файле: ");
}

// The partial of 20 answers is measured against a second file of the same examination, once in the
// list and once in `Continued`. Both must come to the same verdict and name that second file,
// though in different words.
void TestResuming::oneExamination_neverResumedTwice()
{
    QFETCH(QString, other);
    QFETCH(int, otherLeft);
    QFETCH(QString, listed);
    QFETCH(QString, refused);
    QTemporaryDir dir;
    const QString partial = Interrupted(dir.path(), 20);
    const QString otherPath = dir.filePath(other);
    Touch(otherPath, ResultsCsv::Text(RecordAfter(otherLeft), TestProvenance()));
    // Another examination beside them stays offered.
    const QString unrelated = Interrupted(dir.path(), 5, "B-2");

    std::vector<TResultsFile::TUnfinished> found = TResultsFile::Unfinished(dir.path());
    // Keyed by path, so the checks do not depend on the order of the list.
    std::map<QString, QString> unavailable;
    for (const TResultsFile::TUnfinished &unfinished : found) {
        unavailable[unfinished.Path] = unfinished.Unavailable;
    }
    QCOMPARE(unavailable[partial], listed + QDir::toNativeSeparators(otherPath));
    QCOMPARE(unavailable[unrelated], QString());

    TResultsFile results(dir.path(), TestProvenance(), QString());
    TExamModel m;
    const QString why = Continued(results, partial, m);
    QVERIFY(!why.isEmpty());
    QVERIFY2(why.contains(refused + QDir::toNativeSeparators(otherPath)), qPrintable(why));
    // Reached with 30 answers, not with 434: a finished record is nothing to go on with.
    if (otherLeft < Resource::StatementCount) {
        // The one with more answers is the one to go on with.
        QCOMPARE(unavailable[otherPath], QString());
        // The same object that was just refused is used again, so a refusal must leave it able to
        // take another record.
        QCOMPARE(Continued(results, otherPath, m), QString());
        QCOMPARE(m.StatementsAnswered(), otherLeft);
    }
}

// The folder is lost between `Continued` and `Begun`. The first `Begun` moves the record to the
// fallback and returns false so that the operator reads about it; the second goes on from there.
void TestResuming::resumedInAFolderGoneUnusable_toldAtF1ThenGoesOnInTheFallback()
{
    // Windows deletes no folder while a file in it is open, as the record's lock is.
    REQUIRE_POSIX_FILES();
    QTemporaryDir dir;
    const QString station = dir.filePath(QStringLiteral("station"));
    const QString folder = station + QStringLiteral("/results");
    const QString fallback = dir.filePath(QStringLiteral("records"));
    const QString partial = Interrupted(folder, 12);
    TResultsFile results(folder, TestProvenance(), fallback);
    TExamModel m;
    std::string error;
    QCOMPARE(Continued(results, partial, m), QString());
    // Read while the file still exists, as the next step deletes it along with its folder.
    const QByteArray interrupted = Contents(partial);

    QVERIFY(QDir(station).removeRecursively());
    // A plain file now takes the place of the parent folder, so `results` cannot simply be created
    // again. This is the cause the message gives in brackets.
    Touch(station);
    QVERIFY(!Begun(results, m, error));
    const QString moved = fallback + QStringLiteral("/20261222-090507_A-17.csv.partial");
    QCOMPARE(QString::fromStdString(error),
             QStringLiteral("Папку для результатов\n%1\nиспользовать не удалось (на месте одной из "
                            "папок пути находится файл), поэтому запись обследования продолжена в "
                            "резервной папке:\n%2\nВсе ответы, данные до перерыва, перенесены "
                            "туда.\n\nНажмите F1, чтобы продолжить "
                            "обследование.")
                 .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(moved)));
    // The old path is gone by now, yet the moved record equals it byte for byte: no answer given
    // before the break is lost.
    QCOMPARE(Contents(moved), interrupted);
    // The next F1 goes on where it now is.
    error.clear();
    QVERIFY(Begun(results, m, error));
    QCOMPARE(results.Path(), moved);
}

// Acts out a program killed between the finished CSV and its `.xlsx` copy, next to a record that
// is still being written. The next start must mend the first and leave the second alone.
void TestResuming::nextStart_writesMissingCopiesAndRemovesStaleTemporaries()
{
    QTemporaryDir dir;
    {
        // The inner scope ends this object before the files are tampered with, as the end of the
        // program would.
        TResultsFile results(dir.path(), TestProvenance(), QString());
        QVERIFY(Begin(results));
        QVERIFY(Finish(results));
    }
    // Killed as the copy was being written: the finished CSV, no copy, the copy's temporary.
    const QString copy = dir.filePath(QStringLiteral("20261222-090507_A-17.xlsx"));
    QVERIFY(QFile::remove(copy));
    const QString stale = copy + QStringLiteral(".k3x9.tmp");
    Touch(stale, "PK");
    // A record another program writes keeps its temporary.
    const QString other = Interrupted(dir.path(), 3, "B-2");
    TResultsFile writing(dir.path(), TestProvenance(), QString());
    TExamModel m;
    // `writing` holds this record until the test ends. Were it destroyed before
    // `FinishInterrupted`, the temporary beside the record would no longer belong to a running
    // program.
    QCOMPARE(Continued(writing, other, m), QString());
    const QString held = other + QStringLiteral(".a1b2.tmp");
    Touch(held, "x");

    TResultsFile next(dir.path(), TestProvenance(), QString());
    // The counts name one record and one temporary: the one beside the held record is neither
    // removed nor counted.
    QCOMPARE(next.FinishInterrupted(),
             QStringLiteral(
                 "Прерванная работа завершена: созданы недостающие копии 1 записи; 1 временный "
                 "файл прерванной записи удалён."));
    // An `.xlsx` file is a ZIP archive, which starts with these four bytes. The stale temporary
    // has just the first two, so it cannot have been renamed into place.
    QVERIFY(Contents(copy).startsWith("PK\x03\x04"));
    QVERIFY(!QFileInfo::exists(stale));
    QVERIFY(QFileInfo::exists(held));
    // Nothing is left to finish the time after.
    QCOMPARE(next.FinishInterrupted(), QString());
}

// Files that share the record's stem. Two of them also end in `.csv`, so the extension alone does
// not tell a record from what was made out of it.
void TestResuming::nextStart_takesNoCopyForARecord_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("scores") << QStringLiteral(".scores.csv");
    QTest::newRow("corrections") << QStringLiteral(".corrections.csv");
    QTest::newRow("report") << QStringLiteral(".report.pdf");
}

// A file such as `20261222-090507_A-17.scores.csv` must not be taken for a finished record that
// lacks its copies, or the next start would make copies of it.
void TestResuming::nextStart_takesNoCopyForARecord()
{
    QFETCH(QString, suffix);
    QTemporaryDir dir;
    {
        TResultsFile results(dir.path(), TestProvenance(), QString());
        QVERIFY(Begin(results));
        QVERIFY(Finish(results));
    }
    const QString copy = dir.filePath(QStringLiteral("20261222-090507_A-17") + suffix);
    Touch(copy, "scale,raw\r\n");
    const QStringList before = Files(dir.path());

    // Nothing to finish: the record has its copies, and the copy is none.
    TResultsFile next(dir.path(), TestProvenance(), QString());
    QCOMPARE(next.FinishInterrupted(), QString());
    // The same names as before: nothing was added for the extra file and nothing was cleared away.
    QCOMPARE(Files(dir.path()), before);
    QCOMPARE(Contents(copy), QByteArray("scale,raw\r\n"));
}

// Resuming clears temporaries under three names of its own record: the partial, the finished
// `.csv` and the `.xlsx` copy. The other temporary has the same date and time and differs in the
// subject's code, so the match must cover the whole stem.
void TestResuming::continue_removesItsOwnStrayTemporariesOnly()
{
    QTemporaryDir dir;
    const QString partial = Interrupted(dir.path(), 7);
    const QString stem = dir.filePath(QStringLiteral("20261222-090507_A-17"));
    // Left by the writes of the runs stopped before, of the record and of its copy.
    for (const QString &stray :
         {partial + QStringLiteral(".k3x9.tmp"), stem + QStringLiteral(".csv.a1.tmp"),
          stem + QStringLiteral(".xlsx.b2.tmp")}) {
        Touch(stray, "x");
    }
    // Another record's, which its own program may be writing.
    const QString other = dir.filePath(QStringLiteral("20261222-090507_B-2.csv.partial.c3.tmp"));
    Touch(other, "x");

    TResultsFile results(dir.path(), TestProvenance(), QString());
    TExamModel m;
    QCOMPARE(Continued(results, partial, m), QString());
    QCOMPARE(Files(dir.path()),
             QStringList({QFileInfo(partial).fileName(), QFileInfo(other).fileName()}));
}

// A record that was moved leaves its old file behind as `.csv.moved`, and a `.moved.txt` note
// beside it says where the record went on. Here the note is absent and has to be made from what
// the fallback holds.
void TestResuming::nextStart_writesTheNoteAMovedRecordLacks()
{
    // Moved off a full disk, which had no room left for the note, and stopped there.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("results"));
    const QString fallback = dir.filePath(QStringLiteral("records"));
    const QString stale = Interrupted(folder, 20);
    const QString moved = folder + QStringLiteral("/20261222-090507_A-17.csv.moved");
    QVERIFY(QFile::rename(stale, moved));
    const QString current = Interrupted(fallback, 30);

    TResultsFile next(folder, TestProvenance(), fallback);
    QCOMPARE(next.FinishInterrupted(),
             QStringLiteral("Прерванная работа завершена: 1 записка о том, где продолжена "
                            "перенесённая запись, дописана."));
    const QString note = folder + QStringLiteral("/20261222-090507_A-17.moved.txt");
    // `value(0)` gives an empty string when the note has no line, so a missing note fails the
    // comparison instead of reading past the end.
    QCOMPARE(Rows(note).value(0), QDir::toNativeSeparators(current));
    // The header and the 20 answers: writing the note leaves the old rows as they were.
    QCOMPARE(Rows(moved).size(), 21);
    QCOMPARE(next.FinishInterrupted(), QString());
}

// No test opens a window, so an application object without a GUI is enough. The `.moc` include has
// to follow because the class with `Q_OBJECT` is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestResuming)
#include "tst_resuming.moc"
