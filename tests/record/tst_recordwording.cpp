/*
 * Checks the Russian sentences that tell a user how the saving of a record went and what
 * interrupted work was finished. The states are filled in by hand and the whole text is compared,
 * line breaks included, so no file is touched and the paths are mere text. Most rows are there for
 * grammar: nouns, verbs and participles change their endings with the number beside them.
 */
#include "RecordWording.h"
#include "SystemError.h"
#include "TestPlatform.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestRecordWording : public QObject
{
    Q_OBJECT

private slots:
    void report_savedAnswersAgreeWithTheirCount_data();
    void report_savedAnswersAgreeWithTheirCount();
    void report_fileHeldByAReader_toldOnlyIfItStillIs_data();
    void report_fileHeldByAReader_toldOnlyIfItStillIs();
    void finished_countsAgreeWithTheirNouns_data();
    void finished_countsAgreeWithTheirNouns();
};

// A row gives only the opening sentence; the test body adds the rest, which is the same for every
// count.
void TestRecordWording::report_savedAnswersAgreeWithTheirCount_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("saved");
    // With nothing saved the file is not named at all.
    QTest::newRow("none") << 0 << "Ни одного ответа на диске пока нет.";
    QTest::newRow("one") << 1 << "Ответ на первое утверждение сохранён в файле\n/r/x.csv.partial";
    QTest::newRow("two") << 2
                         << "Ответы на утверждения с первого по 2-е сохранены в файле\n"
                            "/r/x.csv.partial";
    // The plural stays even at 21, because the sentence speaks of a range from the first statement
    // to the 21st and not of 21 things.
    QTest::newRow("twenty-one") << 21
                                << "Ответы на утверждения с первого по 21-е сохранены в файле\n"
                                   "/r/x.csv.partial";
}

void TestRecordWording::report_savedAnswersAgreeWithTheirCount()
{
    QFETCH(int, rows);
    QFETCH(QString, saved);
    TRecordState state;
    state.SavedPath = QStringLiteral("/r/x.csv.partial");
    state.SavedRows = rows;
    // The last write failed, which brings in the sentence about the remaining answers.
    state.LastWritten = false;
    state.Failures = 1;
    // The same code 5 makes both the failure and the expected reason, so the test does not depend
    // on how the system words it.
    state.LastFailure = SystemError::Failure(5, state.SavedPath);
    QCOMPARE(RecordWording::Report(state),
             saved + QStringLiteral("\nОтветы на остальные утверждения на диск не попали.\n\nВо "
                                    "время обследования записать результаты не удалось: 1 "
                                    "неудачная попытка (причина: %1).")
                         .arg(SystemError::Reason(5)));
}

// The state has four failures from a held file in every row. They are told only if the last write
// failed too; once a later write got through, they are left out.
void TestRecordWording::report_fileHeldByAReader_toldOnlyIfItStillIs_data()
{
    QTest::addColumn<bool>("lastWritten");
    QTest::addColumn<int>("otherFailures");
    QTest::addColumn<QString>("told");
    const QString busy = SystemError::Reason(TestPlatform::Code(SystemError::TCause::Busy));
    QTest::newRow("let go before the next write") << true << 0 << QString();
    // Four held and no others make 4 in the text, with the noun form that goes with four.
    QTest::newRow("still held at the end")
        << false << 0
        << u"Ответы на утверждения с первого по 40-е сохранены в файле\n/r/x.csv.partial\n"
           "Ответы на остальные утверждения на диск не попали.\n\nВо время обследования "
           "записать результаты не удалось: 4 неудачные попытки (причина: "_s +
               busy + u")."_s;
    // Only the full disk is counted: 1 and not 5, as the file was let go. The last write got
    // through, so the opening speaks of all answers so far.
    QTest::newRow("let go, and a full disk besides")
        << true << 1
        << u"Все ответы, данные до сих пор, сохранены в файле\n/r/x.csv.partial\n\nВо время "
           "обследования записать результаты не удалось: 1 неудачная попытка (причина: "_s +
               SystemError::Reason(TestPlatform::Code(SystemError::TCause::NoSpace)) + u")."_s;
}

void TestRecordWording::report_fileHeldByAReader_toldOnlyIfItStillIs()
{
    QFETCH(bool, lastWritten);
    QFETCH(int, otherFailures);
    QFETCH(QString, told);
    TRecordState state;
    state.SavedPath = QStringLiteral("/r/x.csv.partial");
    state.SavedRows = 40;
    state.LastWritten = lastWritten;
    state.HeldFailures = 4;
    state.Failures = otherFailures;
    // The reason has to fit the row: a full disk when there are other failures, a busy file when
    // there are none.
    state.LastFailure =
        SystemError::Failure(TestPlatform::Code(otherFailures > 0 ? SystemError::TCause::NoSpace
                                                                  : SystemError::TCause::Busy),
                             state.SavedPath);
    QCOMPARE(RecordWording::Report(state), told);
}

// In Russian a number ending in 1 takes the singular, except 11; one ending in 2 to 4 takes a
// second form, except 12 to 14; the rest take a third. Each count has its own noun, so each must
// be agreed separately.
void TestRecordWording::finished_countsAgreeWithTheirNouns_data()
{
    QTest::addColumn<int>("copied");
    QTest::addColumn<int>("retired");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("text");
    // All zeros give an empty text, so a caller can tell that there is nothing to say.
    QTest::newRow("nothing to do") << 0 << 0 << 0 << QString();
    QTest::newRow("one of each")
        << 1 << 1 << 1
        << "Прерванная работа завершена: созданы недостающие копии 1 записи; 1 незаконченная "
           "запись, "
           "продолженная в резервной папке, больше не предлагается; 1 временный файл прерванной "
           "записи удалён.";
    QTest::newRow("two of each")
        << 2 << 2 << 2
        << "Прерванная работа завершена: созданы недостающие копии 2 записей; 2 незаконченные "
           "записи, "
           "продолженные в резервной папке, больше не предлагаются; 2 временных файла прерванной "
           "записи удалены.";
    // 21 goes with the singular like 1, while 11 ends in 1 as well and yet takes the form used
    // with 5. The copied records stand in the genitive, where 2 and 5 share one form.
    QTest::newRow("five and twenty-one")
        << 5 << 21 << 11
        << "Прерванная работа завершена: созданы недостающие копии 5 записей; 21 незаконченная "
           "запись, "
           "продолженная в резервной папке, больше не предлагается; 11 временных файлов "
           "прерванной записи удалены.";
}

void TestRecordWording::finished_countsAgreeWithTheirNouns()
{
    QFETCH(int, copied);
    QFETCH(int, retired);
    QFETCH(int, removed);
    QFETCH(QString, text);
    // Filled in directly, so no folder has to be prepared with interrupted work.
    RecordFolder::TFinished finished;
    finished.Copied = copied;
    finished.Retired = retired;
    finished.Removed = removed;
    QCOMPARE(RecordWording::Finished(finished), text);
}

QTEST_GUILESS_MAIN(TestRecordWording)
#include "tst_recordwording.moc"
