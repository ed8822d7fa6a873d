#include "ExamRig.h"
#include "ScriptedRecorder.h"
#include "VirtualKeys.h"

#include <QRegularExpression>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;

using namespace std::chrono_literals;

// QtTest runs the private slots in the order declared. A slot whose name ends in _data fills a
// table, and the slot of the same name then runs once for each row. Rigs are built inside the
// slots, so no state passes from one test or row to the next.
class TestQuestionnaire : public QObject
{
    Q_OBJECT

private slots:
    void instruction_answerButtonsForPracticeOnly();
    void wholeRun_recordsEveryAnswerAndResponseTime();
    void bbTestClick_startsWithStatementOneInOrder();
    void statements_readInTheRegisteredSexsForm_data();
    void statements_readInTheRegisteredSexsForm();
    void sbEnterTaskClick_readsClockAroundTheAdvance();
    void responseTime_data();
    void responseTime();
    void answerChanges_lastChoiceKeptAndTimeRunsFromOnset();
    void responseTime_runsFromWhenTheDisplayShowedTheStatement_data();
    void responseTime_runsFromWhenTheDisplayShowedTheStatement();
    void presentationReport_ofAnotherShowing_changesNothing_data();
    void presentationReport_ofAnotherShowing_changesNothing();
    void clickingPressedButton_recordsSameAnswerAgain();
    void beforeAnswer_advanceIsDisabled();
    void statementNumber_countsOutOfTheWhole_data();
    void statementNumber_countsOutOfTheWhole();
    void finish_playsSoundHidesInOrderAndThanks();
    void stationLock_takenWhenRegistrationCompletesAndKeptToTheEnd();
    void practice_pressesNotCarriedIntoStatementOne();
    void recordFailureAtStart_backToF1WithTheNotice_data();
    void recordFailureAtStart_backToF1WithTheNotice();
    void recordFailureDuringTest_toldOnlyAtTheEnd();
    void finalRecordFailure_reportedAndRetriedOnClose();
    void closeBeforeRecordWritten_writesItOnClose();
};

void TestQuestionnaire::instruction_answerButtonsForPracticeOnly()
{
    ExamRig rig;
    rig.Register();
    QVERIFY(rig.Screen.View == FakeScreen::TView::Instruction);
    QVERIFY(rig.Screen.AnswerButtons);
    // A click presses a button and chooses nothing before the test starts.
    rig.Screen.Log.clear();
    // The click is a yes because an unanswered statement already holds false in Responses: a no
    // that slipped through to the model would not be seen below.
    rig.Screen.ClickAnswer(1);
    QVERIFY(rig.Screen.Pressed == TAnswer::Yes);
    QVERIFY(!rig.Screen.Chosen && !rig.Screen.AdvanceOffered);
    // During the test the same click logs "chosen yes", so an empty log shows that the press went
    // no further than the button.
    QVERIFY(rig.Screen.Log.empty());
    QCOMPARE(rig.Exam.Model().Responses[1].Answer, false);
}

void TestQuestionnaire::wholeRun_recordsEveryAnswerAndResponseTime()
{
    ExamRig rig;
    rig.StartTest();
    std::vector<bool> answers;
    std::vector<std::chrono::microseconds> waits;
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        QCOMPARE(rig.Exam.Model().CurrentStatement, n);
        QCOMPARE(rig.Screen.Statement->Text, rig.Statements[static_cast<std::size_t>(n - 1)]);
        // Every third statement gets a no: n = 1 gives 7 % 3 = 1, a yes, and n = 3 gives 21 % 3 =
        // 0, a no.
        const bool yes = (n * 7) % 3 != 0;
        // Waits lie from 0.3 s to just under 3 s, 307919 us for statement 1. The remainder wraps
        // at n = 341, yet no two statements share a wait, since 7919 is prime and does not divide
        // 2700000. A time filed under the wrong statement is therefore caught.
        const auto wait = std::chrono::microseconds(300000 + (n * 7919) % 2700000);
        answers.push_back(yes);
        waits.push_back(wait);
        rig.Answer(yes ? 1 : 0, wait);
    }
    const TExamModel &m = rig.Exam.Model();
    QCOMPARE(m.Stage, stFinished);
    // Leaving the last statement still moves the number on, so a finished run stands one past the
    // count. Code that indexes by CurrentStatement has to look at the stage first.
    QCOMPARE(m.CurrentStatement, Resource::StatementCount + 1);
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        // An element of std::vector<bool> is a proxy object and not a bool, and QCOMPARE wants
        // both sides of one type, hence the cast.
        QCOMPARE(m.Responses[n].Answer, static_cast<bool>(answers[i]));
        // QCOMPARE allows doubles a small relative difference, so the seconds need not have been
        // rounded by the same route here and in the model. Statement 1 expects 307919 us as
        // 0.307919 s.
        QCOMPARE(m.Responses[n].ResponseTime, static_cast<double>(waits[i].count()) / 1e6);
    }
}

