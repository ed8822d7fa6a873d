#include "ModalCatcher.h"
#include "WindowRig.h"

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

using namespace std::chrono_literals;

// Stops the test at the first failed check inside a helper.
#define CHECKED(call)                                                                              \
    do {                                                                                           \
        call;                                                                                      \
        if (QTest::currentTestFailed()) {                                                          \
            return;                                                                                \
        }                                                                                          \
    } while (false)

namespace {

const QStringList StartScreen = {"PaPassword"};
const QStringList SexChoice = {"PaPassword", "gbSex", "cbSex", "ceDateBurn"};
const QStringList Registration = {"PaPassword",   "gbSex",    "cbSex",           "ceDateBurn",
                                  "GroupBoxUser", "EditUser", "GroupBoxPasswrd", "EditPassword",
                                  "BtnEnter",     "BtnExit"};
const QStringList Testing = {"paTest",      "gbInstr",   "mInstruction",   "gbQuestions",
                             "mQuestion",   "gbAnswer",  "AnswerButtons1", "AnswerButtons0",
                             "sbEnterTask", "StatusBar1"};
const QStringList Practice = {"paTest",         "gbInstr",     "mInstruction", "bbTest",
                              "gbQuestions",    "mQuestion",   "gbAnswer",     "AnswerButtons1",
                              "AnswerButtons0", "sbEnterTask", "StatusBar1"};
const QStringList Finished = {"paTest", "gbInstr", "mInstruction"};

const QColor Red(0xFF, 0x00, 0x00);
const QColor Blue(0x00, 0x00, 0xFF);
const QColor Black(0x00, 0x00, 0x00);

const QString HowToAnswer =
    "Для выбора ответа используйте клавиши [0] или [1], либо кнопки [Да] или [Нет]";
const QString HowToAdvance =
    "Для перехода к следующему заданию используйте кнопку или клавишу [Enter]";

// The scripted subject: the answer to statement n, whether they first choose the other one, and
// how long they take.
bool AnswerFor(int n)
{
    return n % 3 != 0;
}
bool ChangesMind(int n)
{
    return n % 7 == 0;
}
std::chrono::milliseconds ThinkingTime(int n)
{
    return std::chrono::milliseconds(400 + 10 * (n % 50));
}

QColor CaptionColour(const QWidget *control)
{
    return control->palette().color(QPalette::Active, QPalette::ButtonText);
}

// A recorder that notes whether the statement on screen had been painted when it was called,
// and fails when told to.
class PaintWatchingRecorder : public QObject, public TRecorder
{
public:
    bool Begin(const TExamModel & /*model*/, std::string &error) override
    {
        if (FailBegin) {
            error = "Не удалось создать папку для результатов";
        }
        return !FailBegin;
    }
    void Advance(const TExamModel & /*model*/) override
    {
        PaintedAtAdvance << Painted;
        Failed = Failed || Fail;
        Stored(false);
    }
    void Finish(const TExamModel & /*model*/) override { Stored(true); }
    std::string Close() override { return CloseMessage; }
    std::string Report() const override
    {
        return Failed ? "Во время обследования результаты не удалось записать" : "";
    }

    // Watches a control's painting from now on.
    void Watch(QWidget *control) { control->installEventFilter(this); }
    bool eventFilter(QObject * /*watched*/, QEvent *event) override
    {
        Painted = Painted || event->type() == QEvent::Paint;
        return false;
    }

    bool Painted = false;
    bool Fail = false;
    bool FailBegin = false;
    bool Failed = false;
    std::string CloseMessage;
    QList<bool> PaintedAtAdvance;
};

// Keys a subject may press at any time; none of them may take the operator's notice away.
const Qt::Key SubjectKeys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Escape,
                               Qt::Key_1,      Qt::Key_0,     Qt::Key_Tab};

} // namespace

