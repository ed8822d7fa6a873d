/*
 * Checks how the date field TDateEdit treats typed text, the system locale, a change of window and
 * a date picked in its calendar. Apart from the locale test, each test builds a DateForm and calls
 * Show before it sends keys, because the keys go to the window and reach whichever control has the
 * focus. Leaving the field with Tab is what starts the check of its text: a valid date is
 * rewritten and the focus moves on, while a refused one stays as typed and brings an error. A
 * ModalCatcher, made before the step that could raise a message, collects the texts for
 * comparison.
 */
#include "DateEdit.h"
#include "ModalCatcher.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Fixed locales keep the expected texts independent of the machine the test runs on.
const QLocale Russian(QLocale::Russian, QLocale::Russia);
const QLocale UsEnglish(QLocale::English, QLocale::UnitedStates);

// A date field and the next control in a window of their own.
struct DateForm
{
    explicit DateForm(const QLocale &locale) : Date(new TDateEdit(locale, &Window))
    {
        Date->setObjectName("Date");
        Date->setGeometry(10, 10, 137, 28);
        Date->SetButtonWidth(24);
        Date->SetButtonGlyph(QPixmap(u":/window/calendar.png"_s));
        Next->setObjectName("Next");
        Next->setGeometry(160, 10, 137, 28);
        Window.resize(320, 60);
    }

    // Gives false if the window never becomes active or the field doesn't get the focus, since
    // keys sent after that would go astray. The selection makes the first typed character replace
    // whatever the field holds.
    [[nodiscard]] bool Show()
    {
        Window.show();
        if (!QTest::qWaitForWindowActive(&Window)) {
            return false;
        }
        Date->setFocus();
        Date->selectAll();
        return Date->hasFocus();
    }

    void Type(const QString &text)
    {
        // The text argument is what gets inserted; the key code is just the upper-case character,
        // so "1" gives Qt::Key_1. An empty text sends nothing at all.
        for (const QChar c : text) {
            QTest::sendKeyEvent(QTest::Click, Window.windowHandle(), Qt::Key(c.toUpper().unicode()),
                                QString(c), Qt::NoModifier);
        }
    }

    // Window comes first because members are built in this order and both controls need a finished
    // parent. As their parent it also deletes them, so the raw pointers are never deleted here.
    // Next is created after Date, which puts it next in the Tab order.
    QWidget Window;
    TDateEdit *Date;
    QLineEdit *Next = new QLineEdit(&Window);
};

} // namespace

class TestDateEdit : public QObject
{
    Q_OBJECT

private slots:
    void leaving_data();
    void leaving();
    void systemLocale_isRussianWhereNoneIsConfigured();
    void anotherWindow_checksNothing();
    void calendar_picksTheDate();
};

void TestDateEdit::leaving_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("refused");

    QTest::newRow("one-digit day and month") << Russian << "1.2.1960"
                                             << "01.02.1960" << false;
    QTest::newRow("as shown") << Russian << "01.02.1960"
                              << "01.02.1960" << false;
    QTest::newRow("spaces around") << Russian << " 11.11.1951 "
                                   << "11.11.1951" << false;
    QTest::newRow("left empty") << Russian << ""
                                << "" << false;
    // February has no day 31, so the text must stay exactly as typed for the user to correct.
    QTest::newRow("no such day") << Russian << "31.02.1960"
                                 << "31.02.1960" << true;
    QTest::newRow("two-digit year") << Russian << "1.2.60"
                                    << "1.2.60" << true;
    QTest::newRow("not a date") << Russian << "вчера"
                                << "вчера" << true;
    // Read as month/day, this is 1 February, shown again without leading zeros. In the row below,
    // 31 can't be a month, so the same locale refuses it.
    QTest::newRow("US order") << UsEnglish << "02/01/1960"
                              << "2/1/1960" << false;
    QTest::newRow("US, day first") << UsEnglish << "31/12/1960"
                                   << "31/12/1960" << true;
}

