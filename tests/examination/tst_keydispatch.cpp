/*
 * Checks what each key does at each stage of the examination, by sending key codes to FormKeyDown
 * and reading the fake screen and the model. A table covers single keys stage by stage, judged by
 * the first entry the key leaves in the screen's log; the other tests follow sequences of keys, up
 * to a whole examination. Each test builds its own rig, so nothing carries over, and clears the
 * log after the setup wherever it goes on to read it.
 */
#include "ExamRig.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Brings a fresh examination to the stage, so that every key has something it could do there.
void Reach(ExamRig &rig, int stage)
{
    // The steps add up: a later stage passes through all the earlier ones, which relies on the
    // stage constants rising in order.
    if (stage >= stRegistration) {
        rig.Exam.cbSexChange();
    }
    if (stage >= stInstruction) {
        rig.Screen.Type(TSubjectField::Code, "17");
        rig.Screen.Type(TSubjectField::Name, "Иванов И.И.");
        rig.Exam.BtnEnterClick();
    }
    if (stage >= stTesting) {
        rig.Exam.bbTestClick();
        // The first statement gets an answer, since without one Enter would have nothing to
        // advance.
        rig.Screen.ClickAnswer(1);
    }
    if (stage >= stFinished) {
        // Runs until the stage itself changes, so it needs no count of statements; the first round
        // turns the yes given above into a no.
        while (rig.Exam.Model().Stage == stTesting) {
            rig.Answer(0);
        }
    }
}

} // namespace

class TestKeyDispatch : public QObject
{
    Q_OBJECT

private slots:
    void keyByStage_data();
    void keyByStage();
    void enterBeforeAnswer_doesNothing();
    void oneThenZero_leavesNoPressedAndRecordsFalse();
    void practiceDigits_pressWithoutColourAndF1ReleasesThem();
    void wholeExamination_byKeysAlone();
};

void TestKeyDispatch::keyByStage_data()
{
    QTest::addColumn<int>("stage");
    QTest::addColumn<int>("key");
    // What the key starts with, as the first logged screen operation; empty: nothing at all.
    QTest::addColumn<QString>("effect");

    // 0x130 has the low byte 0x30, which is 48, the code of 0. The table expects it to act as 0,
    // so the high byte must not matter.
    const QList<QPair<const char *, int>> keys = {
        {"Enter", 13},    {"Esc", 27},      {"F1", 112}, {"0", 48},        {"1", 49},
        {"keypad 0", 96}, {"keypad 1", 97}, {"2", 50},   {"letter A", 65}, {"0x130", 0x130}};
    // Keyed by stage number and key name, the same text as the row's name. A pair left out gives
    // an empty string and so expects silence: Esc during the test, for example, or the keypad
    // digits at every stage.
    const QHash<QString, QString> effects = {
        {u"0 Enter"_s, u"subject entry"_s}, {u"0 Esc"_s, u"close"_s},
        {u"1 Enter"_s, u"attend name"_s},                            // a field is empty
        {u"1 Esc"_s, u"close"_s},           {u"2 F1"_s, u"clock"_s}, // the test starts
        {u"2 0"_s, u"press no"_s},          {u"2 1"_s, u"press yes"_s},
        {u"2 0x130"_s, u"press no"_s},      {u"3 0"_s, u"press no"_s},
        {u"3 1"_s, u"press yes"_s},         {u"3 0x130"_s, u"press no"_s},
        {u"3 Enter"_s, u"clock"_s}, // the advance
        {u"4 Esc"_s, u"close"_s},   // the operator leaves the closing screen
    };
    for (int stage = stStart; stage <= stFinished; ++stage) {
        for (const auto &[name, code] : keys) {
            const QString row = QString::number(stage) + u" "_s + QLatin1String(name);
            QTest::newRow(qPrintable(row)) << stage << code << effects.value(row);
        }
    }
}

void TestKeyDispatch::keyByStage()
{
    QFETCH(int, stage);
    QFETCH(int, key);
    QFETCH(QString, effect);

    ExamRig rig;
    Reach(rig, stage);
    QCOMPARE(rig.Exam.Model().Stage, stage);
    // Reaching the stage logs operations too, and the first of them would be taken for the key's
    // effect.
    rig.Screen.Log.clear();
    rig.Exam.FormKeyDown(static_cast<std::uint16_t>(key), 0);
    const QString first =
        rig.Screen.Log.empty() ? QString() : QString::fromStdString(rig.Screen.Log.front());
    QCOMPARE(first, effect);

    if (effect.startsWith(u"press"_s) && stage == stTesting) {
        // A digit in the test also chooses the answer.
        const TAnswer answer = key == 49 ? TAnswer::Yes : TAnswer::No;
        // Reach had already answered yes, so the row for 0 also proves that an answer can be
        // changed. Responses is indexed by statement number, from 1.
        QVERIFY(rig.Screen.Chosen == answer);
        QCOMPARE(rig.Exam.Model().Responses[1].Answer, answer == TAnswer::Yes);
    }
    if (effect.startsWith(u"press"_s) && stage == stInstruction) {
        // In practice the press is the whole effect: nothing is chosen and the clock is not read.
        QCOMPARE(rig.Screen.Log.size(), std::size_t(1));
    }
}

