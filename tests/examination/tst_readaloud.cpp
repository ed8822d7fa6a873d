/*
 * Checks the reading aloud of the instruction and the statements, using a voice that plays nothing
 * and notes what it is asked. The rig gives the voice to the exam, which calls Say, Prepare and
 * Silence, and the tests answer with Hear or Fail in the voice's place. Speech starts once the
 * screen has shown the text, and hearing one text lets the next be made ready. Reports carry the
 * key given to Say, by which a late one is told from the current reading.
 */
#include "ExamRig.h"
#include "ScriptedRecorder.h"
#include "VirtualKeys.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

// A voice that notes what it is asked, and hears or fails when the test says.
class FakeVoice : public TVoice
{
public:
    // The key is kept with the text because a report has to go back under it. Preparing a text
    // takes no key, so there is nothing to report for it.
    void Say(int key, const std::string &text) override
    {
        Said.push_back(text);
        LastKey = key;
    }
    void Prepare(const std::string &text) override { Prepared.push_back(text); }
    void Silence() override { ++Silenced; }

    // The last text said began to play at `at`, lasting `seconds`.
    void Hear(std::chrono::steady_clock::time_point at, double seconds)
    {
        // Start and length together give the end of the reading, which is what the spoken duration
        // is reckoned to.
        TellSpoken(LastKey, at, seconds);
    }
    // Reports under a key the test has kept, for a reading that is no longer the last one said.
    void HearEarlier(int key, std::chrono::steady_clock::time_point at, double seconds)
    {
        TellSpoken(key, at, seconds);
    }
    void Fail(const std::string &why) { TellFailed(LastKey, why); }

    std::vector<std::string> Said;
    std::vector<std::string> Prepared;
    // Means nothing until the first Say, so Hear and Fail are of use only after something was
    // said.
    int LastKey = 0;
    int Silenced = 0;
};

const std::string Instruction = "Инструкция с примером.";

struct ReadAloudRig : ExamRig
{
    explicit ReadAloudRig(TRecorder *recorder = nullptr) : ExamRig(recorder)
    {
        // Voice is declared below but already built when the constructor's body runs. The call
        // comes before any registration, so the instruction itself can be read.
        Exam.ReadAloud(Voice, Instruction);
    }
    void Key(std::uint16_t key) { Exam.FormKeyDown(key, 0); }
    const TResponse &Response(int n) const { return Exam.Model().Responses[n]; }

    FakeVoice Voice;
};

} // namespace

class TestReadAloud : public QObject
{
    Q_OBJECT

private slots:
    void instruction_spokenOnceShown_firstStatementMadeReadyOnceHeard();
    void statement_spokenOnlyOnceItsScreenIsShown();
    void reading_supersededBeforeItsScreenWasShown_neverStarts_data();
    void reading_supersededBeforeItsScreenWasShown_neverStarts();
    void nextStatement_madeReadyOnceThisOneOrItsRepeatIsHeard();
    void statements_spokenAsShownInTheSubjectsForm_data();
    void statements_spokenAsShownInTheSubjectsForm();
    void spokenDuration_runsFromTheOnsetToTheEndOfTheFirstReading();
    void spokenDuration_emptyWhenNothingWasHeardInTime();
    void repeatKey_readsAgainAndChangesNoAnswerNorTime();
    void repeatKey_withoutReadingAloud_doesNothing();
    void failureBeforeTheTest_toldToTheOperatorAtOnce();
    void failureDuringTheTest_statementsGoOnSilently_toldAtTheEnd();
    void failureDuringTheTest_toldWithTheRecordsReport();
    void finish_silencesTheVoice();
};