class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startScreen_showsOnlyTheEmptyRegistrationPanel();
    void keyBeforeTheRestIsBuilt_actsOnTheWholeWindow();
    void fonts_standInsShowCyrillic_data();
    void fonts_standInsShowCyrillic();
    void largeScreen_keepsPlacesAndStatusBarAlongTheBottom();

    void wholeExamination_byMouse();
    void wholeExamination_byKeysAlone();

    void enterOnFocusedBtnExit_endsTheProgram_data();
    void enterOnFocusedBtnExit_endsTheProgram();
    void enterInEditField_runsBtnEnterClick();
    void enterInInstructionStage_clicksOnlyAFocusedBbTest();
    void tab_cyclesTheRegistrationPanelOnly();
    void arrowsOnAButton_moveTheFocus();
    void memo_keepsTheFocusOnTab();
    void instruction_readsWholeWithoutScrollingOrBrokenWords();

    void typedSex_runsCbSexChangeAndCountsAsTheItemShown_data();
    void typedSex_runsCbSexChangeAndCountsAsTheItemShown();
    void dateField_invalidTextKeepsTheFocusValidTextIsReformatted();
    void dateField_invalidTextStopsAClickOnBtnEnter();
    void birthDate_isRecordedOnlyWhenEntered_data();
    void pastedLineBreaks_enterTheFieldsAsSpaces_data();
    void pastedLineBreaks_enterTheFieldsAsSpaces();
    void birthDate_isRecordedOnlyWhenEntered();

    void answerButtons_followTheGroupRules();
    void record_isWrittenOnceTheStatementIsPainted();
    void record_failureDuringTest_noticeAtTheEndOnlyTheMouseRemoves();
    void record_failureAtStart_noticeUntilF1Succeeds();
    void closing_showsTheTaskbarAgain();
    void closing_withAnswersNotOnDisk_keepsTheWindowUnlessConfirmed();

private:
    // Enter on the empty screen, then "Женский" from the list: the code field has the focus.
    void ReachRegistration();
    void ReachInstruction();
    void CheckRegistrationScreen();
    void CheckInstructionScreen();
    void CheckWaiting(int n);
    void CheckAnswered(int n, bool yes);
    void CheckFinished();
    void CheckResponses();
    // The desktop's keyboard lock, taken and given back, in order.
    QStringList KeyboardLock() const;

    std::unique_ptr<PaintWatchingRecorder> Recorder;
    std::unique_ptr<WindowRig> Rig;
};

void TestForm1::init()
{
    Recorder = std::make_unique<PaintWatchingRecorder>();
    Rig = std::make_unique<WindowRig>(Recorder.get());
}

void TestForm1::cleanup()
{
    Rig.reset();
    Recorder.reset();
}

void TestForm1::ReachRegistration()
{
    QVERIFY(Rig->Show());
    Rig->Key(Qt::Key_Return);
    QVERIFY(Rig->PickSex(1));
    QCOMPARE(Rig->Focus(), "EditUser");
}

void TestForm1::ReachInstruction()
{
    CHECKED(ReachRegistration());
    Rig->Type("17");
    Rig->Key(Qt::Key_Tab);
    Rig->Type("Иванова А.Б.");
    Rig->Key(Qt::Key_Return);
    QCOMPARE(Rig->Stage(), stInstruction);
}

void TestForm1::CheckRegistrationScreen()
{
    QCOMPARE(Rig->Stage(), stRegistration);
    QCOMPARE(Rig->Showing(), Registration);
    QCOMPARE(Rig->Find<QGroupBox>("GroupBoxUser")->title(), "Введите код обследуемого");
    QCOMPARE(Rig->Find<QGroupBox>("GroupBoxPasswrd")->title(), "Введите Фамилию И.О. обследуемого");
    QCOMPARE(Rig->Find<QLineEdit>("EditPassword")->echoMode(), QLineEdit::Normal);
    QCOMPARE(Rig->Find<QLineEdit>("ceDateBurn")->text(), "11.11.1951");
    QCOMPARE(Rig->Focus(), "EditUser");
    QVERIFY(Rig->Desktop.Log.contains("layout 00000419"));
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
    QCOMPARE(Rig->StatusText(0), "Номер утверждения");
    QCOMPARE(Rig->StatusText(1), "Ответ");
    QCOMPARE(Rig->StatusText(2), "Инструкция");
    QVERIFY(!Rig->Find("sbEnterTask")->isEnabled());
    for (const char *name : {"AnswerButtons0", "AnswerButtons1"}) {
        auto *button = Rig->Find<QToolButton>(name);
        QVERIFY(!button->isChecked());
        QCOMPARE(CaptionColour(button), Black);
    }
    // Hiding the registration panel took the focus from the name field to the window.
    QCOMPARE(Rig->Focus(), QString());
    QCOMPARE(KeyboardLock(), QStringList({"hold keyboard"}));
    QCOMPARE(Rig->Desktop.Log.last(), "pointer 0,0");
}

