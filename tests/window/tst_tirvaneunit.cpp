/*
 * Plays a scripted subject through the examination window by simulated clicks and keys, and
 * compares the showing controls, focus, texts, desktop log and stored answers with what is
 * expected. The subject's answers and times are computed from the statement number, so both full
 * runs can check the stored responses against the same functions. Time comes from the rig's clock,
 * which stands still until a test advances it, so response times are predictable. A failed
 * QCOMPARE returns only from the function it stands in, which is why the tests call the checking
 * helpers declared here through CHECKED. The shorter tests cover fonts, layout, button rules,
 * painting before recording, and closing.
 */
#include "ModalCatcher.h"
#include "PresentationClock.h"
#include "WindowRig.h"
#include "WindowScale.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;

using namespace std::chrono_literals;

namespace {

// These lists are compared whole with Showing(), so a control too many or a different order fails
// just as a missing one does.
const QStringList StartScreen = {u"PaPassword"_s};
// What shows once the start screen is left and no sex has been picked yet.
const QStringList SexChoice = {u"PaPassword"_s, u"gbSex"_s, u"cbSex"_s, u"ceDateBurn"_s};
// PaPassword is absent, so comparing with this list also checks that the registration panel is
// hidden.
const QStringList Practice = {u"paTest"_s,      u"gbInstr"_s,        u"mInstruction"_s,
                              u"bbTest"_s,      u"gbQuestions"_s,    u"mQuestion"_s,
                              u"gbAnswer"_s,    u"AnswerButtons1"_s, u"AnswerButtons0"_s,
                              u"sbEnterTask"_s, u"StatusBar1"_s};

// The caption of a chosen answer during the test; in practice a pressed button's caption stays
// black.
const QColor Red(0xFF, 0x00, 0x00);

const QString HowToAdvance =
    u"Для перехода к следующему заданию используйте кнопку или клавишу [Enter]"_s;

// The scripted subject: the answer to statement n, whether they first choose the other one, and
// how long they take.
bool AnswerFor(int n)
{
    // "No" to every third statement: 1 and 2 give true, 3 gives false.
    return n % 3 != 0;
}
bool ChangesMind(int n)
{
    // Statements 7, 14, 21 and so on. At 7 the change is from "No" to "Yes", at 21 from "Yes" to
    // "No", so both directions occur.
    return n % 7 == 0;
}
std::chrono::milliseconds ThinkingTime(int n)
{
    // 400 to 890 ms in steps of 10: statement 7 takes 470 ms, 49 takes 890 ms and 50 is back at
    // 400 ms. Neighbours always differ, so a time stored one statement off is noticed.
    return std::chrono::milliseconds(400 + 10 * (n % 50));
}

// Tells that each frame reached the screen 2 ms after it was handed over, by the rig's clock, and
// notes whether the statement had been painted when the display was asked, before and after.
class FakePresentation : public TPresentationClock
{
public:
    void BeforeFlush(QWidget & /*window*/) override { PaintedBeforeFlush << Paints->Painted; }
    void AfterFlush(QWidget & /*window*/, TReport report) override
    {
        // Noted before the report goes out. The length of this list also tells the waiting test
        // how many frames have been handed over.
        PaintedAtFlush << Paints->Painted;
        // Reported at once, with a moment 2 ms ahead of the standing clock, so the statement's
        // time must come out 2 ms shorter than the clock's advance.
        report(Clock->Steady + 2ms);
    }
    QString Measures() const override { return {}; }

    // Neither pointer is owned. The display has to exist before the rig that is given it, so the
    // test fills them in after building the rig and before the first flush, which uses them
    // unchecked.
    FakeClock *Clock = nullptr;
    PaintWatchingRecorder *Paints = nullptr;
    QList<bool> PaintedBeforeFlush;
    QList<bool> PaintedAtFlush;
};

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for its
// namesake. Rig and Recorder are inherited; only the response time test replaces the rig with one
// of its own.
class TestForm1 : public FormTest
{
    Q_OBJECT

private slots:
    void startScreen_showsOnlyTheEmptyRegistrationPanel();
    void keyBeforeTheRestIsBuilt_actsOnTheWholeWindow();
    void fonts_standInsShowCyrillic_data();
    void fonts_standInsShowCyrillic();
    void largeScreen_keepsPlacesAndStatusBarAlongTheBottom();