void TestQuestionnaire::bbTestClick_startsWithStatementOneInOrder()
{
    ExamRig rig;
    rig.Register();
    rig.Screen.Log.clear();
    rig.Exam.bbTestClick();
    const std::vector<std::string> expected = {"clock", // the start of the test, for the record
                                               "pointer",        "statement 1",
                                               "clock", // the statement's onset
                                               "when presented", "when shown"};
    // Both callbacks are asked for after the text is set. "when presented" brings back the time of
    // the frame that corrects the onset, and "when shown" releases work that must not delay the
    // statement, such as beginning the record.
    QCOMPARE(rig.Screen.Log, expected);
    QCOMPARE(rig.Exam.Model().Stage, stTesting);
    QCOMPARE(rig.Exam.Model().CurrentStatement, 1);
    QCOMPARE(rig.Screen.Statement->Number, 1);
    QCOMPARE(rig.Screen.Statement->Count, Resource::StatementCount);
    QCOMPARE(rig.Screen.Statement->Text, rig.Statements[0]);
    QVERIFY(!rig.Screen.Pressed && !rig.Screen.AdvanceOffered);
}

void TestQuestionnaire::statements_readInTheRegisteredSexsForm_data()
{
    // The index handed to Register: 0 picks the first form of a {first|second} mark, 1 the second,
    // and -1 a form that serves both.
    QTest::addColumn<int>("sex");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    // A one-letter word is tied to the next word by a no-break space, which keeps it from standing
    // alone at the end of a line. The expected text needs the same character, as a comparison
    // tells it from a plain space.
    const QString join = QString(QChar::Nbsp);
    QTest::newRow("male") << 0 << u"Я"_s + join + u"{поступил} верно."_s
                          << u"Я"_s + join + u"был готов."_s;
    QTest::newRow("female") << 1 << u"Я"_s + join + u"{поступила} верно."_s
                            << u"Я"_s + join + u"была готова."_s;
    // With no sex registered the common part is kept and what the second form adds goes in
    // brackets: готов|готова becomes готов(а).
    QTest::newRow("none registered")
        << -1 << u"Я"_s + join + u"{поступил(а)} верно."_s << u"Я"_s + join + u"был(а) готов(а)."_s;
}

void TestQuestionnaire::statements_readInTheRegisteredSexsForm()
{
    QFETCH(int, sex);
    QFETCH(QString, first);
    QFETCH(QString, second);

    ExamRig rig;
    // A brace that opens no mark is shown as it is.
    rig.Statements[0] = "Я {{поступил|поступила}} верно.";
    // Two marks in one sentence check that each is resolved by itself, the first ending at its own
    // closing brace and not at the last one in the text.
    rig.Statements[1] = "Я {был|была} {готов|готова}.";
    rig.Register(sex);
    rig.Exam.bbTestClick();
    QCOMPARE(QString::fromStdString(rig.Screen.Statement->Text), first);
    rig.Answer(1);
    QCOMPARE(QString::fromStdString(rig.Screen.Statement->Text), second);
}

void TestQuestionnaire::sbEnterTaskClick_readsClockAroundTheAdvance()
{
    ExamRig rig;
    rig.StartTest();
    rig.Screen.ClickAnswer(1);
    // The click logs its choice, so it is cleared away to leave only what Enter causes.
    rig.Screen.Log.clear();
    rig.Exam.sbEnterTaskClick();
    // The response time's end, then the next statement's onset just before its text is set.
    const std::vector<std::string> expected = {"clock", "clock", "statement 2", "when presented",
                                               "when shown"};
    // Unlike at the start and the end of the test, the pointer is not touched between statements.
    QCOMPARE(rig.Screen.Log, expected);
}

