#include "ExamRig.h"
#include "ScriptedRecorder.h"

#include <QRegularExpression>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;

using namespace std::chrono_literals;

class TestQuestionnaire : public QObject
{
    Q_OBJECT

private slots:
    void createAnswerButtons_leavesBothUpAndUnattached();
    void wholeRun_recordsEveryAnswerAndResponseTime();
    void bbTestClick_startsWithStatementOneInOrder();
    void statements_readInTheRegisteredSexsForm_data();
    void statements_readInTheRegisteredSexsForm();
    void sbEnterTaskClick_readsClockAroundTheAdvance();
    void responseTime_data();
    void responseTime();
    void answerChanges_lastChoiceKeptAndTimeRunsFromOnset();
    void clickingPressedButton_recordsSameAnswerAgain();
    void beforeAnswer_advanceIsDisabled();
    void statusTexts_data();
    void statusTexts();
    void finish_playsSoundHidesInOrderAndThanks();
    void stationLock_takenWhenRegistrationCompletesAndKeptToTheEnd();
    void practice_pressesNotCarriedIntoStatementOne();
    void recordFailureAtStart_keepsInstructionStage();
    void recordFailureDuringTest_toldOnlyAtTheEnd();
    void finalRecordFailure_reportedAndRetriedOnClose();
    void closeBeforeRecordWritten_writesItOnClose();
};

void TestQuestionnaire::createAnswerButtons_leavesBothUpAndUnattached()
{
    ExamRig rig;
    rig.Register();
    for (const auto &b : rig.Screen.Buttons) {
        // Both up and unmarked, not yet answering before the test starts.
        QVERIFY(b.Created);
        QVERIFY(b.Colour == TColour::clBlack);
        QVERIFY(!b.Down);
        QVERIFY(!b.Attached);
    }
    QVERIFY(!rig.Screen.AllowAllUp);
}

void TestQuestionnaire::wholeRun_recordsEveryAnswerAndResponseTime()
{
    ExamRig rig;
    rig.StartTest();
    std::vector<bool> answers;
    std::vector<std::chrono::microseconds> waits;
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        QCOMPARE(rig.Exam.Model().CurrentStatement, n);
        QCOMPARE(rig.Screen.Question, rig.Statements[static_cast<std::size_t>(n - 1)]);
        const bool yes = (n * 7) % 3 != 0;
        const auto wait = std::chrono::microseconds(300000 + (n * 7919) % 2700000);
        answers.push_back(yes);
        waits.push_back(wait);
        rig.Answer(yes ? 1 : 0, wait);
    }
    const TExamModel &m = rig.Exam.Model();
    QCOMPARE(m.Stage, stFinished);
    QCOMPARE(m.CurrentStatement, Resource::StatementCount + 1);
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        QCOMPARE(m.Responses[n].Answer, static_cast<bool>(answers[i]));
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
                                               "allow all up 0 true",
                                               "down 0 false",
                                               "colour 0 black",
                                               "attach 0",
                                               "allow all up 1 true",
                                               "down 1 false",
                                               "colour 1 black",
                                               "attach 1",
                                               "allow all up 0 false",
                                               "disable sbEnterTask",
                                               "pointer 0,0",
                                               "question",
                                               "hide bbTest",
                                               "status 0",
                                               "status 1",
                                               "status 2",
                                               "clock",
                                               "when shown"};
    QCOMPARE(rig.Screen.Log, expected);
    QCOMPARE(rig.Exam.Model().Stage, stTesting);
    QCOMPARE(rig.Exam.Model().CurrentStatement, 1);
    QCOMPARE(rig.Screen.Question, rig.Statements[0]);
    QCOMPARE(rig.Screen.Status[0], std::string("1-е утверждение из 434"));
}

void TestQuestionnaire::statements_readInTheRegisteredSexsForm_data()
{
    QTest::addColumn<int>("sex");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    const QString join = QString(QChar::Nbsp);
    QTest::newRow("male") << 0 << u"Я"_s + join + u"{поступил} верно."_s
                          << u"Я"_s + join + u"был готов."_s;
    QTest::newRow("female") << 1 << u"Я"_s + join + u"{поступила} верно."_s
                            << u"Я"_s + join + u"была готова."_s;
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
    rig.Statements[1] = "Я {был|была} {готов|готова}.";
    rig.Register(sex);
    rig.Exam.bbTestClick();
    QCOMPARE(QString::fromStdString(rig.Screen.Question), first);
    rig.Answer(1);
    QCOMPARE(QString::fromStdString(rig.Screen.Question), second);
}