    void wholeExamination_byMouse();
    void wholeExamination_byKeysAlone();

    void instruction_readsWholeWithoutScrollingOrBrokenWords();

    void answerButtons_sideBySideInTheScale();
    void answerButtons_followTheGroupRules();
    void record_isWrittenOnceTheStatementIsPainted();
    void responseTime_runsFromTheDisplaysReportOfThePaintedStatement();
    void closing_showsTheTaskbarAgain();
    void closing_withAnswersNotOnDisk_keepsTheWindowUnlessConfirmed();

private:
    // Kept out of the slots section, as Qt Test would otherwise run the helpers without arguments
    // as tests.
    void CheckRegistrationScreen();
    void CheckInstructionScreen();
    void CheckAnswered(int n, bool yes);
    void CheckResponses();
    void CheckStatusBarAlongTheBottom();
};

// Holds just after a sex has been picked and before anything is typed; both full runs call it at
// that point.
void TestForm1::CheckRegistrationScreen()
{
    QCOMPARE(Rig->Stage(), stRegistration);
    QCOMPARE(Rig->Showing(), Registration);
    QCOMPARE(Rig->Find<QGroupBox>("GroupBoxUser")->title(), u"Введите код обследуемого"_s);
    QCOMPARE(Rig->Find<QGroupBox>("GroupBoxPasswrd")->title(),
             u"Введите Фамилию И.О. обследуемого"_s);
    // Despite its name this field takes the subject's name, so the typed text must stay readable.
    QCOMPARE(Rig->Find<QLineEdit>("EditPassword")->echoMode(), QLineEdit::Normal);
    // The date the field starts with. The mouse run leaves it alone and checks at the end that it
    // was not stored as a birth date.
    QCOMPARE(Rig->Find<QLineEdit>("ceDateBurn")->text(), u"11.11.1951"_s);
    QCOMPARE(Rig->Focus(), u"EditUser"_s);
    QVERIFY(Rig->Desktop.Log.contains(u"layout 00000419"_s));
    // The keyboard is not held during registration; the hold first appears on the instruction
    // screen.
    QCOMPARE(KeyboardLock(), QStringList());
}

void TestForm1::CheckInstructionScreen()
{
    QCOMPARE(Rig->Stage(), stInstruction);
    QCOMPARE(Rig->Showing(), Practice);
    // The plain text has a plain space for each no-break one.
    QCOMPARE(
        Rig->Find<QPlainTextEdit>("mInstruction")->toPlainText(),
        QString::fromStdString(Resource::InstructionText()).replace(QChar::Nbsp, QLatin1Char(' ')));
    QCOMPARE(Rig->Find<QPlainTextEdit>("mQuestion")->toPlainText(),
             QString::fromStdString(Resource::SampleStatement()));
    QCOMPARE(Rig->StatusText(0), u"Номер утверждения"_s);
    QCOMPARE(Rig->StatusText(1), u"Ответ"_s);
    QCOMPARE(Rig->StatusText(2), u"Инструкция"_s);
    // There is nothing to advance in practice, so pressing an answer there must leave this button
    // disabled too.
    QVERIFY(!Rig->Find("sbEnterTask")->isEnabled());
    for (const char *name : {"AnswerButtons0", "AnswerButtons1"}) {
        auto *button = Rig->Find<QToolButton>(name);
        QVERIFY(!button->isChecked());
        QCOMPARE(CaptionColour(button), Black);
    }
    // Hiding the registration panel took the focus from the name field to the window.
    QCOMPARE(Rig->Focus(), QString());
    // Exactly one hold and no release: a second hold would fail here as well.
    QCOMPARE(KeyboardLock(), QStringList({u"hold keyboard"_s}));
    // Moving the pointer to the corner must be the last thing done to the desktop on the way to
    // this screen.
    QCOMPARE(Rig->Desktop.Log.last(), u"pointer 0,0"_s);
}

// Expects statement n, counted from 1, to be answered but not yet left. For n = 3 and yes = false,
// AnswerButtons0 is down and red, and AnswerButtons1 is up and black.
void TestForm1::CheckAnswered(int n, bool yes)
{
    auto *chosen = Rig->Find<QToolButton>(yes ? "AnswerButtons1" : "AnswerButtons0");
    auto *other = Rig->Find<QToolButton>(yes ? "AnswerButtons0" : "AnswerButtons1");
    QVERIFY(chosen->isChecked());
    QVERIFY(!other->isChecked());
    QCOMPARE(CaptionColour(chosen), Red);
    QCOMPARE(CaptionColour(other), Black);
    // The count is written out here while the loops use Resource::StatementCount, so the two must
    // be changed together.
    QCOMPARE(Rig->StatusText(0), u"%1-е утверждение из 434"_s.arg(n));
    QCOMPARE(Rig->StatusText(1), yes ? u"Ответ: Да"_s : u"Ответ: Нет"_s);
    QCOMPARE(Rig->StatusText(2), HowToAdvance);
    QVERIFY(Rig->Find("sbEnterTask")->isEnabled());
}

void TestForm1::CheckResponses()
{
    const TExamModel &model = Rig->Form.Examination().Model();
    // Responses is indexed by the statement's number, so the loop starts at 1 and includes the
    // last statement.
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        QCOMPARE(model.Responses[n].Answer, AnswerFor(n));
        // The model keeps seconds as a double: the 470 ms of statement 7 must be stored as 0.47.
        QCOMPARE(model.Responses[n].ResponseTime,
                 std::chrono::duration<double>(ThinkingTime(n)).count());
    }
}

