/*
 * Drives the form by keyboard alone, but for one click, and checks where Enter, Tab and the arrow
 * keys lead in the registration and instruction stages. Each test first brings the form to a stage
 * with a Reach helper, then sends keys through Rig and compares the focused control's name and the
 * stage. The expected names depend on the starting focus, EditUser in registration and no control
 * in the instruction stage, so the number of Tabs sent matters.
 */
#include "WindowRig.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestKeyFilter : public FormTest
{
    Q_OBJECT

private slots:
    void enterOnFocusedBtnExit_endsTheProgram_data();
    void enterOnFocusedBtnExit_endsTheProgram();
    void enterInEditField_runsBtnEnterClick();
    void enterInInstructionStage_clicksOnlyAFocusedBbTest();
    void tab_cyclesTheRegistrationPanelOnly();
    void arrowsOnAButton_moveTheFocus();
    void memo_keepsTheFocusOnTab();
};

void TestKeyFilter::enterOnFocusedBtnExit_endsTheProgram_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Enter") << Qt::Key_Return << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

void TestKeyFilter::enterOnFocusedBtnExit_endsTheProgram()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    CHECKED(ReachRegistration());
    Rig->Type(u"17"_s);
    // From EditUser, five Tabs pass EditPassword, cbSex, ceDateBurn and BtnEnter and end on
    // BtnExit.
    for (int i = 0; i < 5; ++i) {
        Rig->Key(Qt::Key_Tab);
    }
    QCOMPARE(Rig->Focus(), u"BtnExit"_s);
    Rig->Key(key, modifiers);
    // Had FormKeyDown had it first, the focus would have gone to the name field, closing nothing.
    QVERIFY(!Rig->Form.isVisible());
    QCOMPARE(Rig->Desktop.Log.last(), u"show taskbar"_s);
}

void TestKeyFilter::enterInEditField_runsBtnEnterClick()
{
    CHECKED(ReachRegistration());
    // With the name still missing, Enter only moves the focus there; with both fields filled, the
    // same key completes the registration.
    Rig->Key(Qt::Key_Return);
    QCOMPARE(Rig->Focus(), u"EditPassword"_s);
    QCOMPARE(Rig->Stage(), stRegistration);
    Rig->Type(u"Иванова А.Б."_s);
    WindowRig::Click(Rig->Find("EditUser"));
    Rig->Type(u"17"_s);
    Rig->Key(Qt::Key_Return);
    QCOMPARE(Rig->Stage(), stInstruction);
    QCOMPARE(Rig->Focus(), QString());
}

void TestKeyFilter::enterInInstructionStage_clicksOnlyAFocusedBbTest()
{
    CHECKED(ReachInstruction());
    // Nothing has the focus yet, so Enter must not start the test. One Tab later bbTest has it,
    // and the same key does.
    Rig->Key(Qt::Key_Return);
    QCOMPARE(Rig->Stage(), stInstruction);
    Rig->Key(Qt::Key_Tab);
    QCOMPARE(Rig->Focus(), u"bbTest"_s);
    Rig->Key(Qt::Key_Return);
    QCOMPARE(Rig->Stage(), stTesting);
    QCOMPARE(Rig->Focus(), QString());
    CHECKED(CheckWaiting(1));
}

void TestKeyFilter::tab_cyclesTheRegistrationPanelOnly()
{
    CHECKED(ReachRegistration());
    QStringList visited;
    for (int i = 0; i < 6; ++i) {
        Rig->Key(Qt::Key_Tab);
        visited << Rig->Focus();
    }
    // The sixth Tab wraps round to EditUser, and Shift+Tab from there wraps back to BtnExit.
    QCOMPARE(visited, QStringList({u"EditPassword"_s, u"cbSex"_s, u"ceDateBurn"_s, u"BtnEnter"_s,
                                   u"BtnExit"_s, u"EditUser"_s}));
    Rig->Key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(Rig->Focus(), u"BtnExit"_s);
}

void TestKeyFilter::arrowsOnAButton_moveTheFocus()
{
    CHECKED(ReachRegistration());
    for (int i = 0; i < 4; ++i) {
        Rig->Key(Qt::Key_Tab);
    }
    QCOMPARE(Rig->Focus(), u"BtnEnter"_s);
    QStringList visited;
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Down, Qt::Key_Up}) {
        Rig->Key(key);
        visited << Rig->Focus();
    }
    // Each key starts where the last one left the focus: Right and Down go to BtnExit, Left and Up
    // return to BtnEnter. The stage shows that no arrow clicked a button.
    QCOMPARE(visited, QStringList({u"BtnExit"_s, u"BtnEnter"_s, u"BtnExit"_s, u"BtnEnter"_s}));
    QCOMPARE(Rig->Stage(), stRegistration);
}

void TestKeyFilter::memo_keepsTheFocusOnTab()
{
    CHECKED(ReachInstruction());
    // The first Tab reaches bbTest and the second the memo, where a third must change nothing.
    Rig->Key(Qt::Key_Tab);
    Rig->Key(Qt::Key_Tab);
    QCOMPARE(Rig->Focus(), u"mInstruction"_s);
    Rig->Key(Qt::Key_Tab);
    QCOMPARE(Rig->Focus(), u"mInstruction"_s);
}

QTEST_MAIN(TestKeyFilter)
#include "tst_keyfilter.moc"
