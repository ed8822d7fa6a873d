/*
 * Drives the main window in tests with key and mouse events, and holds the steps and checks that
 * the tests share. WindowRig sends the input and reads back the stage, the focus and the visible
 * controls. FormTest builds a recorder and a rig around each test function, brings the window to a
 * stage with its Reach steps and checks the screen with its Check steps. Show must come before any
 * input, since events need an active window to go to. A failed check returns only from its own
 * helper, so callers with more to do wrap the helper in CHECKED.
 */
#include "WindowRig.h"

#include "Resource.h"
#include "StatementText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>

using namespace Qt::StringLiterals;

// Members are built in the order of the header, not of this list: Desktop, Clock and Statements
// have to be declared before Form, which is given them, and AboutBox after it, since it comes from
// Form.
WindowRig::WindowRig(TRecorder *recorder, TPrintSize printSize, TPresentationClock *presentation)
    : Statements(Resource::Statements()), Form(Desktop, Clock, Statements, recorder, presentation),
      AboutBox(Form.About())
{
    Form.SetPrintSize(printSize);
}

bool WindowRig::Show()
{
    Form.show();
    // What the first screen does not show is built once it is painted.
    return QTest::qWaitForWindowActive(&Form) &&
           QTest::qWaitFor([this] { return Find("paTest") != nullptr; });
}

namespace {

QWindow *KeyboardWindow()
{
    // An open popup, such as the list of a combo box, takes the keys although the window below may
    // still be the focus window, so it is asked for first.
    if (QWidget *popup = QApplication::activePopupWidget()) {
        return popup->windowHandle();
    }
    return QGuiApplication::focusWindow();
}

} // namespace

void WindowRig::Key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(KeyboardWindow(), key, modifiers);
}

void WindowRig::Type(const QString &text)
{
    // keyClicks would trip over Cyrillic text.
    for (const QChar c : text) {
        // Qt's key codes for digits and Latin letters equal their upper-case character codes: "1"
        // is sent as 0x31, which is Key_1. A Cyrillic "и" (0x438) goes as key 0x418, and the text
        // beside it carries the character as typed. The target is looked up for each character,
        // because a key may move the focus to another window.
        QTest::sendKeyEvent(QTest::Click, KeyboardWindow(), Qt::Key(c.toUpper().unicode()),
                            QString(c), Qt::NoModifier);
    }
}

void WindowRig::Click(QWidget *control)
{
    QWidget *window = control->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      control->mapTo(window, control->rect().center()));
}

void WindowRig::ChooseSex(int sex)
{
    // cbSex is not on screen until Enter has been pressed on the start screen.
    Key(Qt::Key_Return);
    QVERIFY(PickSex(sex));
    QCOMPARE(Focus(), u"EditUser"_s);
}

void WindowRig::Register(int sex)
{
    // Without CHECKED a failure in ChooseSex would end only that call, and the typing below would
    // go to whatever has the focus.
    CHECKED(ChooseSex(sex));
    // ChooseSex leaves the focus in EditUser, so the code goes there; Tab moves on to the field
    // for the name.
    Type(u"17"_s);
    Key(Qt::Key_Tab);
    Type(u"Иванова А.Б."_s);
    Key(Qt::Key_Return);
    QCOMPARE(Stage(), stInstruction);
}

bool WindowRig::PickSex(int index)
{
    auto *cbSex = Find<QComboBox>("cbSex");
    QStyleOptionComboBox option;
    option.initFrom(cbSex);
    // initFrom fills in only what is common to all widgets, so editable is set by hand. The style
    // then places the arrow as in an editable box, where a click beside it would land in the text.
    option.editable = true;
    const QRect arrow = cbSex->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxArrow, cbSex);
    QTest::mouseClick(Form.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      cbSex->mapTo(&Form, arrow.center()));
    QAbstractItemView *list = cbSex->view();
    // The list opens in a window of its own, which has to be on screen before its items can be
    // clicked; the click below goes to that window and not to Form.
    if (!QTest::qWaitForWindowExposed(list->window())) {
        return false;
    }
    // visualRect answers in the coordinates of the viewport, hence the mapping from the viewport
    // to the popup below.
    const QRect item = list->visualRect(cbSex->model()->index(index, 0));
    QWidget *popup = list->window();
    QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      list->viewport()->mapTo(popup, item.center()));
    // The list closes once an item has taken the click; if it is still open, nothing was picked.
    return !list->window()->isVisible();
}

