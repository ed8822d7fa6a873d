/*
 * Tests the About box: its texts and fixed size, how the menu entry opens it, and what leaving it
 * does to the main window. Every test gets a fresh WindowRig, and ShowAbout opens the box by
 * choosing its entry as from the menu, after the main window has been shown. OK and Enter on the
 * start screen take the main window on to the choice of sex, closing the box leaves that screen as
 * it was, and later in the examination OK just hides the box.
 */
#include "WindowRig.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

enum class Leaving
{
    ClickOk,
    PressEnter,
    CloseBox,
};
// Lets a Leaving value be stored in a column of test data.
Q_DECLARE_METATYPE(Leaving)

class TestAboutBox : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name: init and cleanup run around every test function and every
    // data row, and a slot ending in _data supplies the rows for its namesake.
    void init();
    void cleanup();

    void texts_data();
    void texts();
    void box_isAFixedDialogWithTheIcon();
    void aboutEntry_showsItWithoutBlockingTheWindow();
    void leaving_data();
    void leaving();
    void okLaterInTheExamination_onlyHidesIt();

private:
    QWidget *Control(const char *name)
    {
        // Searches inside the box only, so a control of the same name elsewhere in the main window
        // is not taken for it. Null when there is none.
        return Rig->AboutBox.findChild<QWidget *>(QLatin1String(name));
    }
    [[nodiscard]] bool ShowAbout();

    std::unique_ptr<WindowRig> Rig;
};

void TestAboutBox::init()
{
    Rig = std::make_unique<WindowRig>();
}

void TestAboutBox::cleanup()
{
    Rig.reset();
}

bool TestAboutBox::ShowAbout()
{
    // Choose does nothing when the entry is not in the menu or does not show; the wait below then
    // runs out and gives false.
    Rig->Desktop.Choose(TForm1::cmAboutItem);
    // A dialog counts as active along with the window it belongs to: wait for the keyboard.
    return QTest::qWaitFor(
        [this] { return QGuiApplication::focusWindow() == Rig->AboutBox.windowHandle(); });
}

void TestAboutBox::texts_data()
{
    // Rows give their values in the order of these columns. An empty hint is compared too: that
    // control must have no tooltip.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");

    QTest::newRow("name") << "WebLabel"
                          << "Tirvane"
                          << "RX Library Web Site";
    QTest::newRow("edition") << "Label3"
                             << "Опросник свойств личности\n"
                                "Целостное психологическое  описание \n"
                                "свойств и характеристик личности\n"
                                "(Демо-версия)"
                             << "";
    QTest::newRow("version") << "Label1"
                             << " Version 2.01"
                             << "";
    QTest::newRow("contacts") << "Label4"
                              << "Contact points are: "
                              << "";
    QTest::newRow("icon") << "AppIcon"
                          << ""
                          << "Click twice here!";
    QTest::newRow("OK") << "OKButton"
                        << "OK"
                        << "";
}

void TestAboutBox::texts()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(QString, hint);

    QWidget *widget = Control(qPrintable(control));
    QVERIFY(widget);
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->text(), text);
    } else {
        // What is not a label has to be a push button, as OKButton is.
        QCOMPARE(qobject_cast<QPushButton *>(widget)->text(), text);
    }
    QCOMPARE(widget->toolTip(), hint);
    // Nothing is cut off: the text fits where it is shown.
    const QSize needed = widget->fontMetrics().size(0, text);
    // Without flags the text is measured with its line breaks: the edition needs the width of its
    // widest line and the height of four lines.
    QVERIFY2(needed.width() <= widget->width() && needed.height() <= widget->height(),
             qPrintable(QStringLiteral("%1 needs %2x%3")
                            .arg(control)
                            .arg(needed.width())
                            .arg(needed.height())));
}

