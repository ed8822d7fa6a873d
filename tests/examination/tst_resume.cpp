/*
 * Takes up an interrupted examination from a model as a record would restore it and follows it to
 * the end, or to a failed start of the record. Resume skips registration and shows the
 * instruction; F1 or bbTestClick then starts the recorder and shows the first unanswered
 * statement. ScriptedRecorder notes its calls with the number of answers held at each, and can
 * fail or delay the start. Throughout, the restored rows must stay as they were, which
 * EarlierRowsKept checks. The recorder is declared before the rig that is given its address, so it
 * outlives the rig.
 */
#include "ExamRig.h"
#include "ScriptedRecorder.h"
#include "VirtualKeys.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

// Lies a day before the rig's own date, so marks from the earlier resumption cannot be confused
// with those the test produces.
const TLocalDateTime EarlierResumption{{2026, 12, 21}, {15, 30, 0, 0}, 180};

// What a record read back holds after `left` statements: every row different, and the later half
// of them answered after an earlier resumption.
TExamModel Restored(int left)
{
    TExamModel m;
    m.SubjectCode = "R-5";
    m.SubjectName = "Петрова В.Г.";
    m.SubjectSex = 1;
    m.BirthDate = TDate{1980, 2, 29};
    m.StartedAt = {{2026, 12, 21}, {14, 0, 0, 0}, 180};
    // The first statement without an answer: 1 when nothing is left, 434 when 433 are.
    m.CurrentStatement = left + 1;
    for (int n = 1; n <= left; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        // Responses is indexed from 1, the two time arrays from 0. Dividing by 512 gives times
        // that a double holds exactly and that differ in every row, for example 0.251953125 for n
        // = 1.
        m.Responses[n] = {n % 3 == 0, 0.25 + n / 512.0};
        m.ShownAt[i] = {{2026, 12, 21}, {14, static_cast<std::uint16_t>(n % 60), 7, 9}, 180};
        // Integer division: with 5 left, rows 3 to 5 are marked; with 1 left, row 1 is.
        if (n > left / 2) {
            m.ResumedAt[i] = EarlierResumption;
        }
    }
    return m;
}

// Compares the written fields, not the instant: the same moment under another UTC offset counts as
// different.
bool SameTime(const TLocalDateTime &a, const TLocalDateTime &b)
{
    return a.Date == b.Date && a.Time.Hour == b.Time.Hour && a.Time.Minute == b.Time.Minute &&
           a.Time.Second == b.Time.Second && a.Time.Millisecond == b.Time.Millisecond &&
           a.UtcOffsetMinutes == b.UtcOffsetMinutes;
}

// Statements 1..left hold exactly what was restored.
bool EarlierRowsKept(const TExamModel &now, const TExamModel &restored, int left)
{
    for (int n = 1; n <= left; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        // Whether both marks are present is compared before their values, so the last condition
        // dereferences the restored mark only when it exists. Exact comparison of the doubles is
        // intended, as the values are to be carried over, not recomputed.
        const bool same =
            now.Responses[n].Answer == restored.Responses[n].Answer &&
            now.Responses[n].ResponseTime == restored.Responses[n].ResponseTime &&
            SameTime(now.ShownAt[i], restored.ShownAt[i]) &&
            now.ResumedAt[i].has_value() == restored.ResumedAt[i].has_value() &&
            (!now.ResumedAt[i] || SameTime(*now.ResumedAt[i], *restored.ResumedAt[i]));
        if (!same) {
            return false;
        }
    }
    return true;
}

} // namespace

class TestResume : public QObject
{
    Q_OBJECT

private slots:
    void resume_data();
    void resume();
    void resume_afterRegistrationBegan_isIgnored();
    void resume_recordNotBegun_F1AgainGoesOnWhereItWas();
    void resume_recordNotBegunAfterAnswers_toldWhichAreNotWritten();
};