void TestReadAloud::instruction_spokenOnceShown_firstStatementMadeReadyOnceHeard()
{
    ReadAloudRig rig;
    // A choice on the registration form alone must not start the instruction, as the registration
    // is not complete.
    rig.Exam.cbSexChange();
    QVERIFY(rig.Voice.Said.empty());
    rig.Screen.HoldShown = true;
    rig.Register();
    QVERIFY(rig.Voice.Said.empty());
    rig.Screen.RunShown();
    rig.Screen.HoldShown = false;
    QCOMPARE(rig.Voice.Said, std::vector<std::string>{Instruction});
    QVERIFY(rig.Voice.Prepared.empty());
    // Hearing the instruction is what gets statement 1 made ready. Being told to say it was not
    // enough, as the empty list above shows.
    rig.Voice.Hear(rig.Clock.Steady, 20.0);
    QCOMPARE(rig.Voice.Prepared, std::vector<std::string>{rig.Statements[0]});
    // The instruction again, then the test: statement 1 is said, and 2 made ready once heard.
    rig.Key(VirtualKeys::F2);
    rig.Key(VirtualKeys::F1);
    QCOMPARE(rig.Voice.Said,
             (std::vector<std::string>{Instruction, Instruction, rig.Statements[0]}));
    rig.Voice.Hear(rig.Clock.Steady, 2.0);
    QCOMPARE(rig.Voice.Prepared, (std::vector<std::string>{rig.Statements[0], rig.Statements[1]}));
}

void TestReadAloud::statement_spokenOnlyOnceItsScreenIsShown()
{
    ReadAloudRig rig;
    rig.Register();
    rig.Screen.HoldShown = true;
    rig.Key(VirtualKeys::F1);
    // The statement is on the screen, not yet shown: the voice waits, and so do its threads.
    QCOMPARE(rig.Screen.Statement->Text, rig.Statements[0]);
    QCOMPARE(rig.Voice.Said, std::vector<std::string>{Instruction});
    rig.Screen.RunShown();
    QCOMPARE(rig.Voice.Said, (std::vector<std::string>{Instruction, rig.Statements[0]}));
    // Its key is the first reading's: the spoken duration comes from it.
    rig.Voice.Hear(rig.Clock.Steady + 30ms, 1.0);
    rig.Answer(1);
    // The hold is still on, so statement 2 stays unsaid until its own shown task is run here.
    rig.Screen.RunShown();
    QVERIFY(rig.Response(1).SpokenDuration);
    // Counted from the statement's onset and not from the first sound: 30 ms of waiting + 1 s of
    // speech = 1.03 s.
    QCOMPARE(*rig.Response(1).SpokenDuration, 1.03);
    QCOMPARE(rig.Voice.Said.back(), rig.Statements[1]);
}

void TestReadAloud::reading_supersededBeforeItsScreenWasShown_neverStarts_data()
{
    QTest::addColumn<QString>("then");
    // How many times statement 2 is said. Statement 1 must not be heard in either row.
    QTest::addColumn<int>("readings");
    // Statement 1 is on the screen and not yet shown, then:
    QTest::newRow("statement 2 follows") << QStringLiteral("answer") << 1;
    QTest::newRow("the window closes") << QStringLiteral("close") << 0;
}

void TestReadAloud::reading_supersededBeforeItsScreenWasShown_neverStarts()
{
    QFETCH(QString, then);
    QFETCH(int, readings);
    ReadAloudRig rig;
    rig.Register();
    rig.Screen.HoldShown = true;
    rig.Key(VirtualKeys::F1);
    if (then == QStringLiteral("answer")) {
        rig.Answer(1);
    } else {
        QVERIFY(rig.Exam.FormClose());
    }
    // Statement 1's held task runs now as well, and it has to notice that its reading is no longer
    // wanted.
    rig.Screen.RunShown();
    // The first text is the instruction, said before the hold began, so it is left out.
    const std::vector<std::string> said(rig.Voice.Said.begin() + 1, rig.Voice.Said.end());
    QCOMPARE(said, std::vector<std::string>(static_cast<std::size_t>(readings), rig.Statements[1]));
}

void TestReadAloud::nextStatement_madeReadyOnceThisOneOrItsRepeatIsHeard()
{
    ReadAloudRig rig;
    rig.StartTest();
    // Kept because the repeat below puts a newer key in LastKey.
    const int firstReading = rig.Voice.LastKey;
    // The instruction was never heard: nothing was made ready.
    QVERIFY(rig.Voice.Prepared.empty());
    // F2 before the first reading was heard: the repeat's reading is the one heard.
    rig.Key(VirtualKeys::F2);
    // The key before statement 1's is taken as the instruction's. Its being heard this late must
    // not make statement 2 ready, since the reading of statement 1 is still to be heard.
    rig.Voice.HearEarlier(firstReading - 1, rig.Clock.Steady, 20.0);
    QVERIFY(rig.Voice.Prepared.empty());
    rig.Voice.Hear(rig.Clock.Steady, 2.0);
    QCOMPARE(rig.Voice.Prepared, std::vector<std::string>{rig.Statements[1]});
    // Once only.
    rig.Key(VirtualKeys::F2);
    rig.Voice.Hear(rig.Clock.Steady, 2.0);
    QCOMPARE(rig.Voice.Prepared.size(), std::size_t(1));
}