void TestAboutBox::box_isAFixedDialogWithTheIcon()
{
    TAboutBox &box = Rig->AboutBox;
    QCOMPARE(box.windowTitle(), u"О программе"_s);
    QCOMPARE(box.size(), QSize(298, 225));
    // Equal limits are what keep the box from being resized.
    QCOMPARE(box.minimumSize(), box.maximumSize());
    QVERIFY(!(box.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(!box.windowIcon().isNull());
    QCOMPARE(qobject_cast<QLabel *>(Control("AppIcon"))->pixmap().size(), QSize(32, 32));
    QVERIFY(qobject_cast<QPushButton *>(Control("OKButton"))->isDefault());
    for (const char *name : {"Label2", "Label5", "Label6"}) {
        QVERIFY(!qobject_cast<QLabel *>(Control(name))->text().isEmpty());
    }
    QVERIFY(qobject_cast<QLabel *>(Control("Label5"))->text().startsWith(u"WWW: "_s));
    QVERIFY(qobject_cast<QLabel *>(Control("Label6"))->text().startsWith(u"E-Mail: "_s));
}

void TestAboutBox::aboutEntry_showsItWithoutBlockingTheWindow()
{
    QVERIFY(Rig->Show());
    QVERIFY(!Rig->AboutBox.isVisible());
    // The neighbouring command number must not open the box.
    Rig->Form.WMSysCommand(TForm1::cmAboutItem + 1);
    QVERIFY(!Rig->AboutBox.isVisible());
    QVERIFY(ShowAbout());
    QVERIFY(!Rig->AboutBox.isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // Centred on the screen.
    QCOMPARE(Rig->AboutBox.geometry().center(), Rig->Form.screen()->geometry().center());
}

void TestAboutBox::leaving_data()
{
    QTest::addColumn<Leaving>("way");
    QTest::addColumn<QStringList>("showing");
    QTest::addColumn<QString>("focus");

    // The controls after OK or Enter on the start screen, in the order in which Showing lists
    // them.
    const QStringList sexChoice = {u"PaPassword"_s, u"gbSex"_s, u"cbSex"_s, u"ceDateBurn"_s};
    QTest::newRow("OK clicked") << Leaving::ClickOk << sexChoice << "cbSex";
    // Never the main window's Enter, which on the start screen switches to subject entry.
    QTest::newRow("Enter") << Leaving::PressEnter << sexChoice << "cbSex";
    // An empty focus name means that no control has the keyboard, as when the main window itself
    // holds it.
    QTest::newRow("close box") << Leaving::CloseBox << QStringList({u"PaPassword"_s}) << u""_s;
}

void TestAboutBox::leaving()
{
    QFETCH(Leaving, way);
    QFETCH(QStringList, showing);
    QFETCH(QString, focus);

    QVERIFY(Rig->Show());
    QVERIFY(ShowAbout());
    switch (way) {
    case Leaving::ClickOk:
        WindowRig::Click(Control("OKButton"));
        break;
    case Leaving::PressEnter:
        // ShowAbout has waited until the box has the keyboard, so this Enter goes to the box and
        // not to the main window.
        Rig->Key(Qt::Key_Return);
        break;
    case Leaving::CloseBox:
        Rig->AboutBox.close();
        break;
    }
    QVERIFY(!Rig->AboutBox.isVisible());
    QCOMPARE(Rig->Showing(), showing);
    // The choice of sex still belongs to the start stage, so the stage is the same for all three
    // ways.
    QCOMPARE(Rig->Stage(), stStart);
    // The keyboard is back with the main window.
    QTRY_COMPARE(QGuiApplication::focusWindow(), Rig->Form.windowHandle());
    // The window system gives the focus back in its own time, so this is retried instead of
    // compared once.
    QTRY_COMPARE(Rig->Focus(), focus);
}

void TestAboutBox::okLaterInTheExamination_onlyHidesIt()
{
    QVERIFY(Rig->Show());
    // The same steps as WindowRig::Register, but with the first item of the sex list.
    Rig->Key(Qt::Key_Return);
    QVERIFY(Rig->PickSex(0));
    Rig->Type(u"17"_s);
    Rig->Key(Qt::Key_Tab);
    Rig->Type(u"Иванов И.И."_s);
    Rig->Key(Qt::Key_Return);
    QCOMPARE(Rig->Stage(), stInstruction);
    // Taken before the box opens: past the start stage OK must leave the screen and the stage as
    // they were.
    const QStringList shown = Rig->Showing();

    QVERIFY(ShowAbout());
    WindowRig::Click(Control("OKButton"));
    QVERIFY(!Rig->AboutBox.isVisible());
    QCOMPARE(Rig->Showing(), shown);
    QCOMPARE(Rig->Stage(), stInstruction);
}

// The class with Q_OBJECT is defined in this source file, so its moc code has to be included here,
// after the definition.
QTEST_MAIN(TestAboutBox)
#include "tst_about.moc"
