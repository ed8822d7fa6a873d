/*
 * Plays the operator's part in registration against an ExamRig, whose screen is a fake that
 * records its calls in Log and remembers focus, view and messages. A test sets what the screen
 * would hand over (sex, birth date, typed text), calls a handler such as cbSexChange or
 * BtnEnterClick, and then compares both the model and the screen. The sex handler reveals the
 * fields, and the Enter handler first opens subject entry and later confirms it. Where only the
 * last press matters, Log is cleared just before it. Each test and each data row builds a fresh
 * rig, so no state passes between them.
 */
#include "ExamRig.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestRegistration : public QObject
{
    Q_OBJECT

private slots:
    void enterOnEmptyStartScreen_switchesToSubjectEntry();
    void sexPickedFirst_revealsFieldsSwitchedWithFocusInCode();
    // QtTest pairs a slot with the one of the same name ending in _data and runs it once per row,
    // so the two names must change together.
    void confirmWithFieldEmpty_focusesNameAndStays_data();
    void confirmWithFieldEmpty_focusesNameAndStays();
    void confirmFilled_completesAndKeepsWhatWasRegistered_data();
    void confirmFilled_completesAndKeepsWhatWasRegistered();
    void codeOfLookAlikes_takenInOneAlphabetOnly_data();
    void codeOfLookAlikes_takenInOneAlphabetOnly();
    void birthDateOutOfRange_isRefusedUntilCorrected_data();
    void birthDateOutOfRange_isRefusedUntilCorrected();
    void laterSexChange_withBothFilled_completesAtOnce();
    void exit_closesTheWindow();
};

void TestRegistration::enterOnEmptyStartScreen_switchesToSubjectEntry()
{
    ExamRig rig;
    rig.Exam.BtnEnterClick();
    // The whole log is compared, so one more recorded call, such as an attempt to focus the code,
    // would fail here.
    QCOMPARE(rig.Screen.Log, std::vector<std::string>({"subject entry"}));
    QCOMPARE(rig.Exam.Model().Stage, stRegistration);
    QVERIFY(rig.Exam.Model().SubjectEntryMode);
    // The code field is still hidden, so it cannot take the focus.
    QVERIFY(!rig.Screen.Focus);
    QVERIFY(rig.Screen.SexChoice && rig.Screen.SubjectEntry);
    QVERIFY(!rig.Screen.Fields);
    QVERIFY(rig.Screen.Errors.empty());
}

void TestRegistration::sexPickedFirst_revealsFieldsSwitchedWithFocusInCode()
{
    ExamRig rig;
    // No Enter press comes before this: picking the sex has to open registration by itself.
    rig.Screen.Sex = 0;
    rig.Exam.cbSexChange();
    QVERIFY(rig.Screen.Fields && rig.Screen.SexChoice && rig.Screen.SubjectEntry);
    QCOMPARE(rig.Exam.Model().Stage, stRegistration);
    QVERIFY(rig.Screen.Focus == TSubjectField::Code);
    // The order is checked too: the fields appear first and the focus is asked for last, since a
    // hidden field cannot take it.
    QCOMPARE(rig.Screen.Log,
             std::vector<std::string>({"subject fields", "subject entry", "attend code"}));
}

void TestRegistration::confirmWithFieldEmpty_focusesNameAndStays_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("only the code") << u"17"_s << QString();
    // The focus goes to the name in this row as well, although it is the code that is empty.
    QTest::newRow("only the name") << QString() << u"Петров П.П."_s;
    QTest::newRow("neither") << QString() << QString();
}

void TestRegistration::confirmWithFieldEmpty_focusesNameAndStays()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    ExamRig rig;
    // Reveals the fields; with both of them still empty this call does not complete registration.
    rig.Exam.cbSexChange();
    rig.Screen.Type(TSubjectField::Code, code.toStdString());
    rig.Screen.Type(TSubjectField::Name, name.toStdString());
    rig.Screen.Log.clear();
    rig.Exam.BtnEnterClick();
    // There is no "clock" entry, so empty fields are refused before the birth date is compared
    // with today.
    QCOMPARE(rig.Screen.Log, std::vector<std::string>({"attend name"}));
    QVERIFY(rig.Screen.Focus == TSubjectField::Name);
    QCOMPARE(rig.Exam.Model().Stage, stRegistration);
    QVERIFY(rig.Screen.View == FakeScreen::TView::Registration);
}

void TestRegistration::confirmFilled_completesAndKeepsWhatWasRegistered_data()
{
    // An index into the sex list, where -1 means that nothing is picked.
    QTest::addColumn<int>("sexIndex");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("validDate");
    QTest::newRow("female") << 1 << u"A-17"_s << u"Иванова А.Б."_s << true;
    QTest::newRow("male") << 0 << u"0042"_s << u"Петров П.П."_s << true;
    // Spaces count as filled and are kept untrimmed, and a missing sex does not hold registration
    // back.
    QTest::newRow("no sex picked, spaces only") << -1 << u" "_s << u"   "_s << true;
    // The screen then gives no birth date at all; registration still completes and the model's
    // date stays empty.
    QTest::newRow("invalid birth date") << 1 << u"x"_s << u"y"_s << false;
}