void TestQuestionnaire::responseTime_data()
{
    // The two lists are wall times as hour, minute, second and millisecond, when the statement
    // appears and when it is left. The steady clock moves by elapsedUs whatever they say, and
    // expected always follows it.
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<QList<int>>("wallLeft");
    QTest::addColumn<int>("elapsedUs");
    QTest::addColumn<double>("expected");

    // From 10:59:59.900 to 11:00:01.100 is 1.2 s by either clock. This row and the next would
    // catch a time worked out from the wall fields with the carry into the hour or the day lost.
    QTest::newRow("across an hour")
        << QList<int>{10, 59, 59, 900} << QList<int>{11, 0, 1, 100} << 1200000 << 1.2;
    QTest::newRow("across midnight")
        << QList<int>{23, 59, 59, 500} << QList<int>{0, 0, 0, 700} << 1200000 << 1.2;
    // The wall clock goes from 12:00:00.000 back to 11:00:02.500, and its difference would be
    // -3597.5 s. The steady clock has moved 2.5 s, and that is what counts.
    QTest::newRow("wall clock set back")
        << QList<int>{12, 0, 0, 0} << QList<int>{11, 0, 2, 500} << 2500000 << 2.5;
    // The wall fields stop at the millisecond and would give 0.3 s. The steady clock keeps the
    // remaining 250 us.
    QTest::newRow("sub-millisecond")
        << QList<int>{9, 0, 0, 0} << QList<int>{9, 0, 0, 300} << 300250 << 0.30025;
}

void TestQuestionnaire::responseTime()
{
    QFETCH(QList<int>, shown);
    QFETCH(QList<int>, wallLeft);
    QFETCH(int, elapsedUs);
    QFETCH(double, expected);

    ExamRig rig;
    rig.Register();
    // Set before the click, because bbTestClick is what puts statement 1 up and notes the wall
    // time it was shown at.
    rig.Clock.SetTimeOfDay(shown[0], shown[1], shown[2], shown[3]);
    rig.Exam.bbTestClick();
    const TTimeOfDay at = rig.Exam.Model().StatementShownAt;
    QCOMPARE(QList<int>({at.Hour, at.Minute, at.Second, at.Millisecond}), shown);

    rig.Screen.ClickAnswer(0);
    // Steady and wall time are moved separately here, so that a row can make the two disagree.
    rig.Clock.Steady += std::chrono::microseconds(elapsedUs);
    rig.Clock.SetTimeOfDay(wallLeft[0], wallLeft[1], wallLeft[2], wallLeft[3]);
    rig.Exam.sbEnterTaskClick();
    QCOMPARE(rig.Exam.Model().Responses[1].ResponseTime, expected);
}

void TestQuestionnaire::answerChanges_lastChoiceKeptAndTimeRunsFromOnset()
{
    ExamRig rig;
    rig.StartTest();
    rig.Screen.ClickAnswer(1);
    rig.Clock.Advance(400ms);
    rig.Screen.ClickAnswer(0);
    QVERIFY(rig.Screen.Pressed == TAnswer::No);
    QVERIFY(rig.Screen.Chosen == TAnswer::No);
    rig.Clock.Advance(600ms);
    rig.Exam.sbEnterTaskClick();
    QCOMPARE(rig.Exam.Model().Responses[1].Answer, false);
    // Both waits count, 400 ms + 600 ms = 1 s. A time restarted by the change of answer would come
    // out as 0.6 s.
    QCOMPARE(rig.Exam.Model().Responses[1].ResponseTime, 1.0);
}

void TestQuestionnaire::responseTime_runsFromWhenTheDisplayShowedTheStatement_data()
{
    QTest::addColumn<int>("statement");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<double>("expected");

    // The display shows each statement 2.5 ms after its text is set; Enter comes 500 ms after that.
    QTest::newRow("statement 1, after F1") << 1 << true << 0.5;
    QTest::newRow("statement 2, after Enter") << 2 << true << 0.5;
    QTest::newRow("the last statement") << Resource::StatementCount << true << 0.5;
    // Without a report the onset stays where the text was set, so the wait for the frame counts as
    // well: 2.5 ms + 500 ms = 0.5025 s.
    QTest::newRow("no word from the display: from the text") << 2 << false << 0.5025;
}