void TestForm1::CheckWaiting(int n)
{
    QCOMPARE(Rig->Stage(), stTesting);
    QCOMPARE(Rig->Showing(), Testing);
    QCOMPARE(Rig->Find<QPlainTextEdit>("mQuestion")->toPlainText(),
             QString::fromStdString(Rig->Statements.at(static_cast<std::size_t>(n - 1))));
    QCOMPARE(Rig->StatusText(0), QString("%1-е утверждение из 434").arg(n));
    QCOMPARE(Rig->StatusText(1), "Ответ:");
    QCOMPARE(Rig->StatusText(2), HowToAnswer);
    QCOMPARE(KeyboardLock(), QStringList({"hold keyboard"}));
    QVERIFY(!Rig->Find("sbEnterTask")->isEnabled());
    for (const char *name : {"AnswerButtons0", "AnswerButtons1"}) {
        auto *button = Rig->Find<QToolButton>(name);
        QVERIFY(!button->isChecked());
        QCOMPARE(CaptionColour(button), Black);
    }
}

void TestForm1::CheckAnswered(int n, bool yes)
{
    auto *chosen = Rig->Find<QToolButton>(yes ? "AnswerButtons1" : "AnswerButtons0");
    auto *other = Rig->Find<QToolButton>(yes ? "AnswerButtons0" : "AnswerButtons1");
    QVERIFY(chosen->isChecked());
    QVERIFY(!other->isChecked());
    QCOMPARE(CaptionColour(chosen), Red);
    QCOMPARE(CaptionColour(other), Black);
    QCOMPARE(Rig->StatusText(0), QString("%1-е утверждение из 434").arg(n));
    QCOMPARE(Rig->StatusText(1), yes ? "Ответ: Да" : "Ответ: Нет");
    QCOMPARE(Rig->StatusText(2), HowToAdvance);
    QVERIFY(Rig->Find("sbEnterTask")->isEnabled());
}

void TestForm1::CheckFinished()
{
    QCOMPARE(Rig->Stage(), stFinished);
    QCOMPARE(Rig->Showing(), Finished);
    auto *memo = Rig->Find<QPlainTextEdit>("mInstruction");
    QCOMPARE(memo->toPlainText(), "\n\n\nОтветы на вопросы закончены.\nСпасибо за работу.");
    QVERIFY(memo->font().bold());
    QCOMPARE(memo->font().pixelSize(), 32);
    QCOMPARE(memo->palette().color(QPalette::Active, QPalette::Text), Blue);
    QCOMPARE(memo->document()->defaultTextOption().alignment(), Qt::AlignHCenter);
    QVERIFY(PixelsOfColour(memo, Blue) > 0);
    QVERIFY(Rig->Desktop.Log.contains("sound ID_FINISH"));
    QCOMPARE(Rig->Desktop.Log.last(), "pointer 0,0");
    // Held through the closing screen, where the subject is often left alone.
    QCOMPARE(KeyboardLock(), QStringList({"hold keyboard"}));
}

void TestForm1::CheckResponses()
{
    const TExamModel &model = Rig->Form.Examination().Model();
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        QCOMPARE(model.Responses[n].Answer, AnswerFor(n));
        QCOMPARE(model.Responses[n].ResponseTime,
                 std::chrono::duration<double>(ThinkingTime(n)).count());
    }
}

QStringList TestForm1::KeyboardLock() const
{
    return Rig->Desktop.Log.filter(QStringLiteral(" keyboard"));
}

void TestForm1::startScreen_showsOnlyTheEmptyRegistrationPanel()
{
    // The test panel and the sounds wait for the first screen to be painted.
    QCOMPARE(Rig->Find("paTest"), nullptr);
    QCOMPARE(Rig->Desktop.Log.size(), 4);
    QVERIFY(Rig->Show());
    QCOMPARE(Rig->Form.windowTitle(), "Tirvane");
    QVERIFY(Rig->Form.windowState() & Qt::WindowMaximized);
    QVERIFY(!Rig->Form.windowIcon().isNull());
    QCOMPARE(Rig->Showing(), StartScreen);
    QCOMPARE(Rig->Focus(), QString());
    QCOMPARE(Rig->Stage(), stStart);
    QCOMPARE(Rig->Desktop.Log, QStringList({"sound ID_START", "layout 00000409", "menu entries",
                                            "hide taskbar", "load sounds"}));
}