void TestForm1::startScreen_showsOnlyTheEmptyRegistrationPanel()
{
    // The test panel and the sounds wait for the first screen to be painted.
    QCOMPARE(Rig->Find("paTest"), nullptr);
    // Building the window alone logs the first four entries of the list below; "load sounds" joins
    // them only after the window is shown.
    QCOMPARE(Rig->Desktop.Log.size(), 4);
    QVERIFY(Rig->Show());
    QCOMPARE(Rig->Form.windowTitle(), u"Tirvane"_s);
    // Tested as a flag, because the window state can carry others beside it, such as the active
    // one.
    QVERIFY(Rig->Form.windowState() & Qt::WindowMaximized);
    QVERIFY(!Rig->Form.windowIcon().isNull());
    QCOMPARE(Rig->Showing(), StartScreen);
    QCOMPARE(Rig->Focus(), QString());
    QCOMPARE(Rig->Stage(), stStart);
    QCOMPARE(Rig->Desktop.Log,
             QStringList({u"sound ID_START"_s, u"layout 00000409"_s, u"menu entries"_s,
                          u"hide taskbar"_s, u"load sounds"_s}));
}

void TestForm1::keyBeforeTheRestIsBuilt_actsOnTheWholeWindow()
{
    // Shown and painted, but the event loop has not yet run the building of the rest.
    Rig->Form.show();
    QCOMPARE(Rig->Find("paTest"), nullptr);
    // Sent to the native window rather than to a widget, so the window's own key routing is
    // exercised.
    QTest::keyClick(Rig->Form.windowHandle(), Qt::Key_Return);
    QCOMPARE(Rig->Stage(), stRegistration);
    // The same controls as SexChoice, but the stage is already stRegistration; in the mouse run
    // they show while it is still stStart.
    QCOMPARE(Rig->Showing(),
             QStringList({u"PaPassword"_s, u"gbSex"_s, u"cbSex"_s, u"ceDateBurn"_s}));
    QVERIFY(Rig->Find("paTest"));
    // Skips the four entries logged during construction. "load sounds" ahead of the layout switch
    // shows that the rest was built before the key took effect.
    QCOMPARE(Rig->Desktop.Log.mid(4), QStringList({u"load sounds"_s, u"layout 00000419"_s}));
}

