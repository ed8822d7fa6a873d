/*
 * Fills in the registration panel as an operator would and checks what the examination model then
 * holds. The tests cover a sex typed letter by letter, refused and corrected birth dates, pasted
 * control characters, and a birth date that counts only if someone entered it. Most of them reach
 * registration, fill the fields, press Enter or click BtnEnter, and read the model once the stage
 * is stInstruction; before that, the entries have not been accepted. Error boxes are collected by
 * a ModalCatcher made before the invalid text is typed.
 */
#include "ModalCatcher.h"
#include "WindowRig.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

class TestRegistrationPanel : public FormTest
{
    Q_OBJECT

private slots:
    void typedSex_runsCbSexChangeAndCountsAsTheItemShown_data();
    void typedSex_runsCbSexChangeAndCountsAsTheItemShown();
    void dateField_invalidTextKeepsTheFocusValidTextIsReformatted();
    void dateField_invalidTextStopsAClickOnBtnEnter();
    void birthDate_isRecordedOnlyWhenEntered_data();
    void pastedLineBreaks_enterTheFieldsAsSpaces_data();
    void pastedLineBreaks_enterTheFieldsAsSpaces();
    void birthDate_isRecordedOnlyWhenEntered();
};

void TestRegistrationPanel::typedSex_runsCbSexChangeAndCountsAsTheItemShown_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("sex");
    QTest::newRow("an item") << "Женский" << 1;
    QTest::newRow("the other item") << "Мужской" << 0;
    // A text that matches no item is recorded as -1, yet it doesn't hold up the registration.
    QTest::newRow("part of an item") << "Муж" << -1;
}

void TestRegistrationPanel::typedSex_runsCbSexChangeAndCountsAsTheItemShown()
{
    QFETCH(QString, typed);
    QFETCH(int, sex);

    QVERIFY(Rig->Show());
    Rig->Key(Qt::Key_Return);
    auto *cbSex = Rig->Find<QComboBox>("cbSex");
    // Starting from an empty box, the typed letters alone make up the text compared below.
    cbSex->clearEditText();
    // Every edit runs cbSexChange, which sends the focus to the code field: each letter is typed
    // after a click back into the box.
    for (const QChar c : typed) {
        WindowRig::Click(cbSex);
        // The click may put the cursor anywhere in the text, so End makes sure that the next
        // letter is appended.
        Rig->Key(Qt::Key_End);
        Rig->Type(c);
        QCOMPARE(Rig->Showing(), Registration);
        QCOMPARE(Rig->Focus(), u"EditUser"_s);
    }
    QCOMPARE(cbSex->currentText(), typed);

    // The last letter has already sent the focus to EditUser, so the code is typed without a
    // click; Tab then leads to the name.
    Rig->Type(u"17"_s);
    Rig->Key(Qt::Key_Tab);
    Rig->Type(u"Иванова А.Б."_s);
    Rig->Key(Qt::Key_Return);
    QCOMPARE(Rig->Stage(), stInstruction);
    QCOMPARE(Rig->Form.Examination().Model().SubjectSex, sex);
}

void TestRegistrationPanel::dateField_invalidTextKeepsTheFocusValidTextIsReformatted()
{
    CHECKED(ReachRegistration());
    ModalCatcher errors;
    WindowRig::Click(Rig->Find("ceDateBurn"));
    // Selecting everything makes the typed text replace the date shown instead of being inserted
    // into it.
    Rig->Key(Qt::Key_A, Qt::ControlModifier);
    Rig->Type(u"31.02.1951"_s);
    Rig->Key(Qt::Key_Tab);
    // The focus is checked twice: at once, as Tab must not leave the field, and again after the
    // message has come and gone.
    QCOMPARE(Rig->Focus(), u"ceDateBurn"_s);
    QTRY_COMPARE(errors.Texts.size(), 1);
    QCOMPARE(errors.Texts.first(), u"Дата рождения «31.02.1951» введена неверно. Введите её в "
                                   "виде ДД.ММ.ГГГГ, например 31.12.1951."_s);
    QCOMPARE(errors.Titles.first(), u"Tirvane"_s);
    QTRY_COMPARE(Rig->Focus(), u"ceDateBurn"_s);

    Rig->Key(Qt::Key_A, Qt::ControlModifier);
    Rig->Type(u"1.2.1960"_s);
    Rig->Key(Qt::Key_Tab);
    QCOMPARE(Rig->Focus(), u"BtnEnter"_s);
    QCOMPARE(Rig->Find<QLineEdit>("ceDateBurn")->text(), u"01.02.1960"_s);
    // Gives a second message time to appear; the count must still be the one from the refused
    // date.
    QTest::qWait(20);
    QCOMPARE(errors.Texts.size(), 1);
}

