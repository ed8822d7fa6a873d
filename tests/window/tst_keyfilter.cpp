/*
 * Checks which keys the main window handles itself and which it leaves to the focused control, for
 * Enter, Tab and the arrows. Each test has the FormTest base bring the window to a stage, sends
 * keys through the rig and then compares the focused control's name and the stage. An empty focus
 * name means that no control has the keyboard.
 */
#include "WindowRig.h"

#include <QTest>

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
    // The keypad's Enter has its own key code and modifier, so a test for Qt::Key_Return alone
    // would miss it.
    QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

void TestKeyFilter::enterOnFocusedBtnExit_endsTheProgram()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    CHECKED(ReachRegistration());
    Rig->Type("17");
    // From the code field five Tabs pass the name, sex, date and Enter button and stop on BtnExit.
    // The name stays empty.
    for (int i = 0; i < 5; ++i) {
        Rig->Key(Qt::Key_Tab);
    }
    QCOMPARE(Rig->Focus(), "BtnExit");
    Rig->Key(key, modifiers);
    // Had FormKeyDown had it first, the focus would have gone to the name field, closing nothing.
    QVERIFY(!Rig->Form.isVisible());
    QCOMPARE(Rig->Desktop.Log.last(), "show taskbar");
}

void TestKeyFilter::enterInEditField_runsBtnEnterClick()
{
    CHECKED(ReachRegistration());
    // With the name still empty, Enter only moves the focus there. Pressed in the code field again
    // once both are filled, it goes on to the instruction.
    Rig->Key(Qt::Key_Return);
    QCOMPARE(Rig->Focus(), "EditPassword");
    QCOMPARE(Rig->Stage(), stRegistration);
    Rig->Type("Иванова А.Б.");
    WindowRig::Click(Rig->Find("EditUser"));
    Rig->Type("17");
    Rig->Key(Qt::Key_Return);
    QCOMPARE(Rig->Stage(), stInstruction);
    QCOMPARE(Rig->Focus(), QString());
}

void TestKeyFilter::enterInInstructionStage_clicksOnlyAFocusedBbTest()
{
    CHECKED(ReachInstruction());
    // No control has the focus yet, so this Enter must not start the test.
    Rig->Key(Qt::Key_Return);
    QCOMPARE(Rig->Stage(), stInstruction);
    Rig->Key(Qt::Key_Tab);
    QCOMPARE(Rig->Focus(), "bbTest");
    Rig->Key(Qt::Key_Return);
    QCOMPARE(Rig->Stage(), stTesting);
    QCOMPARE(Rig->Focus(), QString());
    CHECKED(CheckWaiting(1));
}

void TestKeyFilter::tab_cyclesTheRegistrationPanelOnly()
{
    CHECKED(ReachRegistration());
    QStringList visited;
    // Five controls follow the code field and the sixth Tab is back on it, so the cycle never
    // leaves the panel.
    for (int i = 0; i < 6; ++i) {
        Rig->Key(Qt::Key_Tab);
        visited << Rig->Focus();
    }
    QCOMPARE(visited, QStringList({"EditPassword", "cbSex", "ceDateBurn", "BtnEnter", "BtnExit",
                                   "EditUser"}));
    Rig->Key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(Rig->Focus(), "BtnExit");
}

void TestKeyFilter::arrowsOnAButton_moveTheFocus()
{
    CHECKED(ReachRegistration());
    for (int i = 0; i < 4; ++i) {
        Rig->Key(Qt::Key_Tab);
    }
    QCOMPARE(Rig->Focus(), "BtnEnter");
    QStringList visited;
    // Right and Down go forward, Left and Up go back, so each pair ends on BtnEnter again without
    // pressing it.
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Down, Qt::Key_Up}) {
        Rig->Key(key);
        visited << Rig->Focus();
    }
    QCOMPARE(visited, QStringList({"BtnExit", "BtnEnter", "BtnExit", "BtnEnter"}));
    QCOMPARE(Rig->Stage(), stRegistration);
}

void TestKeyFilter::memo_keepsTheFocusOnTab()
{
    CHECKED(ReachInstruction());
    Rig->Key(Qt::Key_Tab);
    Rig->Key(Qt::Key_Tab);
    QCOMPARE(Rig->Focus(), "mInstruction");
    // The first Tab reached bbTest and the second the memo, which does not pass on the third.
    Rig->Key(Qt::Key_Tab);
    QCOMPARE(Rig->Focus(), "mInstruction");
}

QTEST_MAIN(TestKeyFilter)
#include "tst_keyfilter.moc"