QStringList WindowRig::Showing()
{
    // The result keeps this order and string lists compare in order, so Registration, Testing and
    // Finished must name their controls in the same sequence. A name that is here but not in the
    // expected list, such as bbTest, has to be hidden at that stage.
    static const char *const controls[] = {
        "PaPassword", "gbSex",           "cbSex",          "ceDateBurn",     "GroupBoxUser",
        "EditUser",   "GroupBoxPasswrd", "EditPassword",   "BtnEnter",       "BtnExit",
        "paTest",     "gbInstr",         "mInstruction",   "bbTest",         "gbQuestions",
        "mQuestion",  "gbAnswer",        "AnswerButtons1", "AnswerButtons0", "sbEnterTask",
        "StatusBar1"};
    QStringList showing;
    for (const char *name : controls) {
        const QWidget *control = Find(name);
        // A control not built yet counts as not showing, and so does one whose parent is hidden.
        if (control && control->isVisible()) {
            showing << QLatin1String(name);
        }
    }
    return showing;
}

QString WindowRig::Focus() const
{
    // The focus is that of the whole application, so this can also name a control of the About
    // box.
    const QWidget *focus = QApplication::focusWidget();
    return focus && focus != &Form ? focus->objectName() : QString();
}

QString WindowRig::StatusText(int panel)
{
    return Find<QLabel>(qPrintable(QStringLiteral("StatusBar1Panel%1").arg(panel)))->text();
}

int PixelsOfColour(QWidget *control, const QColor &colour)
{
    const QImage image = control->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Only exact matches count: the blended pixels at the edges of smooth text do not.
            // rgb() leaves the alpha out of the comparison.
            count += image.pixelColor(x, y).rgb() == colour.rgb() ? 1 : 0;
        }
    }
    return count;
}

// A const at namespace scope is private to its file unless declared extern, so these lists and
// colours reach the tests only through the declarations in the header.
const QStringList Registration = {
    u"PaPassword"_s, u"gbSex"_s,           u"cbSex"_s,        u"ceDateBurn"_s, u"GroupBoxUser"_s,
    u"EditUser"_s,   u"GroupBoxPasswrd"_s, u"EditPassword"_s, u"BtnEnter"_s,   u"BtnExit"_s};
const QStringList Testing = {
    u"paTest"_s,   u"gbInstr"_s,        u"mInstruction"_s,   u"gbQuestions"_s, u"mQuestion"_s,
    u"gbAnswer"_s, u"AnswerButtons1"_s, u"AnswerButtons0"_s, u"sbEnterTask"_s, u"StatusBar1"_s};
const QStringList Finished = {u"paTest"_s, u"gbInstr"_s, u"mInstruction"_s};

const QColor Blue(0x00, 0x00, 0xFF);
const QColor Black(0x00, 0x00, 0x00);

const QString HowToAnswer =
    u"Для выбора ответа используйте клавиши [0] или [1], либо кнопки [Да] или [Нет]"_s;

QColor CaptionColour(const QWidget *control)
{
    // The Active group is named so that the answer does not depend on whether the window is active
    // at the moment.
    return control->palette().color(QPalette::Active, QPalette::ButtonText);
}

void FormTest::init()
{
    Recorder = std::make_unique<PaintWatchingRecorder>();
    Rig = std::make_unique<WindowRig>(Recorder.get());
}

void FormTest::cleanup()
{
    // The rig goes first: its window was given a plain pointer to the recorder, which must outlive
    // it.
    Rig.reset();
    Recorder.reset();
}

void FormTest::ReachRegistration()
{
    QVERIFY(Rig->Show());
    CHECKED(Rig->ChooseSex(1));
}

void FormTest::ReachInstruction()
{
    QVERIFY(Rig->Show());
    CHECKED(Rig->Register(1));
}