void TestForm1::keyBeforeTheRestIsBuilt_actsOnTheWholeWindow()
{
    // Shown and painted, but the event loop has not yet run the building of the rest.
    Rig->Form.show();
    QCOMPARE(Rig->Find("paTest"), nullptr);
    QTest::keyClick(Rig->Form.windowHandle(), Qt::Key_Return);
    QCOMPARE(Rig->Stage(), stRegistration);
    QCOMPARE(Rig->Showing(), QStringList({"PaPassword", "gbSex", "cbSex", "ceDateBurn"}));
    QVERIFY(Rig->Find("paTest"));
    QCOMPARE(Rig->Desktop.Log.mid(4), QStringList({"load sounds", "layout 00000419"}));
}

void TestForm1::fonts_standInsShowCyrillic_data()
{
    QTest::addColumn<QString>("control");
    // The design's typeface where it is installed, or what stands in for it.
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<int>("pixels");

    const QStringList sansSerif = {"Microsoft Sans Serif", "Liberation Sans", "Arial"};
    const QStringList arial = {"Arial", "Liberation Sans"};
    const QStringList times = {"Times New Roman", "Liberation Serif"};
    const QStringList courier = {"Courier New", "Liberation Mono"};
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

    QVERIFY(Rig->Show());
    const QWidget *widget = Rig->Find(qPrintable(control));
    QVERIFY(widget);
    const QFontInfo info(widget->font());
    QVERIFY2(families.contains(info.family()), qPrintable(info.family()));
    QCOMPARE(info.pixelSize(), pixels);
    const QFontMetrics metrics(widget->font());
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
    QVERIFY(paTest->width() > 1021 && paTest->height() > 703);
    QCOMPARE(Rig->Find("gbAnswer")->geometry(), QRect(272, 592, 473, 103));
    QCOMPARE(Rig->Find("sbEnterTask")->geometry(), QRect(785, 665, 160, 30));
    QCOMPARE(Rig->Find("StatusBar1")->geometry(),
             QRect(0, paTest->height() - 24, paTest->width(), 24));
    QCOMPARE(Rig->Find("StatusBar1Panel0")->width(), 200);
    QCOMPARE(Rig->Find("StatusBar1Panel1")->width(), 200);
    const QWidget *last = Rig->Find("StatusBar1Panel2");
    QCOMPARE(last->mapTo(paTest, last->rect().topRight()).x(), paTest->width() - 1);
}

void TestForm1::wholeExamination_byMouse()
{
    QVERIFY(Rig->Show());
    Rig->Desktop.Choose(TForm1::cmAboutItem);
    QVERIFY(QTest::qWaitForWindowActive(&Rig->AboutBox));
    WindowRig::Click(Rig->AboutBox.findChild<QWidget *>("OKButton"));
    QVERIFY(!Rig->AboutBox.isVisible());
    QCOMPARE(Rig->Showing(), SexChoice);
    QCOMPARE(Rig->Stage(), stStart);

    QVERIFY(Rig->PickSex(1));
    CHECKED(CheckRegistrationScreen());
    Rig->Type("A-17");
    WindowRig::Click(Rig->Find("EditPassword"));
    Rig->Type("Петрова А.Б.");
    QCOMPARE(Rig->Find<QLineEdit>("EditPassword")->displayText(), "Петрова А.Б.");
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
    QCOMPARE(Rig->StatusText(1), "Ответ");

    WindowRig::Click(Rig->Find("bbTest"));
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        CHECKED(CheckWaiting(n));
        if (ChangesMind(n)) {
            WindowRig::Click(AnswerFor(n) ? no : yes);
        }
        WindowRig::Click(AnswerFor(n) ? yes : no);
        CHECKED(CheckAnswered(n, AnswerFor(n)));
        if (n == 1) {
            QVERIFY(PixelsOfColour(yes, Red) > 0);
            QCOMPARE(PixelsOfColour(no, Red), 0);
        }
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
    QCOMPARE(Rig->Focus(), "cbSex");
    Rig->Key(Qt::Key_Down, Qt::AltModifier);
    QVERIFY(QApplication::activePopupWidget());
    Rig->Key(Qt::Key_Down);
    Rig->Key(Qt::Key_Down);
    Rig->Key(Qt::Key_Return);
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(Rig->Find<QComboBox>("cbSex")->currentText(), "Женский");
    CHECKED(CheckRegistrationScreen());

    Rig->Type("A-17");
    Rig->Key(Qt::Key_Return);
    QCOMPARE(Rig->Stage(), stRegistration);
    QCOMPARE(Rig->Focus(), "EditPassword");
    Rig->Type("Петрова А.Б.");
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
        if (AnswerFor(n) && n % 2 == 0) {
            // Shift does not change the digit key.
            Rig->Key(Qt::Key_Exclam, Qt::ShiftModifier);
        } else {
            Rig->Key(AnswerFor(n) ? Qt::Key_1 : Qt::Key_0);
        }
        CHECKED(CheckAnswered(n, AnswerFor(n)));
        Rig->Clock.Advance(ThinkingTime(n));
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
    QCOMPARE(KeyboardLock(), QStringList({"hold keyboard", "release keyboard"}));
    QCOMPARE(Rig->Desktop.Log.last(), "show taskbar");
}