void TestRegistrationPanel::dateField_invalidTextStopsAClickOnBtnEnter()
{
    CHECKED(ReachRegistration());
    Rig->Type(u"17"_s);
    Rig->Key(Qt::Key_Tab);
    Rig->Type(u"Иванова А.Б."_s);
    ModalCatcher errors;
    WindowRig::Click(Rig->Find("ceDateBurn"));
    Rig->Key(Qt::Key_A, Qt::ControlModifier);
    Rig->Type(u"1951"_s);
    // The click would take the focus from a field holding no full date, so it must neither
    // register the subject nor leave the button pressed.
    WindowRig::Click(Rig->Find("BtnEnter"));
    QCOMPARE(Rig->Stage(), stRegistration);
    QTRY_COMPARE(errors.Texts.size(), 1);
    // The correction below is typed without Ctrl+A and is accepted, so the refused text must be
    // replaced by typing once the focus is back.
    QTRY_COMPARE(Rig->Focus(), u"ceDateBurn"_s);
    QVERIFY(!Rig->Find<QPushButton>("BtnEnter")->isDown());
    // Corrected, it lets the click through.
    Rig->Type(u"11.11.1951"_s);
    WindowRig::Click(Rig->Find("BtnEnter"));
    QCOMPARE(Rig->Stage(), stInstruction);
}

void TestRegistrationPanel::birthDate_isRecordedOnlyWhenEntered_data()
{
    // What the operator does with the date field: nothing, a text typed over it, or Enter in its
    // calendar, which picks the date the field shows.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QDate>("recorded");
    // An invalid QDate stands for no birth date in the model, even though the field shows a date
    // from the start.
    QTest::newRow("left alone") << QString() << QDate();
    // Typing the very date already shown counts as entering it, so comparing the text with the
    // first date wouldn't be enough to tell the cases apart.
    QTest::newRow("the first date typed again") << "11.11.1951" << QDate(1951, 11, 11);
    QTest::newRow("another date typed") << "1.2.1960" << QDate(1960, 2, 1);
    QTest::newRow("the first date picked") << "calendar" << QDate(1951, 11, 11);
}

void TestRegistrationPanel::pastedLineBreaks_enterTheFieldsAsSpaces_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("recorded");
    QTest::newRow("line feed") << "Иванова\nА.Б."
                               << "Иванова А.Б.";
    // Every control character becomes one space of its own, so the pair gives two spaces; they are
    // not merged.
    QTest::newRow("carriage return and line feed") << "Иванова\r\nА.Б."
                                                   << "Иванова  А.Б.";
    // The trailing spaces are expected in the model too, so nothing on the way may trim them.
    QTest::newRow("tab and escape") << "17\t\x1b"
                                    << "17  ";
    QTest::newRow("Unicode line and paragraph separators")
        << QString::fromUtf16(u"А\u2028Б\u2029") << "А Б ";
}

void TestRegistrationPanel::pastedLineBreaks_enterTheFieldsAsSpaces()
{
    QFETCH(QString, pasted);
    QFETCH(QString, recorded);
    CHECKED(ReachRegistration());
    // Both fields get the same text, as the code and the name are stored separately and each has
    // to come through unchanged.
    for (const char *field : {"EditUser", "EditPassword"}) {
        QGuiApplication::clipboard()->setText(pasted);
        WindowRig::Click(Rig->Find(field));
        Rig->Key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Rig->Find<QLineEdit>(field)->text(), recorded);
    }
    WindowRig::Click(Rig->Find("BtnEnter"));
    QCOMPARE(Rig->Stage(), stInstruction);
    const TExamModel &model = Rig->Form.Examination().Model();
    QCOMPARE(QString::fromStdString(model.SubjectCode), recorded);
    QCOMPARE(QString::fromStdString(model.SubjectName), recorded);
}

void TestRegistrationPanel::birthDate_isRecordedOnlyWhenEntered()
{
    QFETCH(QString, entry);
    QFETCH(QDate, recorded);
    CHECKED(ReachRegistration());
    Rig->Type(u"17"_s);
    Rig->Key(Qt::Key_Tab);
    Rig->Type(u"Иванова А.Б."_s);
    auto *field = Rig->Find("ceDateBurn");
    // This entry is a command, not a text to type. Enter in the calendar accepts the date already
    // selected, without any change to it. An empty entry takes neither branch and leaves the field
    // untouched.
    if (entry == u"calendar"_s) {
        WindowRig::Click(field->findChild<QWidget *>(u"Button"_s));
        QTRY_VERIFY(QApplication::activePopupWidget());
        Rig->Key(Qt::Key_Return);
        QVERIFY(!QApplication::activePopupWidget());
    } else if (!entry.isEmpty()) {
        WindowRig::Click(field);
        Rig->Key(Qt::Key_A, Qt::ControlModifier);
        Rig->Type(entry);
    }
    WindowRig::Click(Rig->Find("BtnEnter"));
    QCOMPARE(Rig->Stage(), stInstruction);
    const std::optional<TDate> date = Rig->Form.Examination().Model().BirthDate;
    // Presence is compared first, so a date recorded by mistake fails here, before its parts are
    // looked at.
    QCOMPARE(date.has_value(), recorded.isValid());
    if (date) {
        QCOMPARE(QDate(date->Year, date->Month, date->Day), recorded);
    }
}

QTEST_MAIN(TestRegistrationPanel)
#include "tst_registrationpanel.moc"