void TestResume::resume_data()
{
    QTest::addColumn<int>("left");
    QTest::newRow("nothing left yet") << 0;
    QTest::newRow("one left") << 1;
    QTest::newRow("200 left") << 200;
    // Here the statement shown on F1 is also the last, so the answering loop further down has
    // nothing to do.
    QTest::newRow("all but the last") << 433;
}

void TestResume::resume()
{
    QFETCH(int, left);
    ScriptedRecorder recorder;
    ExamRig rig(&recorder);
    const TExamModel restored = Restored(left);

    rig.Exam.Resume(restored);
    // A reference to the live model, so the later checks through it see each change.
    const TExamModel &m = rig.Exam.Model();
    // Registration skipped: the instruction with the practice buttons, as after registration.
    QCOMPARE(m.Stage, stInstruction);
    // No "clock" entry: unlike at registration, the restored birth date is not compared with
    // today.
    QCOMPARE(rig.Screen.Log, std::vector<std::string>({"instruction", "pointer"}));
    QVERIFY(rig.Screen.View == FakeScreen::TView::Instruction);
    QCOMPARE(rig.Screen.Locks, 1);
    QCOMPARE(m.SubjectCode, restored.SubjectCode);
    QCOMPARE(m.SubjectName, restored.SubjectName);
    QCOMPARE(m.SubjectSex, restored.SubjectSex);
    QVERIFY(m.BirthDate == restored.BirthDate);
    // Resuming alone writes nothing; the recorder is first called on F1.
    QVERIFY(recorder.Calls.empty());

    // Practice: a pressed button only.
    rig.Exam.FormKeyDown('1', 0);
    QVERIFY(rig.Screen.Pressed == TAnswer::Yes);
    QVERIFY(!rig.Screen.Chosen);

    rig.Clock.Advance(3s);
    // Copied just before F1 and after the clock has moved on, so the resumption must be dated by
    // the key press and not by the Resume call.
    const TLocalDateTime resumedAt = rig.Clock.Wall;
    rig.Exam.FormKeyDown(VirtualKeys::F1, 0);
    QCOMPARE(m.Stage, stTesting);
    QCOMPARE(m.CurrentStatement, left + 1);
    // The list counts from 0 and the numbers shown from 1: with 200 left, index 200 is statement
    // 201.
    QCOMPARE(rig.Screen.Statement->Text, rig.Statements[static_cast<std::size_t>(left)]);
    QCOMPARE(rig.Screen.Statement->Number, left + 1);
    QVERIFY(!rig.Screen.Pressed && !rig.Screen.Chosen);
    QVERIFY(SameTime(m.ShownAt[static_cast<std::size_t>(left)], resumedAt));
    QVERIFY(SameTime(m.StartedAt, restored.StartedAt));
    QVERIFY(EarlierRowsKept(m, restored, left));
    QCOMPARE(recorder.Calls, std::vector<std::string>({"begin", "advance"}));
    // Both calls come before any new answer, so the count is still the restored one.
    QCOMPARE(recorder.LeftAtCall, std::vector<int>({left, left}));

    // Timed from the new onset, and marked with this resumption.
    rig.Exam.FormKeyDown('0', 0);
    // The time passes between choosing and confirming, so a result of 0.7 shows that timing runs
    // up to Return, not to the digit key.
    rig.Clock.Advance(700ms);
    rig.Exam.FormKeyDown(VirtualKeys::Return, 0);
    QCOMPARE(m.Responses[left + 1].ResponseTime, 0.7);
    QVERIFY(!m.Responses[left + 1].Answer);
    const auto firstNew = static_cast<std::size_t>(left);
    QVERIFY(m.ResumedAt[firstNew] && SameTime(*m.ResumedAt[firstNew], resumedAt));
    QCOMPARE(recorder.LeftAtCall.back(), left + 1);

    // Statement left + 1 has just been answered by hand.
    for (int n = left + 2; n <= Resource::StatementCount; ++n) {
        QCOMPARE(rig.Screen.Statement->Number, n);
        rig.Answer(1);
    }
    QCOMPARE(m.Stage, stFinished);
    QCOMPARE(recorder.Calls.back(), std::string("finish"));
    QCOMPARE(recorder.LeftAtCall.back(), Resource::StatementCount);
    QVERIFY(EarlierRowsKept(m, restored, left));
    for (int n = left + 1; n <= Resource::StatementCount; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        // Every new row carries the moment of the resumption, not the time at which its own
        // statement appeared.
        QVERIFY(m.ResumedAt[i] && SameTime(*m.ResumedAt[i], resumedAt));
    }
    QVERIFY(rig.Screen.Errors.empty());
}