void TestForm1::enterOnFocusedBtnExit_endsTheProgram_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Enter") << Qt::Key_Return << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

void TestForm1::enterOnFocusedBtnExit_endsTheProgram()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    CHECKED(ReachRegistration());
    Rig->Type("17");
    for (int i = 0; i < 5; ++i) {
        Rig->Key(Qt::Key_Tab);
    }
    QCOMPARE(Rig->Focus(), "BtnExit");
    Rig->Key(key, modifiers);
    // Had FormKeyDown had it first, the focus would have gone to the name field, closing nothing.
    QVERIFY(!Rig->Form.isVisible());
    QCOMPARE(Rig->Desktop.Log.last(), "show taskbar");
}

void TestForm1::enterInEditField_runsBtnEnterClick()
{
    CHECKED(ReachRegistration());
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

void TestForm1::enterInInstructionStage_clicksOnlyAFocusedBbTest()
{
    CHECKED(ReachInstruction());
    Rig->Key(Qt::Key_Return);
    QCOMPARE(Rig->Stage(), stInstruction);
    Rig->Key(Qt::Key_Tab);
    QCOMPARE(Rig->Focus(), "bbTest");
    Rig->Key(Qt::Key_Return);
    QCOMPARE(Rig->Stage(), stTesting);
    QCOMPARE(Rig->Focus(), QString());
    CHECKED(CheckWaiting(1));
}

void TestForm1::tab_cyclesTheRegistrationPanelOnly()
{
    CHECKED(ReachRegistration());
    QStringList visited;
    for (int i = 0; i < 6; ++i) {
        Rig->Key(Qt::Key_Tab);
        visited << Rig->Focus();
    }
    QCOMPARE(visited, QStringList({"EditPassword", "cbSex", "ceDateBurn", "BtnEnter", "BtnExit",
                                   "EditUser"}));
    Rig->Key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(Rig->Focus(), "BtnExit");
}

void TestForm1::arrowsOnAButton_moveTheFocus()
{
    CHECKED(ReachRegistration());
    for (int i = 0; i < 4; ++i) {
        Rig->Key(Qt::Key_Tab);
    }
    QCOMPARE(Rig->Focus(), "BtnEnter");
    QStringList visited;
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Down, Qt::Key_Up}) {
        Rig->Key(key);
        visited << Rig->Focus();
    }
    QCOMPARE(visited, QStringList({"BtnExit", "BtnEnter", "BtnExit", "BtnEnter"}));
    QCOMPARE(Rig->Stage(), stRegistration);
}

void TestForm1::memo_keepsTheFocusOnTab()
{
    CHECKED(ReachInstruction());
    Rig->Key(Qt::Key_Tab);
    Rig->Key(Qt::Key_Tab);
    QCOMPARE(Rig->Focus(), "mInstruction");
    Rig->Key(Qt::Key_Tab);
    QCOMPARE(Rig->Focus(), "mInstruction");
}

