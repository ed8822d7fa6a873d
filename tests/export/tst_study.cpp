/*
 * Checks how TStudy::Read sorts a list of files into taken and skipped ones. The table-driven test
 * writes contents built by StudyFixture::Text into a temporary folder, passes the paths to Read
 * with RecordFiles::Bytes as the reader, then compares outcomes, rows and groups. A second test
 * passes a pipe and a path with no file. Expected outcomes are matched to files by position, so
 * both lists of a data row must keep the same order and length.
 */
#include "RecordFiles.h"
#include "Study.h"
#include "StudyFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

using StudyFixture::TExamination;

namespace {

using TFiles = QList<QPair<QString, QByteArray>>;
// Each input's expected outcome: taken or not, and a part of why.
using TExpected = QList<QPair<bool, QString>>;

// The code follows the seed: Finished(2) has the code C-2, which the replacements for badAnswer
// spell out. The examination's identifier comes from the seed too, so two records with one seed
// are of the same examination.
TExamination Finished(int seed)
{
    TExamination e;
    e.Seed = seed;
    e.Code = "C-" + std::to_string(seed);
    return e;
}

// Keeps the seed and code of Finished, so Partial(1, 120) is the same examination as Finished(1)
// with fewer answers.
TExamination Partial(int seed, int answered)
{
    TExamination e = Finished(seed);
    e.Answered = answered;
    return e;
}

} // namespace

// Qt Test calls the slot ending in _data first, then runs the slot of the same name once for each
// row it added.
class TestStudy : public QObject
{
    Q_OBJECT

private slots:
    void read_takesOrSkipsEachFile_data();
    void read_takesOrSkipsEachFile();
    void read_skipsWhatIsNoRegularFile();
};

void TestStudy::read_takesOrSkipsEachFile_data()
{
    QTest::addColumn<TFiles>("files");
    QTest::addColumn<bool>("includePartial");
    QTest::addColumn<TExpected>("expected");
    QTest::addColumn<int>("groups");

    const QByteArray one = StudyFixture::Text(Finished(1));
    const QByteArray two = StudyFixture::Text(Finished(2));
    const QByteArray unfinished = StudyFixture::Text(Partial(1, 120));
    // The seed stays 1, so the identifier is that of the first record while the contents differ.
    TExamination changed = Finished(1);
    changed.Name = "Другая Б.В.";
    // A checksum of its own is what sets this record apart from the others, which keep the
    // fixture's default.
    TExamination other = Finished(3);
    other.StatementsSha256 = QString(64, QLatin1Char('b'));
    other.Source = QStringLiteral("licensed.txt");
    QByteArray badAnswer = two;
    badAnswer.replace("\r\nC-2,Иванова А.Б.,female,1990-05-17,2026-12-22T09:05:07+03:00,5,0,",
                      "\r\nC-2,Иванова А.Б.,female,1990-05-17,2026-12-22T09:05:07+03:00,5,2,");
    badAnswer.replace("\r\nC-2,Иванова А.Б.,female,1990-05-17,2026-12-22T09:05:07+03:00,5,1,",
                      "\r\nC-2,Иванова А.Б.,female,1990-05-17,2026-12-22T09:05:07+03:00,5,2,");
    const QByteArray cut = two.left(two.size() - 10);

    // An empty expected reason matches whatever text the outcome holds, since contains() is true
    // for an empty string.
    QTest::newRow("finished records") << TFiles{{u"a.csv"_s, one}, {u"b.csv"_s, two}} << false
                                      << TExpected{{true, u""_s}, {true, u""_s}} << 1;
    QTest::newRow("an unfinished record, left out")
        << TFiles{{u"a.csv"_s, one}, {u"p.csv.partial"_s, StudyFixture::Text(Partial(2, 120))}}
        << false
        << TExpected{{true, u""_s}, {false, u"незаконченная запись: отвечено 120 из 434"_s}} << 1;
    QTest::newRow("an unfinished record, taken")
        << TFiles{{u"p.csv.partial"_s, StudyFixture::Text(Partial(2, 120))}} << true
        << TExpected{{true, u"незаконченная: отвечено 120 из 434"_s}} << 1;
    QTest::newRow("a copy under another name is taken once")
        << TFiles{{u"a.csv"_s, one}, {u"copy.csv"_s, one}} << false
        << TExpected{{true, u""_s}, {false, u"тот же идентификатор обследования, что и в"_s}} << 1;
    // The unfinished file comes first in the list and includePartial is on, so neither the order
    // nor the setting may let it win.
    QTest::newRow("the finished one over its unfinished file, whatever the order")
        << TFiles{{u"a.csv.partial"_s, unfinished}, {u"a.csv"_s, one}} << true
        << TExpected{{false, u"незаконченная запись"_s}, {true, u""_s}} << 1;
    QTest::newRow("two files of one examination that differ")
        << TFiles{{u"a.csv"_s, one}, {u"b.csv"_s, StudyFixture::Text(changed)}} << false
        << TExpected{{true, u""_s}, {false, u"с другими данными"_s}} << 1;
    QTest::newRow("other statements make a group of their own")
        << TFiles{{u"a.csv"_s, one}, {u"o.csv"_s, StudyFixture::Text(other)}} << false
        << TExpected{{true, u""_s}, {true, u""_s}} << 2;
    // The reader's own wording follows the line; only the line is the export's.
    QTest::newRow("a bad answer: skipped with its line, the rest taken")
        << TFiles{{u"bad.csv"_s, badAnswer}, {u"a.csv"_s, one}} << false
        << TExpected{{false, u"строка 6: "_s}, {true, u""_s}} << 1;
    // includePartial is on here to show that it does not let a damaged row through.
    QTest::newRow("a cut-off record")
        << TFiles{{u"cut.csv"_s, cut}} << true << TExpected{{false, u"строка 435: "_s}} << 0;
    QTest::newRow("not a record") << TFiles{{u"notes.csv"_s, "a,b\r\n1,2\r\n"}} << false
                                  << TExpected{{false, u"строка 1: "_s}} << 0;
    // The 2 keeps the line end, so the header is a complete line and the fault is the lack of
    // answers.
    QTest::newRow("a header alone") << TFiles{{u"header.csv"_s, one.left(one.indexOf("\r\n") + 2)}}
                                    << true << TExpected{{false, u"нет ни одного ответа"_s}} << 0;
    QTest::newRow("an empty file") << TFiles{{u"empty.csv"_s, QByteArray()}} << false
                                   << TExpected{{false, u"строка 1: "_s}} << 0;
}