void TestForm1::fonts_standInsShowCyrillic_data()
{
    QTest::addColumn<QString>("control");
    // The design's typeface where it is installed, or what stands in for it.
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<int>("pixels");

    // Any family in a list is accepted; the order does not count.
    const QStringList sansSerif = {u"Microsoft Sans Serif"_s, u"Liberation Sans"_s, u"Arial"_s};
    const QStringList arial = {u"Arial"_s, u"Liberation Sans"_s};
    const QStringList times = {u"Times New Roman"_s, u"Liberation Serif"_s};
    const QStringList courier = {u"Courier New"_s, u"Liberation Mono"_s};
    QTest::newRow("window") << "Form1" << sansSerif << 11;
    QTest::newRow("sex caption") << "gbSex" << sansSerif << 16;
    QTest::newRow("code field") << "EditUser" << sansSerif << 16;
    QTest::newRow("sex box") << "cbSex" << sansSerif << 16;
    QTest::newRow("date field") << "ceDateBurn" << sansSerif << 16;
    QTest::newRow("Enter button") << "BtnEnter" << sansSerif << 16;
    QTest::newRow("instruction caption") << "gbInstr" << arial << 19;
    QTest::newRow("instruction") << "mInstruction" << courier << 19;
    QTest::newRow("test button") << "bbTest" << times << 24;
    QTest::newRow("statement") << "mQuestion" << courier << 23;
    QTest::newRow("answer scale") << "gbAnswer" << times << 16;
    QTest::newRow("advance button") << "sbEnterTask" << times << 19;
}

void TestForm1::fonts_standInsShowCyrillic()
{
    QFETCH(QString, control);
    QFETCH(QStringList, families);
    QFETCH(int, pixels);

    // Several rows name controls of the test panel, which does not exist until the window has been
    // shown.
    QVERIFY(Rig->Show());
    const QWidget *widget = Rig->Find(qPrintable(control));
    QVERIFY(widget);
    // QFontInfo tells which font was really matched, whereas the widget's QFont only repeats what
    // was asked for and would hide a substitution.
    const QFontInfo info(widget->font());
    QVERIFY2(families.contains(info.family()), qPrintable(info.family()));
    QCOMPARE(info.pixelSize(), pixels);
    const QFontMetrics metrics(widget->font());
    // Ё and ё lie outside the run from А to я in Unicode, and № lies elsewhere again, so each is
    // listed explicitly.
    for (const QChar c :
         QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя№")) {
        QVERIFY2(metrics.inFont(c), qPrintable(QString(c)));
    }
}

void TestForm1::largeScreen_keepsPlacesAndStatusBarAlongTheBottom()
{
    CHECKED(ReachInstruction());
    const QWidget *paTest = Rig->Find("paTest");
    QCOMPARE(paTest->size(), Rig->Form.size());
    // Without a screen larger than the design, the maximized and the design layouts would be the
    // same and the comparison below would prove nothing.
    QVERIFY(paTest->width() > WindowScale::DesignClientSize.width() &&
            paTest->height() > WindowScale::DesignClientSize.height());
    const QStringList placed = {u"gbInstr"_s, u"bbTest"_s, u"gbQuestions"_s, u"gbAnswer"_s,
                                u"sbEnterTask"_s};
    QList<QRect> maximized;
    for (const QString &name : placed) {
        maximized << Rig->Find(qPrintable(name))->geometry();
    }
    const int numberWidth = Rig->Find("StatusBar1Panel0")->width();
    CHECKED(CheckStatusBarAlongTheBottom());

    // At the size it was laid out for, nothing has moved but the status bar, which follows the
    // bottom edge.
    Rig->Form.setWindowState(Qt::WindowNoState);
    Rig->Form.resize(WindowScale::DesignClientSize);
    // The resize reaches the panel through events, so wait for it before reading any geometry.
    QTRY_COMPARE(paTest->size(), WindowScale::DesignClientSize);
    for (qsizetype i = 0; i < placed.size(); ++i) {
        QCOMPARE(Rig->Find(qPrintable(placed[i]))->geometry(), maximized[i]);
    }
    QCOMPARE(Rig->Find("StatusBar1Panel0")->width(), numberWidth);
    CHECKED(CheckStatusBarAlongTheBottom());
}