void TestQuestionnaire::responseTime_runsFromWhenTheDisplayShowedTheStatement()
{
    QFETCH(int, statement);
    QFETCH(bool, reported);
    QFETCH(double, expected);

    ExamRig rig;
    rig.StartTest();
    for (int n = 1; n < statement; ++n) {
        // The statements before the one under test are reported too, so that it follows a
        // corrected onset. A correction carried over from one statement to the next would show in
        // its time.
        rig.Screen.Present(rig.Clock.Steady);
        rig.Answer(1);
    }
    rig.Clock.Advance(2500us);
    if (reported) {
        // The report moves the onset from the text to the frame, 2.5 ms later, which leaves just
        // the 500 ms that pass below.
        rig.Screen.Present(rig.Clock.Steady);
    }
    rig.Screen.ClickAnswer(0);
    rig.Clock.Advance(500ms);
    rig.Exam.sbEnterTaskClick();
    QCOMPARE(rig.Exam.Model().Responses[statement].ResponseTime, expected);
    // The statement after it runs from its own text again until its own report.
    if (statement < Resource::StatementCount) {
        rig.Answer(1, 700ms);
        QCOMPARE(rig.Exam.Model().Responses[statement + 1].ResponseTime, 0.7);
    }
}

void TestQuestionnaire::presentationReport_ofAnotherShowing_changesNothing_data()
{
    QTest::addColumn<QString>("report");
    QTest::newRow("statement 1's, after it was left") << u"earlier statement"_s;
    QTest::newRow("before the text was set") << u"too early"_s;
    QTest::newRow("a second report of the same frame") << u"twice"_s;
    QTest::newRow("a start that failed") << u"failed start"_s;
}

void TestQuestionnaire::presentationReport_ofAnotherShowing_changesNothing()
{
    QFETCH(QString, report);
    ScriptedRecorder recorder;
    // A failed begin sends the exam back to the instruction before StartTest returns, which leaves
    // the first showing's report without a statement of its own.
    recorder.FailBegin = report == u"failed start"_s;
    ExamRig rig(&recorder);
    rig.StartTest();
    // Kept by hand so that it can be called late, early or twice, whatever the screen shows by
    // then. A report belongs to one showing and may correct that showing's onset alone.
    const auto firstShowing = rig.Screen.PresentationReports.front();
    // The moment the response time should run from. A branch moves it only where the exam has to
    // take a new onset.
    std::chrono::steady_clock::time_point onset = rig.Clock.Steady;
    if (report == u"earlier statement"_s) {
        rig.Answer(1);
        onset = rig.Clock.Steady;
        // Statement 2 has been up for 1 ms when statement 1's report comes. Its time must be 801
        // ms, where taking the report would make it 800 ms.
        rig.Clock.Advance(1ms);
        firstShowing(rig.Clock.Steady);
    } else if (report == u"too early"_s) {
        // A frame from before the text was set cannot have held the statement, so the onset stays
        // at the text.
        firstShowing(rig.Clock.Steady - 1ms);
    } else if (report == u"twice"_s) {
        // The first report counts: the onset moves to 2 ms after the text, and the second report,
        // 3 ms later, is ignored. The response time is then 3 ms + 800 ms = 803 ms.
        rig.Clock.Advance(2ms);
        onset = rig.Clock.Steady;
        firstShowing(rig.Clock.Steady);
        rig.Clock.Advance(3ms);
        firstShowing(rig.Clock.Steady);
    } else {
        // F1 again once the fault is mended: statement 1 is shown anew, and the first showing's
        // report comes late.
        QCOMPARE(rig.Exam.Model().Stage, stInstruction);
        recorder.FailBegin = false;
        rig.Clock.Advance(5s);
        rig.Exam.bbTestClick();
        onset = rig.Clock.Steady;
        rig.Clock.Advance(1ms);
        // Both showings are of statement 1, so its number cannot tell them apart. The late report
        // has to be recognised as belonging to the earlier showing.
        firstShowing(rig.Clock.Steady);
    }
    // This is 2 in the row that answered statement 1 first, and 1 in the others.
    const int statement = rig.Exam.Model().CurrentStatement;
    rig.Screen.ClickAnswer(1);
    rig.Clock.Advance(800ms);
    const std::chrono::steady_clock::time_point left = rig.Clock.Steady;
    rig.Exam.sbEnterTaskClick();
    QCOMPARE(rig.Exam.Model().Responses[statement].ResponseTime,
             std::chrono::duration<double>(left - onset).count());
}