void TestStudy::read_takesOrSkipsEachFile()
{
    // The alias is needed by the macro: the comma inside QPair would otherwise split its
    // arguments.
    QFETCH(TFiles, files);
    QFETCH(bool, includePartial);
    QFETCH(TExpected, expected);
    QFETCH(int, groups);

    const QTemporaryDir folder;
    QStringList paths;
    for (const auto &[name, bytes] : files) {
        paths << folder.filePath(name);
        QVERIFY(StudyFixture::Write(paths.last(), bytes));
    }
    const TStudy study = TStudy::Read(paths, &RecordFiles::Bytes, {includePartial, {}});
    QCOMPARE(study.Outcomes.size(), static_cast<std::size_t>(expected.size()));
    int taken = 0;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const TStudy::TOutcome &outcome = study.Outcomes[static_cast<std::size_t>(i)];
        // Outcomes come back in the order of the paths given, with native separators.
        QCOMPARE(outcome.Path, QDir::toNativeSeparators(paths[i]));
        QCOMPARE(outcome.Taken, expected[i].first);
        QVERIFY2(outcome.Why.contains(expected[i].second), qPrintable(outcome.Why));
        // The check above passes on an empty expected text, so this one makes sure a skipped file
        // has a reason.
        QVERIFY2(expected[i].first || !outcome.Why.isEmpty(), "a skip without a reason");
        taken += outcome.Taken ? 1 : 0;
    }
    // A taken file gives one row and a skipped file none.
    QCOMPARE(study.Rows.size(), static_cast<std::size_t>(taken));
    QCOMPARE(study.Groups.size(), static_cast<std::size_t>(groups));
}

void TestStudy::read_skipsWhatIsNoRegularFile()
{
    const QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("pipe.csv"));
    // mkfifo returns 0 on success; without the pipe the test would prove nothing.
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString gone = folder.filePath(QStringLiteral("gone.csv"));
    // Read at once: a pipe would block a reader that opened it.
    const TStudy study = TStudy::Read({fifo, gone}, &RecordFiles::Bytes, {});
    QCOMPARE(study.Outcomes.size(), std::size_t{2});
    QCOMPARE(study.Outcomes[0].Taken, false);
    QVERIFY2(study.Outcomes[0].Why.contains(QStringLiteral("не обычный файл")),
             qPrintable(study.Outcomes[0].Why));
    QCOMPARE(study.Outcomes[1].Taken, false);
    QVERIFY2(study.Outcomes[1].Why.contains(QStringLiteral("не найден")),
             qPrintable(study.Outcomes[1].Why));
}

QTEST_GUILESS_MAIN(TestStudy)
#include "tst_study.moc"