void TestForm1::CheckStatusBarAlongTheBottom()
{
    const QWidget *paTest = Rig->Find("paTest");
    const QWidget *bar = Rig->Find("StatusBar1");
    // QRect counts its bottom row as inside: in a panel 703 high the bar must end at row 702.
    QCOMPARE(bar->geometry().bottomLeft(), QPoint(0, paTest->height() - 1));
    QCOMPARE(bar->width(), paTest->width());
    // The panels lie side by side; the last runs on to the right edge.
    int left = 0;
    for (const char *name : {"StatusBar1Panel0", "StatusBar1Panel1", "StatusBar1Panel2"}) {
        const QWidget *panel = Rig->Find(name);
        QVERIFY2(panel->x() >= left, name);
        // The first free column: a panel at 0 that is 100 wide has its right() at 99, so the next
        // may start at 100. Gaps pass, overlaps do not.
        left = panel->geometry().right() + 1;
    }
    QCOMPARE(left, bar->width());
}

void TestForm1::wholeExamination_byMouse()
{
    QVERIFY(Rig->Show());
    Rig->Desktop.Choose(TForm1::cmAboutItem);
    // Choose returns with the box still open, so the test waits until it is active and then clicks
    // its button.
    QVERIFY(QTest::qWaitForWindowActive(&Rig->AboutBox));
    WindowRig::Click(Rig->AboutBox.findChild<QWidget *>(u"OKButton"_s));
    QVERIFY(!Rig->AboutBox.isVisible());
    QCOMPARE(Rig->Showing(), SexChoice);
    QCOMPARE(Rig->Stage(), stStart);

    // The same 1 must turn up as SubjectSex in the model at the end.
    QVERIFY(Rig->PickSex(1));
    CHECKED(CheckRegistrationScreen());
    Rig->Type(u"A-17"_s);
    WindowRig::Click(Rig->Find("EditPassword"));
    Rig->Type(u"Петрова А.Б."_s);
    // displayText is what the field shows after its echo mode is applied, so masked input would
    // fail here.
    QCOMPARE(Rig->Find<QLineEdit>("EditPassword")->displayText(), u"Петрова А.Б."_s);
    WindowRig::Click(Rig->Find("BtnEnter"));
    CHECKED(CheckInstructionScreen());

    // Practice: the buttons press, nothing else changes.
    auto *yes = Rig->Find<QToolButton>("AnswerButtons1");
    auto *no = Rig->Find<QToolButton>("AnswerButtons0");
    WindowRig::Click(yes);
    QVERIFY(yes->isChecked());
    WindowRig::Click(no);
    QVERIFY(no->isChecked() && !yes->isChecked());
    QCOMPARE(CaptionColour(no), Black);
    QCOMPARE(Rig->StatusText(1), u"Ответ"_s);

    WindowRig::Click(Rig->Find("bbTest"));
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        CHECKED(CheckWaiting(n));
        // The opposite button goes first; the later press must release it and be the one that is
        // stored.
        if (ChangesMind(n)) {
            WindowRig::Click(AnswerFor(n) ? no : yes);
        }
        WindowRig::Click(AnswerFor(n) ? yes : no);
        CHECKED(CheckAnswered(n, AnswerFor(n)));
        // The painted pixels are counted for the first statement only; after that CheckAnswered
        // relies on the caption colour.
        if (n == 1) {
            QVERIFY(PixelsOfColour(yes, Red) > 0);
            QCOMPARE(PixelsOfColour(no, Red), 0);
        }
        // Advanced after the answer and before the next statement: the stored time must include
        // it, so it runs until the subject moves on, not until an answer is pressed.
        Rig->Clock.Advance(ThinkingTime(n));
        WindowRig::Click(Rig->Find("sbEnterTask"));
    }
    CHECKED(CheckFinished());
    CHECKED(CheckResponses());
    const TExamModel &model = Rig->Form.Examination().Model();
    QCOMPARE(model.SubjectSex, 1);
    QCOMPARE(model.SubjectCode, "A-17");
    QCOMPARE(model.SubjectName, "Петрова А.Б.");
    // The date field was never touched: its first date is no birth date.
    QVERIFY(!model.BirthDate);
}