void TestKeyDispatch::enterBeforeAnswer_doesNothing()
{
    ExamRig rig;
    Reach(rig, stInstruction);
    rig.Exam.FormKeyDown(112, 0);
    rig.Screen.Log.clear();
    rig.Exam.FormKeyDown(13, 0);
    QVERIFY(rig.Screen.Log.empty());
    rig.Exam.FormKeyDown(49, 0);
    rig.Exam.FormKeyDown(13, 0);
    // The same Enter that was ignored before the answer now moves on to the second statement.
    QCOMPARE(rig.Exam.Model().CurrentStatement, 2);
}

void TestKeyDispatch::oneThenZero_leavesNoPressedAndRecordsFalse()
{
    ExamRig rig;
    Reach(rig, stInstruction);
    rig.Exam.FormKeyDown(112, 0);
    rig.Exam.FormKeyDown(49, 0);
    rig.Exam.FormKeyDown(48, 0);
    // The later digit replaces the earlier one in both the pressed button and the chosen answer,
    // before Enter is pressed.
    QVERIFY(rig.Screen.Pressed == TAnswer::No);
    QVERIFY(rig.Screen.Chosen == TAnswer::No);
    rig.Exam.FormKeyDown(13, 0);
    QCOMPARE(rig.Exam.Model().Responses[1].Answer, false);
}

void TestKeyDispatch::practiceDigits_pressWithoutColourAndF1ReleasesThem()
{
    ExamRig rig;
    Reach(rig, stInstruction);
    rig.Exam.FormKeyDown(49, 0);
    QVERIFY(rig.Screen.Pressed == TAnswer::Yes);
    QVERIFY(!rig.Screen.Chosen);
    rig.Exam.FormKeyDown(48, 0);
    QVERIFY(rig.Screen.Pressed == TAnswer::No);
    QVERIFY(!rig.Screen.Chosen && !rig.Screen.AdvanceOffered);
    rig.Exam.FormKeyDown(112, 0);
    // The practice press must not carry over into the first statement as its answer.
    QVERIFY(!rig.Screen.Pressed && !rig.Screen.Chosen);
    QCOMPARE(rig.Exam.Model().Stage, stTesting);
}

void TestKeyDispatch::wholeExamination_byKeysAlone()
{
    ExamRig rig;
    rig.Exam.FormKeyDown(13, 0);
    // The sex and the text fields are set on the screen directly; the stages are moved on by keys.
    rig.Screen.Sex = 1;
    rig.Exam.cbSexChange();
    rig.Screen.Type(TSubjectField::Code, "K-9");
    rig.Screen.Type(TSubjectField::Name, "Смирнова Е.А.");
    rig.Exam.FormKeyDown(13, 0);
    QCOMPARE(rig.Exam.Model().Stage, stInstruction);
    rig.Exam.FormKeyDown(112, 0);
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        // Every fifth answer is no, so a mix of both is recorded and a shifted index would show.
        rig.Exam.FormKeyDown(n % 5 == 0 ? 48 : 49, 0);
        // Each statement gets its own time, 101 ms for the first, which must be recorded as 0.101
        // s. The clock moves between the digit and Enter, so the time has to run up to Enter and
        // not stop at the digit.
        rig.Clock.Advance(std::chrono::milliseconds(100 + n));
        rig.Exam.FormKeyDown(13, 0);
    }
    const TExamModel &m = rig.Exam.Model();
    QCOMPARE(m.Stage, stFinished);
    QCOMPARE(int(m.SubjectSex), 1);
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        QCOMPARE(m.Responses[n].Answer, n % 5 != 0);
        QCOMPARE(m.Responses[n].ResponseTime, (100 + n) / 1000.0);
    }
    // Stage 4 takes no key but Esc, which closes the window unless a notice is in view.
    rig.Screen.Log.clear();
    for (int key : {13, 112, 48, 49}) {
        rig.Exam.FormKeyDown(static_cast<std::uint16_t>(key), 0);
    }
    QVERIFY(rig.Screen.Log.empty());
    // Set directly, not through ShowNotice, as just the state matters here. The same Esc is
    // ignored with the notice in view and closes the window once it is gone.
    rig.Screen.NoticeShown = true;
    rig.Exam.FormKeyDown(27, 0);
    QVERIFY(!rig.Screen.Closed);
    rig.Screen.NoticeShown = false;
    rig.Exam.FormKeyDown(27, 0);
    QVERIFY(rig.Screen.Closed);
}

// Runs on QCoreApplication, so the test needs no display; the screen is a fake one anyway.
QTEST_GUILESS_MAIN(TestKeyDispatch)
#include "tst_keydispatch.moc"