void TestRegistration::confirmFilled_completesAndKeepsWhatWasRegistered()
{
    QFETCH(int, sexIndex);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(bool, validDate);

    ExamRig rig;
    rig.Exam.BtnEnterClick();
    rig.Exam.cbSexChange();
    // Set after the change handler has run, so the SubjectSex compared below must come from a
    // later reading of the screen.
    rig.Screen.Sex = sexIndex;
    if (!validDate) {
        rig.Screen.Birth.reset();
    }
    rig.Screen.Type(TSubjectField::Code, code.toStdString());
    rig.Screen.Type(TSubjectField::Name, name.toStdString());
    rig.Screen.Log.clear();
    rig.Exam.BtnEnterClick();

    // A date given is checked against today's.
    std::vector<std::string> expected = {"instruction", "pointer"};
    if (validDate) {
        // The clock is read before the view changes, so its entry goes to the front. Without a
        // date the log is just "instruction", "pointer".
        expected.insert(expected.begin(), "clock");
    }
    QCOMPARE(rig.Screen.Log, expected);
    const TExamModel &m = rig.Exam.Model();
    QCOMPARE(m.Stage, stInstruction);
    QVERIFY(rig.Screen.View == FakeScreen::TView::Instruction);
    QCOMPARE(int(m.SubjectSex), sexIndex);
    QCOMPARE(QString::fromStdString(m.SubjectCode), code);
    QCOMPARE(QString::fromStdString(m.SubjectName), name);
    QCOMPARE(m.BirthDate.has_value(), validDate);
    if (validDate) {
        // The test never sets this date; it is the one the rig's screen starts with. The inner
        // parentheses keep the commas of the braces from splitting the macro's arguments.
        QVERIFY(*m.BirthDate == (TDate{1951, 11, 11}));
    }
    // Hiding the panel took the focus away from its field.
    QVERIFY(!rig.Screen.Focus);
}

void TestRegistration::codeOfLookAlikes_takenInOneAlphabetOnly_data()
{
    QTest::addColumn<QString>("code");
    // Empty where the code is taken.
    QTest::addColumn<QString>("cyrillic");
    // Both columns list all letters of their alphabet found in a refused code, not only those that
    // have a twin in the other.
    QTest::addColumn<QString>("latin");
    QTest::newRow("Cyrillic С, Latin K") << u"СK77"_s << u"С"_s << u"K"_s;
    // Д has no Latin twin, but C has a Cyrillic one, and a single such letter in a mixed code is
    // enough for refusal.
    QTest::newRow("Latin C, Cyrillic Д") << u"CД-1"_s << u"Д"_s << u"C"_s;
    QTest::newRow("small letters: Cyrillic о, Latin a") << u"оa5"_s << u"о"_s << u"a"_s;
    // P is typed twice and listed once, while Cyrillic М and Latin M are different letters and
    // appear in both lists.
    QTest::newRow("each letter once, in the order typed")
        << u"МНОP-PM"_s << u"М, Н, О"_s << u"P, M"_s;
    QTest::newRow("Cyrillic look-alikes alone") << u"С77"_s << QString() << QString();
    QTest::newRow("Latin look-alikes alone") << u"C77"_s << QString() << QString();
    // Mixing alphabets is not refused in itself: neither Ж nor Q can be mistaken for a letter of
    // the other alphabet.
    QTest::newRow("both alphabets, nothing alike") << u"ЖQ-3"_s << QString() << QString();
    QTest::newRow("digits only") << u"0042"_s << QString() << QString();
}

void TestRegistration::codeOfLookAlikes_takenInOneAlphabetOnly()
{
    QFETCH(QString, code);
    QFETCH(QString, cyrillic);
    QFETCH(QString, latin);
    ExamRig rig;
    rig.Exam.BtnEnterClick();
    rig.Exam.cbSexChange();
    rig.Screen.Type(TSubjectField::Code, code.toStdString());
    rig.Screen.Type(TSubjectField::Name, "Петров П.П.");
    rig.Screen.Log.clear();
    rig.Exam.BtnEnterClick();
    // An empty list marks a row whose code must be accepted exactly as typed.
    if (cyrillic.isEmpty()) {
        QCOMPARE(rig.Exam.Model().Stage, stInstruction);
        QCOMPARE(QString::fromStdString(rig.Exam.Model().SubjectCode), code);
        QVERIFY(rig.Screen.Messages.empty());
        return;
    }
    // Again no "clock": the letters are checked before the date. The focus returns to the code
    // only after the message.
    QCOMPARE(rig.Screen.Log, std::vector<std::string>({"message", "attend code"}));
    QCOMPARE(rig.Exam.Model().Stage, stRegistration);
    QVERIFY(rig.Screen.View == FakeScreen::TView::Registration);
    QCOMPARE(rig.Screen.Messages.size(), std::size_t(1));
    const QString message = QString::fromStdString(rig.Screen.Messages.front());
    QVERIFY2(message.contains(u"«"_s + code + u"»"_s), qPrintable(message));
    // The text around the lists fixes where each begins and ends, so an extra or repeated letter
    // fails the match.
    QVERIFY2(message.contains(u"русские: "_s + cyrillic + u"; латинские: "_s + latin + u")"_s),
             qPrintable(message));
    QVERIFY2(message.contains(u"левые Alt и Shift"_s), qPrintable(message));
    // What was typed stays, to be mended.
    QCOMPARE(QString::fromStdString(rig.Screen.FieldText(TSubjectField::Code)), code);
}