void TestForm1::wholeExamination_byKeysAlone()
{
    QVERIFY(Rig->Show());
    Rig->Key(Qt::Key_Return);
    QCOMPARE(Rig->Showing(), SexChoice);
    QCOMPARE(Rig->Focus(), QString());
    Rig->Key(Qt::Key_Tab);
    QCOMPARE(Rig->Focus(), u"cbSex"_s);
    Rig->Key(Qt::Key_Down, Qt::AltModifier);
    // The next keys are meant for the list. Were it not open, they would act on the window
    // instead.
    QVERIFY(QApplication::activePopupWidget());
    Rig->Key(Qt::Key_Down);
    Rig->Key(Qt::Key_Down);
    Rig->Key(Qt::Key_Return);
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(Rig->Find<QComboBox>("cbSex")->currentText(), u"Женский"_s);
    CHECKED(CheckRegistrationScreen());

    Rig->Type(u"A-17"_s);
    // Return in the code field only moves on to the name field; the second one, after the name,
    // completes the registration.
    Rig->Key(Qt::Key_Return);
    QCOMPARE(Rig->Stage(), stRegistration);
    QCOMPARE(Rig->Focus(), u"EditPassword"_s);
    Rig->Type(u"Петрова А.Б."_s);
    Rig->Key(Qt::Key_Return);
    CHECKED(CheckInstructionScreen());

    // Practice: the digits press the buttons; Enter with no button focused does nothing.
    Rig->Key(Qt::Key_1);
    QVERIFY(Rig->Find<QToolButton>("AnswerButtons1")->isChecked());
    Rig->Key(Qt::Key_0);
    QVERIFY(Rig->Find<QToolButton>("AnswerButtons0")->isChecked());
    QCOMPARE(CaptionColour(Rig->Find("AnswerButtons0")), Black);
    Rig->Key(Qt::Key_Return);
    QCOMPARE(Rig->Stage(), stInstruction);

    Rig->Key(Qt::Key_F1);
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        CHECKED(CheckWaiting(n));
        // Not yet answered: Enter does not advance; the keypad's digits are no answer.
        Rig->Key(Qt::Key_Return);
        Rig->Key(Qt::Key_1, Qt::KeypadModifier);
        CHECKED(CheckWaiting(n));
        if (ChangesMind(n)) {
            Rig->Key(AnswerFor(n) ? Qt::Key_0 : Qt::Key_1);
        }
        // "Yes" to even statements is given with Shift held, which arrives as an exclamation mark:
        // 2 and 4 go this way, 1 and 5 by the plain digit.
        if (AnswerFor(n) && n % 2 == 0) {
            // Shift does not change the digit key.
            Rig->Key(Qt::Key_Exclam, Qt::ShiftModifier);
        } else {
            Rig->Key(AnswerFor(n) ? Qt::Key_1 : Qt::Key_0);
        }
        CHECKED(CheckAnswered(n, AnswerFor(n)));
        Rig->Clock.Advance(ThinkingTime(n));
        // Every fifth statement is left with the keypad's Enter, which Qt reports as a key of its
        // own. Unlike the keypad's digits, it must work.
        Rig->Key(n % 5 == 0 ? Qt::Key_Enter : Qt::Key_Return,
                 n % 5 == 0 ? Qt::KeypadModifier : Qt::NoModifier);
    }
    CHECKED(CheckFinished());
    CHECKED(CheckResponses());

    // The closing screen takes no more keys but the operator's Esc, which leaves it and the
    // lock.
    for (Qt::Key key : {Qt::Key_F1, Qt::Key_1, Qt::Key_Return, Qt::Key_0}) {
        Rig->Key(key);
    }
    QVERIFY(Rig->Form.isVisible());
    CHECKED(CheckFinished());
    Rig->Key(Qt::Key_Escape);
    QVERIFY(!Rig->Form.isVisible());
    // One hold and one release over the whole run, so the lock was never dropped between
    // statements.
    QCOMPARE(KeyboardLock(), QStringList({u"hold keyboard"_s, u"release keyboard"_s}));
    QCOMPARE(Rig->Desktop.Log.last(), u"show taskbar"_s);
}