void TestQuestionnaire::clickingPressedButton_recordsSameAnswerAgain()
{
    ExamRig rig;
    rig.StartTest();
    rig.Screen.ClickAnswer(1);
    rig.Screen.Log.clear();
    rig.Screen.ClickAnswer(1);
    // The button neither comes up nor withdraws the choice on a second click. The choice is simply
    // reported again, so the log holds it once after the clearing.
    QCOMPARE(rig.Screen.Log, std::vector<std::string>({"chosen yes"}));
    QVERIFY(rig.Screen.Pressed == TAnswer::Yes);
    QVERIFY(rig.Screen.AdvanceOffered);
    QCOMPARE(rig.Exam.Model().Responses[1].Answer, true);
}

void TestQuestionnaire::beforeAnswer_advanceIsDisabled()
{
    ExamRig rig;
    rig.StartTest();
    QVERIFY(!rig.Screen.AdvanceOffered);
    QVERIFY(!rig.Screen.Pressed);
    // Answers yes and moves on, so the checks that follow would find statement 1's pressed button
    // if the advance did not release it.
    rig.Answer(1);
    QVERIFY(!rig.Screen.AdvanceOffered);
    QVERIFY(!rig.Screen.Pressed && !rig.Screen.Chosen);
    QCOMPARE(rig.Exam.Model().CurrentStatement, 2);
    // Enter before an answer is no advance.
    rig.Exam.FormKeyDown(VirtualKeys::Return, 0);
    QCOMPARE(rig.Exam.Model().CurrentStatement, 2);
}

void TestQuestionnaire::statementNumber_countsOutOfTheWhole_data()
{
    QTest::addColumn<int>("statement");
    QTest::newRow("first") << 1;
    QTest::newRow("twelfth") << 12;
    QTest::newRow("last") << 434;
}

void TestQuestionnaire::statementNumber_countsOutOfTheWhole()
{
    QFETCH(int, statement);

    ExamRig rig;
    rig.StartTest();
    // Answers up to the statement wanted and leaves it open. The last row takes 433 answers, and
    // one more would end the test.
    while (rig.Exam.Model().CurrentStatement < statement) {
        rig.Answer(1);
    }
    QCOMPARE(rig.Screen.Statement->Number, statement);
    QCOMPARE(rig.Screen.Statement->Count, 434);
    QCOMPARE(rig.Screen.Statement->Text, rig.Statements[static_cast<std::size_t>(statement - 1)]);
    QVERIFY(!rig.Screen.AdvanceOffered);
    // Choosing an answer leaves the same statement in place. It only opens the way for Enter.
    rig.Screen.ClickAnswer(0);
    QCOMPARE(rig.Screen.Statement->Number, statement);
    QVERIFY(rig.Screen.Chosen == TAnswer::No);
    QVERIFY(rig.Screen.AdvanceOffered);
}

void TestQuestionnaire::finish_playsSoundHidesInOrderAndThanks()
{
    ExamRig rig;
    rig.StartTest();
    while (rig.Exam.Model().CurrentStatement < Resource::StatementCount) {
        rig.Answer(0);
    }
    rig.Screen.ClickAnswer(1);
    rig.Clock.Advance(2500ms);
    // Read before Enter to compare with FinishedAt, since the exam takes its finishing time while
    // handling that click.
    const TLocalDateTime left = rig.Clock.Wall;
    rig.Screen.Log.clear();
    rig.Exam.sbEnterTaskClick();

    // A single clock reading serves both the last response time and the finishing time. No "when
    // presented" follows, as the closing screen has no onset to correct.
    const std::vector<std::string> expected = {"clock", "sound ID_FINISH", "closing", "pointer",
                                               "when shown"};
    QCOMPARE(rig.Screen.Log, expected);
    const TExamModel &m = rig.Exam.Model();
    QCOMPARE(m.Stage, stFinished);
    QCOMPARE(m.Responses[434].Answer, true);
    QCOMPARE(m.Responses[434].ResponseTime, 2.5);
    // The last statement is left when Enter is read.
    QVERIFY(m.FinishedAt.Date == left.Date);
    QCOMPARE(m.FinishedAt.Time.Hour, left.Time.Hour);
    QCOMPARE(m.FinishedAt.Time.Minute, left.Time.Minute);
    QCOMPARE(m.FinishedAt.Time.Second, left.Time.Second);
    QCOMPARE(m.FinishedAt.Time.Millisecond, left.Time.Millisecond);
    QVERIFY(rig.Screen.View == FakeScreen::TView::Closing);
    QCOMPARE(rig.Screen.ClosingLines,
             std::vector<std::string>({"Ответы на вопросы закончены.", "Спасибо за работу."}));
}