void TestQuestionnaire::sbEnterTaskClick_readsClockAroundTheAdvance()
{
    ExamRig rig;
    rig.StartTest();
    rig.Screen.ClickAnswer(1);
    rig.Screen.Log.clear();
    rig.Exam.sbEnterTaskClick();
    const std::vector<std::string> expected = {"clock",
                                               "allow all up 0 true",
                                               "down 0 false",
                                               "colour 0 black",
                                               "allow all up 1 true",
                                               "down 1 false",
                                               "colour 1 black",
                                               "allow all up 0 false",
                                               "disable sbEnterTask",
                                               "status 1",
                                               "status 2",
                                               "status 0",
                                               "clock",
                                               "question",
                                               "when shown"};
    QCOMPARE(rig.Screen.Log, expected);
}

void TestQuestionnaire::responseTime_data()
{
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<QList<int>>("wallLeft");
    QTest::addColumn<int>("elapsedUs");
    QTest::addColumn<double>("expected");

    QTest::newRow("across an hour")
        << QList<int>{10, 59, 59, 900} << QList<int>{11, 0, 1, 100} << 1200000 << 1.2;
    QTest::newRow("across midnight")
        << QList<int>{23, 59, 59, 500} << QList<int>{0, 0, 0, 700} << 1200000 << 1.2;
    QTest::newRow("wall clock set back")
        << QList<int>{12, 0, 0, 0} << QList<int>{11, 0, 2, 500} << 2500000 << 2.5;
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
    rig.Clock.SetTimeOfDay(shown[0], shown[1], shown[2], shown[3]);
    rig.Exam.bbTestClick();
    const TTimeOfDay at = rig.Exam.Model().StatementShownAt;
    QCOMPARE(QList<int>({at.Hour, at.Minute, at.Second, at.Millisecond}), shown);

    rig.Screen.ClickAnswer(0);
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
    QVERIFY(rig.Screen.Buttons[0].Down && !rig.Screen.Buttons[1].Down);
    QVERIFY(rig.Screen.Buttons[0].Colour == TColour::clRed);
    QVERIFY(rig.Screen.Buttons[1].Colour == TColour::clBlack);
    QCOMPARE(rig.Screen.Status[1], std::string("Ответ: Нет"));
    rig.Clock.Advance(600ms);
    rig.Exam.sbEnterTaskClick();
    QCOMPARE(rig.Exam.Model().Responses[1].Answer, false);
    QCOMPARE(rig.Exam.Model().Responses[1].ResponseTime, 1.0);
}

void TestQuestionnaire::clickingPressedButton_recordsSameAnswerAgain()
{
    ExamRig rig;
    rig.StartTest();
    rig.Screen.ClickAnswer(1);
    rig.Screen.ClickAnswer(1);
    QVERIFY(rig.Screen.Buttons[1].Down);
    QVERIFY(rig.Screen.Buttons[1].Colour == TColour::clRed);
    QVERIFY(rig.Screen.Buttons[0].Colour == TColour::clBlack);
    QVERIFY(rig.Screen.EnterTaskOn);
    QCOMPARE(rig.Exam.Model().Responses[1].Answer, true);
    QCOMPARE(rig.Screen.Status[1], std::string("Ответ: Да"));
}

void TestQuestionnaire::beforeAnswer_advanceIsDisabled()
{
    ExamRig rig;
    rig.StartTest();
    QVERIFY(!rig.Screen.EnterTaskOn);
    QVERIFY(!rig.Screen.Buttons[0].Down && !rig.Screen.Buttons[1].Down);
    rig.Answer(1);
    QVERIFY(!rig.Screen.EnterTaskOn);
    QVERIFY(!rig.Screen.Buttons[0].Down && !rig.Screen.Buttons[1].Down);
    QCOMPARE(rig.Exam.Model().CurrentStatement, 2);
}

void TestQuestionnaire::statusTexts_data()
{
    QTest::addColumn<int>("statement");
    QTest::addColumn<QString>("numberText");
    QTest::newRow("first") << 1 << QStringLiteral("1-е утверждение из 434");
    QTest::newRow("twelfth") << 12 << QStringLiteral("12-е утверждение из 434");
    QTest::newRow("last") << 434 << QStringLiteral("434-е утверждение из 434");
}