void CheckReadsWhole(QPlainTextEdit *memo)
{
    QCOMPARE(memo->verticalScrollBar()->maximum(), 0);
    // The memo scrolls by whole lines, so the scroll bar alone does not prove that the last line
    // is fully in view; the cursor at the end of the text does.
    QTextCursor end(memo->document());
    end.movePosition(QTextCursor::End);
    QVERIFY(memo->cursorRect(end).bottom() < memo->viewport()->height());
    // The memo wraps the paragraphs; every line it makes ends between two words, or at the
    // hyphen of a compound word.
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        // A paragraph that was never laid out has no lines and would slip through the loop below
        // unchecked.
        QVERIFY(layout->lineCount() > 0 || block.text().isEmpty());
        // The last line ends with its paragraph and not at a wrap, so of three lines only 0 and 1
        // are checked.
        for (int i = 0; i + 1 < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const QString shown = block.text().mid(line.textStart(), line.textLength());
            QVERIFY2(shown.endsWith(QLatin1Char(' ')) || shown.endsWith(QLatin1Char('-')),
                     qPrintable(shown));
        }
    }
}

void FormTest::CheckWaiting(int n)
{
    QCOMPARE(Rig->Stage(), stTesting);
    QCOMPARE(Rig->Showing(), Testing);
    // The statement in the subject's form, whole, and no line of it ends with a word of one letter.
    auto *memo = Rig->Find<QPlainTextEdit>("mQuestion");
    // Statements are numbered from 1 on screen and from 0 in the list: n = 1 reads index 0.
    const std::string statement = Rig->Statements.at(static_cast<std::size_t>(n - 1));
    QCOMPARE(memo->toPlainText(),
             QString::fromStdString(StatementText::Resolved(
                 statement, StatementText::FormFor(Rig->Form.Examination().Model().SubjectSex))));
    QVERIFY2(memo->verticalScrollBar()->maximum() == 0, qPrintable(QString::number(n)));
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
        // Called for its side effect: asking for the rectangle makes the layout lay the block out.
        // Without lines the loop below would check nothing.
        memo->document()->documentLayout()->blockBoundingRect(block);
        const QTextLayout *layout = block.layout();
        for (int i = 0; i + 1 < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // The space at the wrap gives an empty part, which is skipped: "Не раз я " splits into
            // three words, and the last, of one letter, fails the check.
            const QStringList words = block.text()
                                          .mid(line.textStart(), line.textLength())
                                          .split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QVERIFY2(words.isEmpty() || words.last().size() > 1,
                     qPrintable(QStringLiteral("%1: %2").arg(n).arg(block.text())));
        }
    }
    QCOMPARE(Rig->StatusText(0), u"%1-е утверждение из 434"_s.arg(n));
    QCOMPARE(Rig->StatusText(1), u"Ответ:"_s);
    QCOMPARE(Rig->StatusText(2), HowToAnswer);
    // Exactly one entry: the keyboard was taken once and has not been given back.
    QCOMPARE(KeyboardLock(), QStringList({u"hold keyboard"_s}));
    QVERIFY(!Rig->Find("sbEnterTask")->isEnabled());
    for (const char *name : {"AnswerButtons0", "AnswerButtons1"}) {
        auto *button = Rig->Find<QToolButton>(name);
        QVERIFY(!button->isChecked());
        QCOMPARE(CaptionColour(button), Black);
    }
}

void FormTest::CheckFinished()
{
    QCOMPARE(Rig->Stage(), stFinished);
    QCOMPARE(Rig->Showing(), Finished);
    auto *memo = Rig->Find<QPlainTextEdit>("mInstruction");
    QCOMPARE(memo->toPlainText(), u"\n\n\nОтветы на вопросы закончены.\nСпасибо за работу."_s);
    QVERIFY(memo->font().bold());
    QCOMPARE(memo->font().pixelSize(), 32);
    QCOMPARE(memo->palette().color(QPalette::Active, QPalette::Text), Blue);
    QCOMPARE(memo->document()->defaultTextOption().alignment(), Qt::AlignHCenter);
    // The palette only tells which colour is meant; the pixels show that the text was painted in
    // it.
    QVERIFY(PixelsOfColour(memo, Blue) > 0);
    QVERIFY(Rig->Desktop.Log.contains(u"sound ID_FINISH"_s));
    // Any desktop call logged after the pointer move fails this, so the check has to run before
    // the test does more.
    QCOMPARE(Rig->Desktop.Log.last(), u"pointer 0,0"_s);
    // Held through the closing screen, where the subject is often left alone.
    QCOMPARE(KeyboardLock(), QStringList({u"hold keyboard"_s}));
}

QStringList FormTest::KeyboardLock() const
{
    return Rig->Desktop.Log.filter(QStringLiteral(" keyboard"));
}