void TestResume::resume_afterRegistrationBegan_isIgnored()
{
    ExamRig rig;
    // Once registration is open, Resume must change nothing: the code stays empty instead of
    // becoming "R-5".
    rig.Exam.BtnEnterClick();
    rig.Exam.Resume(Restored(5));
    QCOMPARE(rig.Exam.Model().Stage, stRegistration);
    QVERIFY(rig.Exam.Model().SubjectCode.empty());
    QVERIFY(rig.Screen.View == FakeScreen::TView::Registration);
}

void TestResume::resume_recordNotBegunAfterAnswers_toldWhichAreNotWritten()
{
    constexpr int left = 5;
    ScriptedRecorder recorder;
    recorder.FailBegin = true;
    // Holds back the outcome of the start until EndStart, so that answers can be given before the
    // failure is known.
    recorder.HoldStart = true;
    ExamRig rig(&recorder);
    const TExamModel restored = Restored(left);
    rig.Exam.Resume(restored);
    rig.Exam.bbTestClick();
    // With 5 restored, these two answer statements 6 and 7, the range named in the notice.
    rig.Answer(1);
    rig.Answer(0);
    recorder.EndStart();
    const TExamModel &m = rig.Exam.Model();
    QCOMPARE(m.Stage, stInstruction);
    QCOMPARE(rig.Screen.Notices,
             std::vector<std::string>{
                 recorder.BeginError +
                 "\n\nОтветы на утверждения с 6 по 7, данные после нажатия F1, не "
                 "записаны: после нажатия F1 тест снова начнётся с утверждения 6."});
    QVERIFY(EarlierRowsKept(m, restored, left));
    // The two unwritten answers are dropped from the model again, so the count falls from 7 back
    // to 5.
    QCOMPARE(m.StatementsAnswered(), left);
}

void TestResume::resume_recordNotBegun_F1AgainGoesOnWhereItWas()
{
    constexpr int left = 5;
    ScriptedRecorder recorder;
    // Without HoldStart the failure arrives before any answer, so the notice reports nothing lost.
    recorder.FailBegin = true;
    ExamRig rig(&recorder);
    const TExamModel restored = Restored(left);
    rig.Exam.Resume(restored);
    rig.Exam.bbTestClick();
    const TExamModel &m = rig.Exam.Model();
    QCOMPARE(m.Stage, stInstruction);
    QCOMPARE(rig.Screen.Notices,
             std::vector<std::string>{recorder.BeginError +
                                      "\n\nОтветов после нажатия F1 ещё не было, ничего не "
                                      "потеряно."});
    QVERIFY(EarlierRowsKept(m, restored, left));
    QCOMPARE(m.StatementsAnswered(), left);
    // A failed start must also take back the resumed flag; it is set again only by the F1 that
    // succeeds below.
    QVERIFY(!m.Resumed);

    recorder.FailBegin = false;
    rig.Exam.bbTestClick();
    QCOMPARE(m.Stage, stTesting);
    // Index 5 is statement 6, the same place as before the failed attempt.
    QCOMPARE(rig.Screen.Statement->Text, rig.Statements[left]);
    QCOMPARE(recorder.LeftAtCall.back(), left);
    QVERIFY(m.Resumed);
}

QTEST_GUILESS_MAIN(TestResume)
#include "tst_resume.moc"