void TestReadAloud::statements_spokenAsShownInTheSubjectsForm_data()
{
    QTest::addColumn<int>("sex");
    QTest::addColumn<std::string>("spoken");
    QTest::newRow("male") << 0 << std::string("Я вчера {поступил} верно.");
    QTest::newRow("female") << 1 << std::string("Я вчера {поступила} верно.");
}

void TestReadAloud::statements_spokenAsShownInTheSubjectsForm()
{
    QFETCH(int, sex);
    QFETCH(std::string, spoken);
    ReadAloudRig rig;
    rig.Statements[0] = "Я вчера {{поступил|поступила}} верно.";
    rig.Statements[1] = "Я {был|была} готов.";
    rig.Register(sex);
    // Reports the instruction as heard, which causes statement 1 to be made ready.
    rig.Voice.Hear(rig.Clock.Steady, 20.0);
    // Made ready in the form the subject will hear.
    QCOMPARE(rig.Voice.Prepared.back(), spoken);
    rig.Exam.bbTestClick();
    // The words as on screen, with plain spaces where the screen keeps one-letter words joined.
    QCOMPARE(rig.Voice.Said.back(), spoken);
    rig.Voice.Hear(rig.Clock.Steady, 2.0);
    // The last word stands outside the mark, so it stays as written for both sexes and only был or
    // была changes.
    QCOMPARE(rig.Voice.Prepared.back(), std::string(sex ? "Я была готов." : "Я был готов."));
    rig.Answer(1);
    QCOMPARE(rig.Voice.Said.back(), std::string(sex ? "Я была готов." : "Я был готов."));
}

void TestReadAloud::spokenDuration_runsFromTheOnsetToTheEndOfTheFirstReading()
{
    ReadAloudRig rig;
    rig.StartTest();
    const auto onset = rig.Clock.Steady;
    // Speech begins 40 ms after the onset and lasts 2 s, so the first reading ends at 2.04 s.
    rig.Voice.Hear(onset + 40ms, 2.0);
    rig.Clock.Advance(2500ms);
    rig.Key(VirtualKeys::F2);
    // The repeat's own reading changes nothing of the first.
    rig.Voice.Hear(rig.Clock.Steady + 10ms, 2.0);
    rig.Clock.Advance(1500ms);
    rig.Key(VirtualKeys::Digit1);
    rig.Key(VirtualKeys::Return);

    // The repeat does not restart the time: 2.5 s before F2 + 1.5 s after it = 4 s.
    QCOMPARE(rig.Response(1).ResponseTime, 4.0);
    QVERIFY(rig.Response(1).SpokenDuration);
    QCOMPARE(*rig.Response(1).SpokenDuration, 2.04);
    QCOMPARE(rig.Response(1).Repeats, 1);
    QVERIFY(rig.Response(1).Answer);
    // Statement 2 starts afresh.
    rig.Voice.Hear(rig.Clock.Steady + 5ms, 1.5);
    rig.Answer(0, 1000ms);
    QCOMPARE(*rig.Response(2).SpokenDuration, 1.505);
    QCOMPARE(rig.Response(2).Repeats, 0);
}

void TestReadAloud::spokenDuration_emptyWhenNothingWasHeardInTime()
{
    ReadAloudRig rig;
    rig.StartTest();
    const int firstKey = rig.Voice.LastKey;
    // Answered before the voice began.
    rig.Answer(1, 20ms);
    // The duration is left unset and not zero, so a statement that was not heard can be told from
    // a measured one.
    QVERIFY(!rig.Response(1).SpokenDuration);
    // Statement 1's reading reported late is not statement 2's.
    rig.Voice.HearEarlier(firstKey, rig.Clock.Steady, 3.0);
    rig.Answer(1, 1000ms);
    QVERIFY(!rig.Response(2).SpokenDuration);
}