void TestRegistration::birthDateOutOfRange_isRefusedUntilCorrected_data()
{
    // Today is the 22nd of December 2026.
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<QString>("refusal"); // empty: taken
    QTest::newRow("in the future") << QDate(2072, 5, 1)
                                   << "Дата рождения 01.05.2072 ещё не наступила. Исправьте её и "
                                      "нажмите Enter.";
    QTest::newRow("tomorrow") << QDate(2026, 12, 23)
                              << "Дата рождения 23.12.2026 ещё не наступила. Исправьте её и "
                                 "нажмите Enter.";
    // Together with the row above this pins the upper limit: the 22nd is taken, the 23rd refused.
    QTest::newRow("today") << QDate(2026, 12, 22) << "";
    // The lower limit is inclusive: 1 January 1900 passes, and the day before it does not.
    QTest::newRow("the first day of 1900") << QDate(1900, 1, 1) << "";
    QTest::newRow("before 1900") << QDate(1899, 12, 31)
                                 << "Дата рождения 31.12.1899 раньше 1900 года. Исправьте её и "
                                    "нажмите Enter.";
}

void TestRegistration::birthDateOutOfRange_isRefusedUntilCorrected()
{
    QFETCH(QDate, birth);
    QFETCH(QString, refusal);
    ExamRig rig;
    rig.Screen.Sex = 1;
    rig.Exam.cbSexChange();
    rig.Screen.Birth = TDate{birth.year(), birth.month(), birth.day()};
    rig.Screen.Type(TSubjectField::Code, "A-17");
    rig.Screen.Type(TSubjectField::Name, "Иванова А.Б.");
    rig.Exam.BtnEnterClick();
    if (refusal.isEmpty()) {
        QCOMPARE(rig.Exam.Model().Stage, stInstruction);
        QVERIFY(rig.Screen.Notices.empty());
        return;
    }
    QCOMPARE(rig.Exam.Model().Stage, stRegistration);
    QVERIFY(rig.Screen.View == FakeScreen::TView::Registration);
    QCOMPARE(rig.Screen.Notices, std::vector<std::string>({refusal.toStdString()}));
    QVERIFY(rig.Screen.NoticeInView());
    // Corrected, the date is taken and the notice goes.
    rig.Screen.Birth = TDate{1990, 5, 17};
    // Only the date has changed since the refusal, so the code and name typed earlier must still
    // be there to be confirmed.
    rig.Exam.BtnEnterClick();
    QCOMPARE(rig.Exam.Model().Stage, stInstruction);
    QVERIFY(*rig.Exam.Model().BirthDate == (TDate{1990, 5, 17}));
    QVERIFY(!rig.Screen.NoticeInView());
}

void TestRegistration::laterSexChange_withBothFilled_completesAtOnce()
{
    ExamRig rig;
    rig.Screen.Sex = 1;
    rig.Exam.cbSexChange();
    rig.Screen.Type(TSubjectField::Code, "5");
    rig.Screen.Type(TSubjectField::Name, "Сидоров С.С.");
    rig.Screen.Sex = 0;
    // The same handler that revealed the fields confirms once both are filled, without an Enter
    // press, and takes the newly picked sex 0 rather than the earlier 1.
    rig.Exam.cbSexChange();
    QCOMPARE(rig.Exam.Model().Stage, stInstruction);
    QCOMPARE(int(rig.Exam.Model().SubjectSex), 0);
    // The handler asks for focus in the code even after completing; the panel is hidden by then,
    // so nothing receives it.
    QCOMPARE(rig.Screen.Log.back(), std::string("attend code"));
    QVERIFY(!rig.Screen.Focus);
}

void TestRegistration::exit_closesTheWindow()
{
    ExamRig rig;
    rig.Exam.BtnExitClick();
    QVERIFY(rig.Screen.Closed);
}

// Runs without a GUI application, which suffices because the screen is a fake. The moc include
// after it is needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestRegistration)
#include "tst_registration.moc"