void TestQuestionnaire::statusTexts()
{
    QFETCH(int, statement);
    QFETCH(QString, numberText);

    ExamRig rig;
    rig.StartTest();
    while (rig.Exam.Model().CurrentStatement < statement) {
        rig.Answer(1);
    }
    const auto &status = rig.Screen.Status;
    QCOMPARE(QString::fromStdString(status[0]), numberText);
    QCOMPARE(status[1], std::string("Ответ:"));
    QCOMPARE(status[2], std::string("Для выбора ответа используйте клавиши [0] или [1], либо "
                                    "кнопки [Да] или [Нет]"));
    rig.Screen.ClickAnswer(0);
    QCOMPARE(QString::fromStdString(status[0]), numberText);
    QCOMPARE(status[1], std::string("Ответ: Нет"));
    QCOMPARE(
        status[2],
        std::string("Для перехода к следующему заданию используйте кнопку или клавишу [Enter]"));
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
    const TLocalDateTime left = rig.Clock.Wall;
    rig.Screen.Log.clear();
    rig.Exam.sbEnterTaskClick();

    const std::vector<std::string> expected = {
        "clock",         "sound ID_FINISH",  "hide gbQuestions",
        "hide gbAnswer", "hide sbEnterTask", "hide StatusBar1",
        "pointer 0,0",   "closing lines",    "when shown"};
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
    QCOMPARE(rig.Screen.Instruction,
             std::vector<std::string>({"Ответы на вопросы закончены.", "Спасибо за работу."}));
}

void TestQuestionnaire::stationLock_takenWhenRegistrationCompletesAndKeptToTheEnd()
{
    ExamRig rig;
    rig.Screen.SexIndex = 0;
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
    QCOMPARE(rig.Screen.Locks, 1);
    rig.Answer(0);
    QCOMPARE(rig.Exam.Model().Stage, stFinished);
    QCOMPARE(rig.Screen.Locks, 1);
}

void TestQuestionnaire::practice_pressesNotCarriedIntoStatementOne()
{
    ExamRig rig;
    rig.Register();
    const auto statusBefore = rig.Screen.Status;
    rig.Screen.ClickAnswer(1);
    rig.Screen.ClickAnswer(0);
    QVERIFY(rig.Screen.Buttons[0].Down);
    QVERIFY(rig.Screen.Buttons[0].Colour == TColour::clBlack);
    QCOMPARE(rig.Screen.Status, statusBefore);
    QCOMPARE(rig.Exam.Model().Responses[1].Answer, false);

    rig.Exam.bbTestClick();
    for (const auto &b : rig.Screen.Buttons) {
        QVERIFY(!b.Down);
        QVERIFY(b.Colour == TColour::clBlack);
    }
    QVERIFY(!rig.Screen.EnterTaskOn);
}

void TestQuestionnaire::recordFailureAtStart_keepsInstructionStage()
{
    ScriptedRecorder recorder;
    recorder.FailBegin = true;
    ExamRig rig(&recorder);
    rig.Register();
    rig.Screen.Log.clear();
    rig.Exam.bbTestClick();
    QCOMPARE(rig.Screen.Log, std::vector<std::string>({"clock", "notice"}));
    QCOMPARE(rig.Screen.Notices.size(), std::size_t(1));
    QVERIFY(rig.Screen.Notices[0].find("/results/x.csv: disk full") != std::string::npos);
    // The examination is named at the first F1 and keeps its name through the failed start.
    const std::string id = rig.Exam.Model().ExaminationId;
    QVERIFY2(
        QRegularExpression(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
            .match(QString::fromStdString(id))
            .hasMatch(),
        id.c_str());
    QCOMPARE(rig.Exam.Model().Stage, stInstruction);
    QVERIFY(rig.Screen.Visible[TControl::bbTest]);

    // F1 again, the fault mended: the test starts and the notice goes.
    recorder.FailBegin = false;
    rig.Exam.bbTestClick();
    QCOMPARE(rig.Exam.Model().Stage, stTesting);
    QCOMPARE(rig.Screen.Notices.size(), std::size_t(1));
    QVERIFY(!rig.Screen.NoticeShown);
    QVERIFY(rig.Screen.Errors.empty());
    QCOMPARE(rig.Exam.Model().ExaminationId, id);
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
    QCOMPARE(std::count(recorder.Calls.begin(), recorder.Calls.end(), "finish"), 3);
    rig.Exam.FormClose();
    QCOMPARE(std::count(recorder.Calls.begin(), recorder.Calls.end(), "finish"), 3);
}

void TestQuestionnaire::closeBeforeRecordWritten_writesItOnClose()
{
    ScriptedRecorder recorder;
    ExamRig rig(&recorder);
    rig.StartTest();
    rig.Screen.HoldShown = true;
    rig.Answer(1);
    rig.Answer(0);
    // Nothing is handed over while the statement is still being put on screen.
    QCOMPARE(recorder.Calls, std::vector<std::string>({"begin", "advance"}));

    rig.Exam.FormClose();
    QCOMPARE(recorder.Calls, std::vector<std::string>({"begin", "advance", "advance", "close"}));
    QCOMPARE(recorder.LeftAtCall.back(), 2);
    // A held task that runs after all finds nothing left to hand over.
    rig.Screen.RunShown();
    QCOMPARE(recorder.Calls.size(), std::size_t(4));
}

QTEST_GUILESS_MAIN(TestQuestionnaire)
#include "tst_questionnaire.moc"