void TestReadAloud::repeatKey_readsAgainAndChangesNoAnswerNorTime()
{
    ReadAloudRig rig;
    rig.StartTest();
    // The answer is chosen before the repeats, so that a repeat which cleared it or closed the way
    // to Enter would be seen.
    rig.Key(VirtualKeys::Digit0);
    QVERIFY(rig.Screen.AdvanceOffered);
    QVERIFY(rig.Screen.Chosen == TAnswer::No);
    for (int i = 0; i < 3; ++i) {
        rig.Key(VirtualKeys::F2);
    }
    // Five texts in all: the instruction, then statement 1's first reading and its three repeats.
    std::vector<std::string> said(5, rig.Statements[0]);
    said[0] = Instruction;
    QCOMPARE(rig.Voice.Said, said);
    QVERIFY(rig.Screen.AdvanceOffered);
    QVERIFY(rig.Screen.Chosen == TAnswer::No);
    QVERIFY(rig.Screen.Pressed == TAnswer::No);
    QCOMPARE(rig.Exam.Model().CurrentStatement, 1);
    rig.Clock.Advance(700ms);
    rig.Key(VirtualKeys::Return);
    QCOMPARE(rig.Response(1).Repeats, 3);
    QVERIFY(!rig.Response(1).Answer);
    QCOMPARE(rig.Response(1).ResponseTime, 0.7);
}

void TestReadAloud::repeatKey_withoutReadingAloud_doesNothing()
{
    // A plain ExamRig has no voice given to it, so F2 has nothing to repeat and must not be
    // counted either.
    ExamRig rig;
    rig.StartTest();
    rig.Screen.Log.clear();
    rig.Exam.FormKeyDown(VirtualKeys::F2, 0);
    QVERIFY(rig.Screen.Log.empty());
    rig.Answer(1);
    QCOMPARE(rig.Exam.Model().Responses[1].Repeats, 0);
}

void TestReadAloud::failureBeforeTheTest_toldToTheOperatorAtOnce()
{
    ReadAloudRig rig;
    rig.Register();
    // The exam is still at the instruction, where a notice interrupts no answering. After the
    // start of the test the same failure is held back to the end.
    rig.Voice.Fail("нет устройства для звука");
    QCOMPARE(rig.Screen.Notices.size(), std::size_t(1));
    QVERIFY(rig.Screen.Notices[0].find("нет устройства для звука") != std::string::npos);
}

void TestReadAloud::failureDuringTheTest_statementsGoOnSilently_toldAtTheEnd()
{
    ReadAloudRig rig;
    rig.StartTest();
    rig.Voice.Fail("звуковое устройство отказало");
    rig.Answer(1);
    // The same failure again on statement 2. However often the voice fails, the end brings one
    // notice.
    rig.Voice.Fail("звуковое устройство отказало");
    QVERIFY(rig.Screen.Notices.empty());
    QCOMPARE(rig.Screen.Statement->Text, rig.Statements[1]);
    for (int n = 2; n <= Resource::StatementCount; ++n) {
        rig.Answer(0);
    }
    QCOMPARE(rig.Exam.Model().Stage, stFinished);
    QCOMPARE(rig.Screen.Notices.size(), std::size_t(1));
    QVERIFY(rig.Screen.Notices[0].find("звуковое устройство отказало") != std::string::npos);
    QVERIFY(!rig.Response(1).SpokenDuration);
}

void TestReadAloud::failureDuringTheTest_toldWithTheRecordsReport()
{
    ScriptedRecorder recorder;
    // The final write fails too, so two troubles meet at the end. The last notice must hold both
    // texts, not the record's in place of the voice's.
    recorder.FailFinish = true;
    ReadAloudRig rig(&recorder);
    rig.StartTest();
    rig.Voice.Fail("нет голоса");
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        rig.Answer(1);
    }
    // The record's report, when it comes, keeps what the operator read of the voice.
    const std::string &last = rig.Screen.Notices.back();
    QVERIFY2(last.find("нет голоса") != std::string::npos, last.c_str());
    QVERIFY2(last.find("disk full") != std::string::npos, last.c_str());
}

void TestReadAloud::finish_silencesTheVoice()
{
    ReadAloudRig rig;
    rig.StartTest();
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        rig.Answer(1);
    }
    QVERIFY(rig.Voice.Silenced > 0);
    // One instruction + 434 statements = 435 texts, so the closing screen is not read aloud and no
    // statement is said twice.
    QCOMPARE(rig.Voice.Said.size(), std::size_t(1 + Resource::StatementCount));
}

QTEST_GUILESS_MAIN(TestReadAloud)
#include "tst_readaloud.moc"