void TestForm1::instruction_readsWholeWithoutScrollingOrBrokenWords()
{
    CHECKED(ReachInstruction());
    auto *memo = Rig->Find<QPlainTextEdit>("mInstruction");
    QCOMPARE(memo->verticalScrollBar()->maximum(), 0);
    QTextCursor end(memo->document());
    end.movePosition(QTextCursor::End);
    QVERIFY(memo->cursorRect(end).bottom() < memo->viewport()->height());
    // The memo wraps the paragraphs; every line it makes ends between two words.
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        QVERIFY(layout->lineCount() > 0 || block.text().isEmpty());
        for (int i = 0; i + 1 < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const QString shown = block.text().mid(line.textStart(), line.textLength());
            QVERIFY2(shown.endsWith(QLatin1Char(' ')), qPrintable(shown));
        }
    }
}

void TestForm1::typedSex_runsCbSexChangeAndCountsAsTheItemShown_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("sex");
    QTest::newRow("an item") << "Женский" << 1;
    QTest::newRow("the other item") << "Мужской" << 0;
    QTest::newRow("part of an item") << "Муж" << -1;
}

void TestForm1::typedSex_runsCbSexChangeAndCountsAsTheItemShown()
{
    QFETCH(QString, typed);
    QFETCH(int, sex);

    QVERIFY(Rig->Show());
    Rig->Key(Qt::Key_Return);
    auto *cbSex = Rig->Find<QComboBox>("cbSex");
    cbSex->clearEditText();
    // Every edit runs cbSexChange, which sends the focus to the code field: each letter is typed
    // after a click back into the box.
    for (const QChar c : typed) {
        WindowRig::Click(cbSex);
        Rig->Key(Qt::Key_End);
        Rig->Type(c);
        QCOMPARE(Rig->Showing(), Registration);
        QCOMPARE(Rig->Focus(), "EditUser");
    }
    QCOMPARE(cbSex->currentText(), typed);

    Rig->Type("17");
    Rig->Key(Qt::Key_Tab);
    Rig->Type("Иванова А.Б.");
    Rig->Key(Qt::Key_Return);
    QCOMPARE(Rig->Stage(), stInstruction);
    QCOMPARE(Rig->Form.Examination().Model().SubjectSex, sex);
}

void TestForm1::dateField_invalidTextKeepsTheFocusValidTextIsReformatted()
{
    CHECKED(ReachRegistration());
    ModalCatcher errors;
    WindowRig::Click(Rig->Find("ceDateBurn"));
    Rig->Key(Qt::Key_A, Qt::ControlModifier);
    Rig->Type("31.02.1951");
    Rig->Key(Qt::Key_Tab);
    QCOMPARE(Rig->Focus(), "ceDateBurn");
    QTRY_COMPARE(errors.Texts.size(), 1);
    QCOMPARE(errors.Texts.first(), "«31.02.1951» — неправильная дата. Введите дату в виде "
                                   "ДД.ММ.ГГГГ, например 31.12.1951.");
    QCOMPARE(errors.Titles.first(), "Tirvane");
    QTRY_COMPARE(Rig->Focus(), "ceDateBurn");

    Rig->Key(Qt::Key_A, Qt::ControlModifier);
    Rig->Type("1.2.1960");
    Rig->Key(Qt::Key_Tab);
    QCOMPARE(Rig->Focus(), "BtnEnter");
    QCOMPARE(Rig->Find<QLineEdit>("ceDateBurn")->text(), "01.02.1960");
    QTest::qWait(20);
    QCOMPARE(errors.Texts.size(), 1);
}

void TestForm1::dateField_invalidTextStopsAClickOnBtnEnter()
{
    CHECKED(ReachRegistration());
    Rig->Type("17");
    Rig->Key(Qt::Key_Tab);
    Rig->Type("Иванова А.Б.");
    ModalCatcher errors;
    WindowRig::Click(Rig->Find("ceDateBurn"));
    Rig->Key(Qt::Key_A, Qt::ControlModifier);
    Rig->Type("1951");
    WindowRig::Click(Rig->Find("BtnEnter"));
    QCOMPARE(Rig->Stage(), stRegistration);
    QTRY_COMPARE(errors.Texts.size(), 1);
    QTRY_COMPARE(Rig->Focus(), "ceDateBurn");
    QVERIFY(!Rig->Find<QPushButton>("BtnEnter")->isDown());
    // Corrected, it lets the click through.
    Rig->Type("11.11.1951");
    WindowRig::Click(Rig->Find("BtnEnter"));
    QCOMPARE(Rig->Stage(), stInstruction);
}