void TestQuestionnaire::stationLock_takenWhenRegistrationCompletesAndKeptToTheEnd()
{
    ExamRig rig;
    // The form is filled in step by step and not through Register, so that the lock can be checked
    // while the name is still missing.
    rig.Screen.Sex = 0;
    rig.Exam.cbSexChange();
    rig.Screen.Type(TSubjectField::Code, "A-17");
    QCOMPARE(rig.Screen.Locks, 0);
    rig.Screen.Type(TSubjectField::Name, "Иванова А.Б.");
    rig.Exam.BtnEnterClick();
    QCOMPARE(rig.Screen.Locks, 1);
    rig.Exam.bbTestClick();
    while (rig.Exam.Model().CurrentStatement < Resource::StatementCount) {
        rig.Answer(1);
    }
    // Still one lock with the last statement open: answering neither takes it again nor waits for
    // the finish to take it.
    QCOMPARE(rig.Screen.Locks, 1);
    rig.Answer(0);
    QCOMPARE(rig.Exam.Model().Stage, stFinished);
    QCOMPARE(rig.Screen.Locks, 1);
}

void TestQuestionnaire::practice_pressesNotCarriedIntoStatementOne()
{
    ExamRig rig;
    rig.Register();
    rig.Screen.ClickAnswer(1);
    rig.Screen.ClickAnswer(0);
    QVERIFY(rig.Screen.Pressed == TAnswer::No);
    QVERIFY(!rig.Screen.Chosen);
    QCOMPARE(rig.Exam.Model().Responses[1].Answer, false);

    // The start has to release the practice press. A button still down would look like an answer
    // to statement 1 that was never given.
    rig.Exam.bbTestClick();
    QVERIFY(!rig.Screen.Pressed && !rig.Screen.Chosen);
    QVERIFY(!rig.Screen.AdvanceOffered);
    // Enter needs an answer of statement 1's own.
    rig.Exam.FormKeyDown(VirtualKeys::Return, 0);
    QCOMPARE(rig.Exam.Model().CurrentStatement, 1);
}

void TestQuestionnaire::recordFailureAtStart_backToF1WithTheNotice_data()
{
    // How many statements are answered before the failed start becomes known.
    QTest::addColumn<int>("answered");
    // What the notice says, below the recorder's error, of the answers given.
    QTest::addColumn<QString>("lost");
    QTest::newRow("told once statement 1 is on screen")
        << 0 << u"Ответов после нажатия F1 ещё не было, ничего не потеряно."_s;
    // A folder that is slow to make: the subject has gone on meanwhile, and those answers are
    // not on disk.
    QTest::newRow("told after one answer")
        << 1
        << u"Ответ на утверждение 1, данный после нажатия F1, не записан: после нажатия F1 тест "
           "снова начнётся с утверждения 1."_s;
    // More than one answer is told as a range, here 1 to 3, where a single one is named by its
    // number.
    QTest::newRow("told after three answers")
        << 3
        << u"Ответы на утверждения с 1 по 3, данные после нажатия F1, не записаны: "
           "после нажатия F1 тест снова начнётся с утверждения 1."_s;
}