void TestForm1::instruction_readsWholeWithoutScrollingOrBrokenWords()
{
    CHECKED(ReachInstruction());
    // Not wrapped in CHECKED, as nothing follows that a failure would have to stop.
    CheckReadsWhole(Rig->Find<QPlainTextEdit>("mInstruction"));
}

void TestForm1::answerButtons_sideBySideInTheScale()
{
    CHECKED(ReachInstruction());
    const QWidget *scale = Rig->Find("gbAnswer");
    auto *yes = Rig->Find<QToolButton>("AnswerButtons1");
    auto *no = Rig->Find<QToolButton>("AnswerButtons0");
    // Being direct children, the buttons have their geometry in the scale's coordinates, which
    // lets it be compared with the scale's rect() below.
    QCOMPARE(yes->parentWidget(), scale);
    QCOMPARE(no->parentWidget(), scale);
    QCOMPARE(yes->text(), u"Да [1]"_s);
    QCOMPARE(no->text(), u"Нет [0]"_s);
    // "Да" on the left, level with "Нет" and as large, apart from it, both within the scale
    // below its caption, each caption whole.
    QVERIFY(yes->geometry().right() < no->geometry().left());
    QCOMPARE(yes->y(), no->y());
    QCOMPARE(yes->size(), no->size());
    const QFontMetrics caption(scale->font());
    for (const QToolButton *button : {yes, no}) {
        QVERIFY(scale->rect().contains(button->geometry()));
        QVERIFY(button->y() > caption.height());
        QVERIFY(QFontMetrics(button->font()).horizontalAdvance(button->text()) <
                button->contentsRect().width());
        // A button that took the focus on a click could keep Return or the digits from the window.
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    }
}

void TestForm1::answerButtons_followTheGroupRules()
{
    CHECKED(ReachInstruction());
    auto *yes = Rig->Find<QToolButton>("AnswerButtons1");
    auto *no = Rig->Find<QToolButton>("AnswerButtons0");

    // In practice pressing one releases the other, and a click on the pressed one leaves it
    // pressed; nothing is chosen.
    Rig->Key(Qt::Key_1);
    Rig->Key(Qt::Key_0);
    QVERIFY(no->isChecked() && !yes->isChecked());
    WindowRig::Click(no);
    QVERIFY(no->isChecked() && !yes->isChecked());
    QCOMPARE(CaptionColour(no), Black);
    QVERIFY(!Rig->Find("sbEnterTask")->isEnabled());

    // The test starts with both up; clicking the pressed button again records its answer again.
    Rig->Key(Qt::Key_F1);
    QVERIFY(!yes->isChecked() && !no->isChecked());
    WindowRig::Click(yes);
    // An ordinary checkable button would pop up again on the second click.
    WindowRig::Click(yes);
    QVERIFY(yes->isChecked() && !no->isChecked());
    CHECKED(CheckAnswered(1, true));
    // The next statement releases both again.
    Rig->Key(Qt::Key_Return);
    CHECKED(CheckWaiting(2));
}

void TestForm1::record_isWrittenOnceTheStatementIsPainted()
{
    CHECKED(ReachInstruction());
    // A QPlainTextEdit paints its text on its viewport, so that is the widget to watch.
    Recorder->Watch(Rig->Find<QPlainTextEdit>("mQuestion")->viewport());
    Recorder->Painted = false;
    Rig->Key(Qt::Key_F1);
    QTRY_COMPARE(Recorder->PaintedAtAdvance.size(), qsizetype(1));
    for (int n = 1; n <= 3; ++n) {
        Rig->Key(Qt::Key_1);
        // Cleared between the answer and Return, so that only a painting caused by moving on can
        // set it again.
        Recorder->Painted = false;
        Rig->Key(Qt::Key_Return);
        // One entry came from F1 and one comes from each Return, hence n + 1.
        QTRY_COMPARE(Recorder->PaintedAtAdvance.size(), qsizetype(n + 1));
    }
    // Statement 1, then each next one, was painted before its record was written.
    QCOMPARE(Recorder->PaintedAtAdvance, QList<bool>({true, true, true, true}));
}