void TestDateEdit::leaving()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, refused);

    DateForm form(locale);
    QVERIFY(form.Show());
    ModalCatcher errors;
    // Typing an empty text would leave the field as it was, so Delete removes the text that Show
    // selected.
    if (typed.isEmpty()) {
        QTest::keyClick(form.Window.windowHandle(), Qt::Key_Delete);
    }
    form.Type(typed);
    QTest::keyClick(form.Window.windowHandle(), Qt::Key_Tab);
    QCOMPARE(form.Date->hasFocus(), refused);
    QCOMPARE(form.Date->text(), shown);
    if (refused) {
        // The message may come only after further events have run, and the focus has to be in the
        // field again after it.
        QTRY_COMPARE(errors.Texts.size(), 1);
        QTRY_VERIFY(form.Date->hasFocus());
        // It names what was typed and shows how a date is written.
        QVERIFY(errors.Texts.first().contains(typed));
        // The example date gives "31.12" in Russian and "12/31" in US English. Five characters
        // stop short of the year, which the short format may write with two digits.
        QVERIFY(errors.Texts.first().contains(
            locale.toString(QDate(1951, 12, 31), QLocale::ShortFormat).left(5)));
        QVERIFY(errors.Texts.first().contains(locale == Russian ? u"ДД.ММ.ГГГГ"_s : u"М/Д/ГГГГ"_s));
    } else {
        // The absence of a message can't be polled for, so events run for 20 ms to let a late one
        // show up.
        QTest::qWait(20);
        QCOMPARE(errors.Texts, QStringList());
        QVERIFY(form.Next->hasFocus());
    }
}

void TestDateEdit::systemLocale_isRussianWhereNoneIsConfigured()
{
    // A precondition: the test needs an environment with no language configured, and stops here in
    // any other.
    QCOMPARE(QLocale::system().language(), QLocale::C);
    TDateEdit date(TDateEdit::SystemLocale());
    date.SetDate(QDate(1951, 11, 11));
    QCOMPARE(date.text(), u"11.11.1951"_s);
    QCOMPARE(date.Date(), QDate(1951, 11, 11));
}

void TestDateEdit::anotherWindow_checksNothing()
{
    DateForm form(Russian);
    QVERIFY(form.Show());
    ModalCatcher errors;
    // 32 is no date, so Tab would bring an error here; losing the focus to another window must
    // not.
    form.Type(u"32"_s);
    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QTest::qWait(20);
    QCOMPARE(errors.Texts, QStringList());
}

void TestDateEdit::calendar_picksTheDate()
{
    DateForm form(Russian);
    QVERIFY(form.Show());
    form.Type(u"1.2.1960"_s);
    auto *button = form.Date->findChild<QToolButton *>(u"Button"_s);
    QCOMPARE(button->width(), 24);
    // Without a focus policy of its own, the button doesn't take the focus from the field when
    // clicked.
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    // The click goes to the window at the button's centre, so Qt itself has to find the button
    // there, as with a real mouse.
    QTest::mouseClick(form.Window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      button->mapTo(&form.Window, button->rect().center()));
    auto *calendar = form.Date->findChild<QCalendarWidget *>(u"Calendar"_s);
    QVERIFY(calendar->isVisible());
    QCOMPARE(calendar->selectedDate(), QDate(1960, 2, 1));
    // The field's language, though the system has none.
    QCOMPARE(calendar->findChild<QToolButton *>(u"qt_calendar_monthbutton"_s)->text(),
             u"февраль"_s);
    // Below the field.
    QCOMPARE(calendar->geometry().top(),
             form.Date->mapToGlobal(QPoint(0, form.Date->height())).y());

    calendar->setSelectedDate(QDate(1960, 2, 14));
    // The popup is a window of its own, so Return has to be sent to it and not to the form.
    QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Return);
    QVERIFY(!calendar->isVisible());
    QCOMPARE(form.Date->text(), u"14.02.1960"_s);
    QVERIFY(form.Date->hasFocus());
}

QTEST_MAIN(TestDateEdit)
#include "tst_dateedit.moc"