void TestQuestionnaire::recordFailureAtStart_backToF1WithTheNotice()
{
    QFETCH(int, answered);
    QFETCH(QString, lost);
    ScriptedRecorder recorder;
    recorder.FailBegin = true;
    // With HoldStart the outcome of begin is kept back until EndStart, which leaves room for
    // answers in between. With no answers the failure comes as soon as the record is begun.
    recorder.HoldStart = answered > 0;
    ExamRig rig(&recorder);
    rig.Register();
    // Beginning the record waits for the screen's shown task. Holding that task lets the test look
    // at statement 1 before any failure can arrive.
    rig.Screen.HoldShown = true;
    rig.Exam.bbTestClick();
    // Statement 1 is shown without waiting for the record, which is begun once it is.
    QCOMPARE(rig.Screen.Statement->Text, rig.Statements[0]);
    QVERIFY(rig.Screen.Notices.empty());
    rig.Screen.HoldShown = false;
    rig.Screen.RunShown();
    for (int n = 0; n < answered; ++n) {
        rig.Answer(1);
    }
    if (recorder.HoldStart) {
        recorder.EndStart();
    }

    QCOMPARE(rig.Screen.Notices,
             std::vector<std::string>{recorder.BeginError + "\n\n" + lost.toStdString()});
    QVERIFY(rig.Screen.NoticeShown);
    // A reference to the live model, so the checks further down follow it through the second start
    // as well.
    const TExamModel &m = rig.Exam.Model();
    QCOMPARE(m.Stage, stInstruction);
    // Nothing of the run that could not be kept is left to be kept or told.
    QCOMPARE(m.StatementsAnswered(), 0);
    QCOMPARE(m.Responses[1].ResponseTime, 0.0);
    // The instruction again, with its sample statement and the start of the test offered.
    QVERIFY(rig.Screen.View == FakeScreen::TView::Instruction);
    QVERIFY(!rig.Screen.Statement);
    QVERIFY(!rig.Screen.AdvanceOffered);
    QVERIFY(!rig.Screen.Pressed && !rig.Screen.Chosen);
    // Its answer buttons are practice again: a click chooses nothing, Enter does not advance.
    rig.Screen.Log.clear();
    rig.Screen.ClickAnswer(1);
    rig.Exam.FormKeyDown(VirtualKeys::Return, 0);
    QVERIFY(!rig.Screen.Chosen);
    QCOMPARE(rig.Screen.Log, std::vector<std::string>());
    QCOMPARE(m.Stage, stInstruction);
    // The examination is named at the first F1 and keeps its name through the failed start.
    const std::string id = m.ExaminationId;
    // The name is a version 4 UUID in lower case, with a 4 opening the third group and 8, 9, a or
    // b the fourth. It was copied from the model, so the later comparison is not of the name with
    // itself.
    QVERIFY2(
        QRegularExpression(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
            .match(QString::fromStdString(id))
            .hasMatch(),
        id.c_str());
    // Calls are only added to the list, so this count is the index of the first call that the
    // second start makes.
    const std::size_t calls = recorder.Calls.size();

    // F1 again, the fault mended: the test starts at statement 1, the notice goes, and the
    // record is begun afresh with no answer in it.
    recorder.FailBegin = false;
    rig.Clock.Advance(std::chrono::seconds(5));
    rig.Exam.FormKeyDown(VirtualKeys::F1, 0);
    QCOMPARE(m.Stage, stTesting);
    QCOMPARE(m.CurrentStatement, 1);
    QCOMPARE(rig.Screen.Statement->Text, rig.Statements[0]);
    QVERIFY(!rig.Screen.NoticeShown);
    QVERIFY(rig.Screen.Errors.empty());
    QCOMPARE(recorder.Calls[calls], std::string("begin"));
    QCOMPARE(recorder.LeftAtCall[calls], 0);
    rig.Answer(0);
    QCOMPARE(recorder.LeftAtCall.back(), 1);
    QCOMPARE(m.Responses[1].Answer, false);
    // Answer waits 500 ms when it is given no wait. The 5 s before F1 belong to the instruction
    // and do not count.
    QCOMPARE(m.Responses[1].ResponseTime, 0.5);
    QCOMPARE(m.ExaminationId, id);
    // A fixed name would match the pattern as well, so a second examination is started to see that
    // its name differs.
    ExamRig other;
    other.StartTest();
    QVERIFY(other.Exam.Model().ExaminationId != id);
}

void TestQuestionnaire::recordFailureDuringTest_toldOnlyAtTheEnd()
{
    ScriptedRecorder recorder;
    ExamRig rig(&recorder);
    rig.StartTest();
    rig.Answer(1);
    // The writes after statements 2 and 3 fail and the one after statement 4 works again. The good
    // write must not wipe out the memory of the failed ones.
    recorder.FailAdvance = true;
    rig.Answer(0);
    rig.Answer(1);
    recorder.FailAdvance = false;
    rig.Answer(1);
    QCOMPARE(rig.Exam.Model().CurrentStatement, 5);
    // The record is flushed once statement 1 is shown, then after every statement.
    QCOMPARE(recorder.Calls, std::vector<std::string>(
                                 {"begin", "advance", "advance", "advance", "advance", "advance"}));
    // Every call hands over the whole record as it stands, the statement just left included.
    QCOMPARE(recorder.LeftAtCall, std::vector<int>({0, 0, 1, 2, 3, 4}));
    // Nothing interrupts the subject.
    QVERIFY(rig.Screen.Notices.empty() && rig.Screen.Errors.empty());

    while (rig.Exam.Model().Stage == stTesting) {
        rig.Answer(1);
    }
    // Two writes failed, yet there is one notice, and it comes although the finished record was
    // written.
    QCOMPARE(rig.Screen.Notices, std::vector<std::string>({"a write failed during the test; "}));
    QCOMPARE(rig.Screen.Log.back(), std::string("notice"));
    // The finished record is on disk: closing has nothing more to tell.
    rig.Exam.FormClose();
    QVERIFY(rig.Screen.Errors.empty());
}

void TestQuestionnaire::finalRecordFailure_reportedAndRetriedOnClose()
{
    ScriptedRecorder recorder;
    recorder.FailFinish = true;
    ExamRig rig(&recorder);
    rig.StartTest();
    while (rig.Exam.Model().Stage == stTesting) {
        rig.Answer(1);
    }
    QCOMPARE(rig.Screen.Notices.size(), std::size_t(1));
    QCOMPARE(rig.Screen.Log.back(), std::string("notice"));
    // The record whose writing failed was complete, all 434 answers in it, so a retry has
    // everything it needs.
    QCOMPARE(recorder.LeftAtCall.back(), 434);

    // Closing tries once more; what still failed is told, and the window stays unless the
    // operator closes it all the same.
    rig.Screen.CloseAnyway = false;
    QVERIFY(!rig.Exam.FormClose());
    QCOMPARE(recorder.Calls.back(), std::string("finish"));
    QCOMPARE(rig.Screen.Errors.size(), std::size_t(1));
    QCOMPARE(rig.Screen.Log.back(), std::string("ask to close"));

    recorder.FailFinish = false;
    QVERIFY(rig.Exam.FormClose());
    QCOMPARE(rig.Screen.Errors.size(), std::size_t(1));
    // One finish came at the end of the test, one at the refused close and one at the close that
    // worked. The close after that makes no fourth, because the record is already written.
    QCOMPARE(std::count(recorder.Calls.begin(), recorder.Calls.end(), "finish"), 3);
    rig.Exam.FormClose();
    QCOMPARE(std::count(recorder.Calls.begin(), recorder.Calls.end(), "finish"), 3);
}

void TestQuestionnaire::closeBeforeRecordWritten_writesItOnClose()
{
    ScriptedRecorder recorder;
    ExamRig rig(&recorder);
    rig.StartTest();
    // From here the work that waits for a statement to be shown is held, so the two answers below
    // reach the model but not the recorder.
    rig.Screen.HoldShown = true;
    rig.Answer(1);
    rig.Answer(0);
    // Nothing is handed over while the statement is still being put on screen.
    QCOMPARE(recorder.Calls, std::vector<std::string>({"begin", "advance"}));

    rig.Exam.FormClose();
    // Both answers go out in one advance, as a call carries the record as it stands. The test was
    // left unfinished, so the record ends with close and not with finish.
    QCOMPARE(recorder.Calls, std::vector<std::string>({"begin", "advance", "advance", "close"}));
    QCOMPARE(recorder.LeftAtCall.back(), 2);
    // A held task that runs after all finds nothing left to hand over.
    rig.Screen.RunShown();
    QCOMPARE(recorder.Calls.size(), std::size_t(4));
}

// The screen is a fake and no window opens, so an application object without a GUI is enough. The
// moc include after it is needed because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestQuestionnaire)
#include "tst_questionnaire.moc"