void TestForm1::responseTime_runsFromTheDisplaysReportOfThePaintedStatement()
{
    FakePresentation display;
    // The display is handed over at construction, so the inherited rig cannot be used and is
    // replaced.
    Rig = std::make_unique<WindowRig>(Recorder.get(), TPrintSize::Regular, &display);
    display.Clock = &Rig->Clock;
    display.Paints = Recorder.get();
    CHECKED(ReachInstruction());
    Recorder->Watch(Rig->Find<QPlainTextEdit>("mQuestion")->viewport());
    for (int n = 1; n <= 3; ++n) {
        Recorder->Painted = false;
        Rig->Key(n == 1 ? Qt::Key_F1 : Qt::Key_Return);
        // The display's report must be in before the clock is advanced, or the 500 ms would not
        // count from it.
        QTRY_COMPARE(display.PaintedAtFlush.size(), qsizetype(n));
        Rig->Key(Qt::Key_1);
        Rig->Clock.Advance(500ms);
    }
    // Leaving statement 3 ends its time and brings up the fourth statement, whose frame is the
    // fourth flush.
    Recorder->Painted = false;
    Rig->Key(Qt::Key_Return);
    QTRY_COMPARE(display.PaintedAtFlush.size(), qsizetype(4));
    // The display was asked within each statement's frame, as its painting began and once it was
    // painted, and the statement's time runs from the display's word.
    QCOMPARE(display.PaintedBeforeFlush, QList<bool>({false, false, false, false}));
    QCOMPARE(display.PaintedAtFlush, QList<bool>({true, true, true, true}));
    for (int n = 1; n <= 3; ++n) {
        // The display reports 2 ms past the standing clock, then the clock moves on by 500 ms: 500
        // - 2 = 498 ms.
        QCOMPARE(Rig->Form.Examination().Model().Responses[n].ResponseTime, 0.498);
    }
    // The rig was given a pointer to the local display, so it must go before the display does.
    Rig.reset();
}

void TestForm1::closing_showsTheTaskbarAgain()
{
    CHECKED(ReachInstruction());
    // At the instruction Esc does not close the window, unlike on the closing screen.
    Rig->Key(Qt::Key_Escape);
    QVERIFY(Rig->Form.isVisible());
    Rig->Form.close();
    QVERIFY(!Rig->Form.isVisible());
    // The keyboard is released before the taskbar returns, and nothing is logged after that.
    QCOMPARE(Rig->Desktop.Log.mid(Rig->Desktop.Log.size() - 2),
             QStringList({u"release keyboard"_s, u"show taskbar"_s}));
}

void TestForm1::closing_withAnswersNotOnDisk_keepsTheWindowUnlessConfirmed()
{
    // A message from the recorder is what makes closing ask first; cleared further down, it lets
    // the window close at once.
    Recorder->CloseMessage = "Ответы на остальные утверждения на диск не попали.";
    CHECKED(ReachInstruction());
    Rig->Key(Qt::Key_F1);
    {
        // Dismissed as Esc or the close box would: the answer offered first.
        ModalCatcher boxes;
        Rig->Form.close();
        QCOMPARE(boxes.Texts, QStringList({u"Ответы на остальные утверждения на диск не попали."
                                           "\n\nЗакрыть программу?"_s}));
        QCOMPARE(boxes.Titles, QStringList({u"Tirvane"_s}));
    }
    QVERIFY(Rig->Form.isVisible());
    // As the window stays, the desktop must not be given back yet.
    QVERIFY(!Rig->Desktop.Log.contains(u"show taskbar"_s));

    Recorder->CloseMessage.clear();
    Rig->Form.close();
    QVERIFY(!Rig->Form.isVisible());
    QCOMPARE(Rig->Desktop.Log.last(), u"show taskbar"_s);
}

QTEST_MAIN(TestForm1)
#include "tst_tirvaneunit.moc"
