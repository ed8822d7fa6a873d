#include "RecordFiles.h"
#include "Study.h"
#include "StudyFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using StudyFixture::TExamination;

namespace {

using TFiles = QList<QPair<QString, QByteArray>>;
// Each input's expected outcome: taken or not, and a part of why.
using TExpected = QList<QPair<bool, QString>>;

TExamination Finished(int seed)
{
    TExamination e;
    e.Seed = seed;
    e.Code = "C-" + std::to_string(seed);
    return e;
}

TExamination Partial(int seed, int answered)
{
    TExamination e = Finished(seed);
    e.Answered = answered;
    return e;
}

} // namespace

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
    TExamination changed = Finished(1);
    changed.Name = "Другая Б.В.";
    TExamination other = Finished(3);
    other.StatementsSha256 = QString(64, QLatin1Char('b'));
    other.Source = QStringLiteral("licensed.txt");
    QByteArray badAnswer = two;
    badAnswer.replace("\r\nC-2,Иванова А.Б.,female,1990-05-17,2026-12-22T09:05:07+03:00,5,0,",
                      "\r\nC-2,Иванова А.Б.,female,1990-05-17,2026-12-22T09:05:07+03:00,5,2,");
    badAnswer.replace("\r\nC-2,Иванова А.Б.,female,1990-05-17,2026-12-22T09:05:07+03:00,5,1,",
                      "\r\nC-2,Иванова А.Б.,female,1990-05-17,2026-12-22T09:05:07+03:00,5,2,");
    const QByteArray cut = two.left(two.size() - 10);

    QTest::newRow("finished records") << TFiles{{"a.csv", one}, {"b.csv", two}} << false
                                      << TExpected{{true, ""}, {true, ""}} << 1;
    QTest::newRow("an unfinished record, left out")
        << TFiles{{"a.csv", one}, {"p.csv.partial", StudyFixture::Text(Partial(2, 120))}} << false
        << TExpected{{true, ""}, {false, "незаконченная запись: отвечено 120 из 434"}} << 1;
    QTest::newRow("an unfinished record, taken")
        << TFiles{{"p.csv.partial", StudyFixture::Text(Partial(2, 120))}} << true
        << TExpected{{true, "незаконченная: отвечено 120 из 434"}} << 1;
    QTest::newRow("a copy under another name is taken once")
        << TFiles{{"a.csv", one}, {"copy.csv", one}} << false
        << TExpected{{true, ""}, {false, "тот же идентификатор обследования, что и в"}} << 1;
    QTest::newRow("the finished one over its unfinished file, whatever the order")
        << TFiles{{"a.csv.partial", unfinished}, {"a.csv", one}} << true
        << TExpected{{false, "незаконченная запись"}, {true, ""}} << 1;
    QTest::newRow("two files of one examination that differ")
        << TFiles{{"a.csv", one}, {"b.csv", StudyFixture::Text(changed)}} << false
        << TExpected{{true, ""}, {false, "с другими данными"}} << 1;
    QTest::newRow("other statements make a group of their own")
        << TFiles{{"a.csv", one}, {"o.csv", StudyFixture::Text(other)}} << false
        << TExpected{{true, ""}, {true, ""}} << 2;
    // The reader's own wording follows the line; only the line is the export's.
    QTest::newRow("a bad answer: skipped with its line, the rest taken")
        << TFiles{{"bad.csv", badAnswer}, {"a.csv", one}} << false
        << TExpected{{false, "строка 6: "}, {true, ""}} << 1;
    QTest::newRow("a cut-off record")
        << TFiles{{"cut.csv", cut}} << true << TExpected{{false, "строка 435: "}} << 0;
    QTest::newRow("not a record") << TFiles{{"notes.csv", "a,b\r\n1,2\r\n"}} << false
                                  << TExpected{{false, "строка 1: "}} << 0;
    QTest::newRow("a header alone") << TFiles{{"header.csv", one.left(one.indexOf("\r\n") + 2)}}
                                    << true << TExpected{{false, "нет ни одного ответа"}} << 0;
    QTest::newRow("an empty file")
        << TFiles{{"empty.csv", ""}} << false << TExpected{{false, "строка 1: "}} << 0;
}

void TestStudy::read_takesOrSkipsEachFile()
{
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
        QCOMPARE(outcome.Path, QDir::toNativeSeparators(paths[i]));
        QCOMPARE(outcome.Taken, expected[i].first);
        QVERIFY2(outcome.Why.contains(expected[i].second), qPrintable(outcome.Why));
        QVERIFY2(expected[i].first || !outcome.Why.isEmpty(), "a skip without a reason");
        taken += outcome.Taken ? 1 : 0;
    }
    QCOMPARE(study.Rows.size(), static_cast<std::size_t>(taken));
    QCOMPARE(study.Groups.size(), static_cast<std::size_t>(groups));
}

void TestStudy::read_skipsWhatIsNoRegularFile()
{
    const QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("pipe.csv"));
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