void TestForm1::birthDate_isRecordedOnlyWhenEntered_data()
{
    // What the operator does with the date field: nothing, a text typed over it, or Enter in its
    // calendar, which picks the date the field shows.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QDate>("recorded");
    QTest::newRow("left alone") << QString() << QDate();
    QTest::newRow("the first date typed again") << "11.11.1951" << QDate(1951, 11, 11);
    QTest::newRow("another date typed") << "1.2.1960" << QDate(1960, 2, 1);
    QTest::newRow("the first date picked") << "calendar" << QDate(1951, 11, 11);
}

void TestForm1::birthDate_isRecordedOnlyWhenEntered()
{
    QFETCH(QString, entry);
    QFETCH(QDate, recorded);
    CHECKED(ReachRegistration());
    Rig->Type("17");
    Rig->Key(Qt::Key_Tab);
    Rig->Type("Иванова А.Б.");
    auto *field = Rig->Find("ceDateBurn");
    if (entry == "calendar") {
        WindowRig::Click(field->findChild<QWidget *>("Button"));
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
    QCOMPARE(date.has_value(), recorded.isValid());
    if (date) {
        QCOMPARE(QDate(date->Year, date->Month, date->Day), recorded);
    }
}

void TestForm1::pastedLineBreaks_enterTheFieldsAsSpaces_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("recorded");
    QTest::newRow("line feed") << "Иванова\nА.Б."
                               << "Иванова А.Б.";
    QTest::newRow("carriage return and line feed") << "Иванова\r\nА.Б."
                                                   << "Иванова  А.Б.";
    QTest::newRow("tab and escape") << "17\t\x1b"
                                    << "17  ";
    QTest::newRow("Unicode line and paragraph separators")
        << QString::fromUtf16(u"А\u2028Б\u2029") << "А Б ";
}

void TestForm1::pastedLineBreaks_enterTheFieldsAsSpaces()
{
    QFETCH(QString, pasted);
    QFETCH(QString, recorded);
    CHECKED(ReachRegistration());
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

void TestForm1::answerButtons_followTheGroupRules()
{
    CHECKED(ReachInstruction());
    TScreen &screen = Rig->Form;
    auto *yes = Rig->Find<QToolButton>("AnswerButtons1");
    QCOMPARE(yes->text(), "Да [1]");
    QCOMPARE(yes->geometry(), QRect(89, 34, 105, 40));
    QCOMPARE(yes->focusPolicy(), Qt::NoFocus);
    QCOMPARE(Rig->Find<QToolButton>("AnswerButtons0")->geometry(), QRect(295, 34, 105, 40));

    // Pressing one releases the other.
    screen.SetAnswerDown(1, true);
    screen.SetAnswerDown(0, true);
    QVERIFY(screen.AnswerDown(0) && !screen.AnswerDown(1));
    // Not allowed all up: the pressed one stays, by program and by click.
    screen.SetAnswerDown(0, false);
    QVERIFY(screen.AnswerDown(0));
    WindowRig::Click(Rig->Find("AnswerButtons0"));
    QVERIFY(screen.AnswerDown(0));
    // Allowed on either button, it holds for both.
    screen.SetAllowAllUp(1, true);
    screen.SetAnswerDown(0, false);
    QVERIFY(!screen.AnswerDown(0) && !screen.AnswerDown(1));
    screen.SetAllowAllUp(0, false);

    // Clicking the pressed button again, once the test has begun, records its answer again.
    Rig->Key(Qt::Key_F1);
    WindowRig::Click(yes);
    WindowRig::Click(yes);
    QVERIFY(screen.AnswerDown(1));
    CHECKED(CheckAnswered(1, true));
}

void TestForm1::record_isWrittenOnceTheStatementIsPainted()
{
    CHECKED(ReachInstruction());
    Recorder->Watch(Rig->Find<QPlainTextEdit>("mQuestion")->viewport());
    Recorder->Painted = false;
    Rig->Key(Qt::Key_F1);
    QTRY_COMPARE(Recorder->PaintedAtAdvance.size(), qsizetype(1));
    for (int n = 1; n <= 3; ++n) {
        Rig->Key(Qt::Key_1);
        Recorder->Painted = false;
        Rig->Key(Qt::Key_Return);
        QTRY_COMPARE(Recorder->PaintedAtAdvance.size(), qsizetype(n + 1));
    }
    // Statement 1, then each next one, was painted before its record was written.
    QCOMPARE(Recorder->PaintedAtAdvance, QList<bool>({true, true, true, true}));
}

void TestForm1::record_failureDuringTest_noticeAtTheEndOnlyTheMouseRemoves()
{
    Recorder->Fail = true;
    CHECKED(ReachInstruction());
    ModalCatcher boxes;
    auto *notice = Rig->Find("gbNotice");
    Rig->Key(Qt::Key_F1);
    for (int n = 1; n <= Resource::StatementCount; ++n) {
        Rig->Key(Qt::Key_0);
        Rig->Key(Qt::Key_Return);
        QCoreApplication::processEvents();
        // The subject is not interrupted: nothing shows while the test runs.
        QVERIFY(Rig->Stage() == stFinished || !notice->isVisible());
    }
    CHECKED(CheckFinished());
    QTRY_VERIFY(notice->isVisible());
    QCOMPARE(Rig->Find<QPlainTextEdit>("mNotice")->toPlainText(),
             QStringLiteral("Во время обследования результаты не удалось записать"));

    for (const Qt::Key key : SubjectKeys) {
        Rig->Key(key);
        QCoreApplication::processEvents();
        QVERIFY2(notice->isVisible(), qPrintable(QKeySequence(key).toString()));
    }
    QVERIFY(boxes.Texts.isEmpty());
    QVERIFY(Rig->Form.isVisible());
    WindowRig::Click(Rig->Find("BtnHideNotice"));
    QVERIFY(!notice->isVisible());
    // Read and removed, the notice no longer keeps the operator's Esc from ending the program.
    Rig->Key(Qt::Key_Escape);
    QVERIFY(!Rig->Form.isVisible());
}

void TestForm1::record_failureAtStart_noticeUntilF1Succeeds()
{
    Recorder->FailBegin = true;
    CHECKED(ReachInstruction());
    ModalCatcher boxes;
    auto *notice = Rig->Find("gbNotice");
    Rig->Key(Qt::Key_F1);
    QVERIFY(notice->isVisible());
    QCOMPARE(Rig->Find<QPlainTextEdit>("mNotice")->toPlainText(),
             QStringLiteral("Не удалось создать папку для результатов"));
    QCOMPARE(Rig->Stage(), stInstruction);
    // The F1 button stays in reach beside it.
    QVERIFY(Rig->Find("bbTest")->isVisible());
    QVERIFY(!notice->geometry().intersects(Rig->Find("bbTest")->geometry()));
    for (const Qt::Key key : SubjectKeys) {
        Rig->Key(key);
        QVERIFY2(notice->isVisible(), qPrintable(QKeySequence(key).toString()));
    }

    Recorder->FailBegin = false;
    Rig->Key(Qt::Key_F1);
    QCOMPARE(Rig->Stage(), stTesting);
    QVERIFY(!notice->isVisible());
    QVERIFY(boxes.Texts.isEmpty());
}

void TestForm1::closing_showsTheTaskbarAgain()
{
    CHECKED(ReachInstruction());
    Rig->Key(Qt::Key_Escape);
    QVERIFY(Rig->Form.isVisible());
    Rig->Form.close();
    QVERIFY(!Rig->Form.isVisible());
    QCOMPARE(Rig->Desktop.Log.mid(Rig->Desktop.Log.size() - 2),
             QStringList({"release keyboard", "show taskbar"}));
}

void TestForm1::closing_withAnswersNotOnDisk_keepsTheWindowUnlessConfirmed()
{
    Recorder->CloseMessage = "Ответы на остальные утверждения на диск не попали.";
    CHECKED(ReachInstruction());
    Rig->Key(Qt::Key_F1);
    {
        // Dismissed as Esc or the close box would: the answer offered first.
        ModalCatcher boxes;
        Rig->Form.close();
        QCOMPARE(boxes.Texts, QStringList({"Ответы на остальные утверждения на диск не попали."
                                           "\n\nЗакрыть программу?"}));
        QCOMPARE(boxes.Titles, QStringList({"Tirvane"}));
    }
    QVERIFY(Rig->Form.isVisible());
    QVERIFY(!Rig->Desktop.Log.contains("show taskbar"));

    Recorder->CloseMessage.clear();
    Rig->Form.close();
    QVERIFY(!Rig->Form.isVisible());
    QCOMPARE(Rig->Desktop.Log.last(), "show taskbar");
}

QTEST_MAIN(TestForm1)
#include "tst_tirvaneunit.moc"
