#include "Tirvaneunit.h"

#include "About.h"
#include "AnswerButtons.h"
#include "Background.h"
#include "CloseBox.h"
#include "DesignFont.h"
#include "Desktop.h"
#include "KeyFilter.h"
#include "OperatorNotice.h"
#include "PresentationClock.h"
#include "ReadAloud.h"
#include "RegistrationPanel.h"
#include "Resource.h"
#include "ResumeFlow.h"
#include "Speaker.h"
#include "TestPanel.h"
#include "VirtualKey.h"
#include "WidgetFactory.h"
#include "WindowScale.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QWindow>
#include <optional>
#include <utility>

namespace {

const char *const SoundStart = "ID_START";
const char *const LayoutUsEnglish = "00000409";
// For the subject's name.
const char *const LayoutRussian = "00000419";
// Where the pointer waits on every new screen: the top left corner.
constexpr std::uint16_t PointerCornerX = 0;
constexpr std::uint16_t PointerCornerY = 0;

// Qt hands out a number that no other registered event has, so customEvent can tell the task by
// its type alone.
const QEvent::Type ShownTaskEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// While it lives, runs its task once, as the first widget of a frame is about to be painted: by
// then the window system's side has been made ready for the frame (on X11 that may wait for the
// server, sending whatever was asked before), and what follows is painting and the handover.
class TAtFirstPaint : public QObject
{
public:
    explicit TAtFirstPaint(std::function<void()> task) : Task(std::move(task))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject * /*watched*/, QEvent *event) override
    {
        if (Task && event->type() == QEvent::Paint) {
            std::exchange(Task, {})();
        }
        return false;
    }

private:
    std::function<void()> Task;
};

// Work to do once what was put on screen has been painted.
class TShownTask : public QEvent
{
public:
    explicit TShownTask(std::function<void()> task) : QEvent(ShownTaskEvent), Task(std::move(task))
    {
    }
    std::function<void()> Task;
};

// Widgets paint on a posted request of low priority; a task posted lower still comes after it.
constexpr int ShownTaskPriority = Qt::LowEventPriority - 1;
// The start screen's line for the operator: as high as the test screen's status bar, at the foot.
constexpr int StartStatusHeight = 24;

} // namespace

TForm1::TForm1(TDesktop &desktop, TClock &clock, const std::vector<std::string> &statements,
               TRecorder *recorder, TPresentationClock *presentation, QWidget *parent)
    : QWidget(parent), Desktop(desktop), Presentation(presentation),
      Exam(*this, clock, statements, recorder),
      Keys(new TKeyFilter(
          *this, [this](const QKeyEvent &key) { FormKeyDown(key); },
          [this](bool next) { focusNextPrevChild(next); }))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tirvane"));
    setWindowIcon(WidgetFactory::RawIcon());
    setFont(DesignFont(WidgetFactory::SansSerif, 11));
    resize(WindowScale::DesignClientSize);

    // The first screen is the empty registration panel.
    PaPassword = new TRegistrationPanel(this);
    Panels = new QGridLayout(this);
    Panels->setContentsMargins(0, 0, 0, 0);
    Panels->addWidget(PaPassword, 0, 0);

    setWindowState(Qt::WindowMaximized);
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::FormCreate()
{
    Desktop.PlaySound(QString::fromLatin1(SoundStart));
    Desktop.ActivateKeyboardLayout(QString::fromLatin1(LayoutUsEnglish));
    Exam.Model().SubjectEntryMode = false;
    PaPassword->raise();
    Desktop.AddMenuEntries(*this, {{cmAboutItem, QStringLiteral("О программе"), [] { return true; },
                                    [this] { WMSysCommand(cmAboutItem); }},
                                   {ResumeCommand, QStringLiteral("Продолжить обследование…"),
                                    [this] { return Resuming && TResumeFlow::Open(Exam); },
                                    [this] { WMSysCommand(ResumeCommand); }}});
    Desktop.HideTaskbar(*this);
}

bool TForm1::FormClose()
{
    // Exam is asked first: if it refuses, the window stays in use, and the keyboard and the
    // taskbar must stay as they are.
    if (!Exam.FormClose()) {
        return false;
    }
    Desktop.ReleaseKeyboard(*this);
    Desktop.ShowTaskbar(*this);
    return true;
}

void TForm1::Complete()
{
    if (paTest) {
        return;
    }
    // The start sound waits for its player; loading it before the window is up would delay the
    // first screen.
    Desktop.LoadSounds();
    // Controls are made in their tab order.
    PaPassword->Build();
    connect(PaPassword, &TRegistrationPanel::SexChanged, this, [this] { Exam.cbSexChange(); });
    connect(PaPassword, &TRegistrationPanel::EnterClicked, this, [this] { Exam.BtnEnterClick(); });
    connect(PaPassword, &TRegistrationPanel::ExitClicked, this, [this] { Exam.BtnExitClick(); });
    paTest = new TTestPanel(this, PrintSize);
    if (Voice) {
        paTest->SetInstructionText(Resource::ReadAloudInstruction());
    }
    // Behind the registration panel; made after it, it follows its controls in the tab order.
    Panels->addWidget(paTest, 0, 0);
    paTest->stackUnder(PaPassword);
    connect(paTest, &TTestPanel::TestClicked, this, [this] { Exam.bbTestClick(); });
    connect(paTest, &TTestPanel::EnterTaskClicked, this, [this] { Exam.sbEnterTaskClick(); });
    connect(&paTest->Answers(), &TAnswerButtons::Clicked, this,
            [this] { Exam.sbAnswerSelectClick(); });
    // Larger sizes for the task switcher.
    QIcon icon = windowIcon();
    icon.addFile(QStringLiteral(":/window/tirvane-256.png"));
    setWindowIcon(icon);
    About();
}

void TForm1::ReadAloud(std::unique_ptr<TSpeaker> speaker, const QString &whyNone)
{
    Voice = std::make_unique<TReadAloud>(std::move(speaker), whyNone);
    Exam.ReadAloud(*Voice, Resource::ReadAloudInstruction() + "\n\n" + Resource::SampleStatement());
    if (paTest) {
        paTest->SetInstructionText(Resource::ReadAloudInstruction());
    }
}

void TForm1::SetPrintSize(TPrintSize size)
{
    Q_ASSERT(!paTest);
    PrintSize = size;
}

TAboutBox &TForm1::About()
{
    if (!AboutBox) {
        AboutBox = new TAboutBox(*this);
        connect(AboutBox, &TAboutBox::Confirmed, this, [this] { ShowSexChoice(); });
    }
    return *AboutBox;
}

void TForm1::AllowResuming(TResumable &results)
{
    // The flow keeps a reference, so results must outlive its use here. Until this call Resuming
    // is null and the resume command does nothing.
    Resuming = std::make_unique<TResumeFlow>(results);
}

void TForm1::ShowStartStatus(const QString &text)
{
    // An empty text leaves the line as it is, and no label is made for it.
    if (text.isEmpty()) {
        return;
    }
    if (!StartStatus) {
        // Over the start screen's panel, at the window's foot as the test's status bar is.
        StartStatus = new QLabel(this);
        StartStatus->setObjectName(QStringLiteral("StartStatus"));
        StartStatus->setAlignment(Qt::AlignCenter);
        StartStatus->setFixedHeight(StartStatusHeight);
        // Bottom alignment keeps the label at its own height, across the width of the cell it
        // shares with the panels.
        Panels->addWidget(StartStatus, 0, 0, Qt::AlignBottom);
    }
    StartStatus->setText(text);
    StartStatus->show();
}

void TForm1::ShowStartStatusOf(std::function<QString()> work)
{
    // Held in a member, the work outlasts this call. A second call makes its new object before the
    // earlier one is destroyed.
    StartWork = std::make_unique<TBackground>(
        *this, std::move(work),
        std::function<void(QString)>([this](const QString &text) { ShowStartStatus(text); }));
}

void TForm1::WMSysCommand(unsigned command)
{
    if (command == cmAboutItem) {
        About().show();
        AboutBox->raise();
        AboutBox->activateWindow();
    }
    // Once the menu and its message are done with, not inside them: the list is a modal dialog.
    if (command == ResumeCommand && Resuming) {
        QMetaObject::invokeMethod(
            this, [this] { Resuming->Choose(*this, Exam); }, Qt::QueuedConnection);
    }
}

void TForm1::FormKeyDown(const QKeyEvent &event)
{
    Complete();
    // The layouts switch while the operator types the subject's code or name.
    if (PaPassword->IsField(focusWidget())) {
        Desktop.SwitchLayoutOn(event);
    }
    Exam.FormKeyDown(VirtualKey(event), ShiftState(event));
}

bool TForm1::event(QEvent *event)
{
    // The window's changes are painted and handed over while the update request is handled:
    // the display is asked with them, or right after, before any other work can come between.
    const bool presenting = event->type() == QEvent::UpdateRequest;
    std::optional<TAtFirstPaint> asking;
    if (presenting && !AwaitingFlush.empty()) {
        asking.emplace([this] { Presentation->BeforeFlush(*this); });
    }
    const bool handled = QWidget::event(event);
    asking.reset();
    if (presenting && !AwaitingFlush.empty()) {
        for (auto &presented : std::exchange(AwaitingFlush, {})) {
            // The report may come after the window is gone.
            Presentation->AfterFlush(
                *this, [window = QPointer<TForm1>(this), presented = std::move(presented)](
                           std::chrono::steady_clock::time_point at) {
                    if (window) {
                        presented(at);
                    }
                });
        }
    }
    return handled;
}

bool TForm1::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
    if (const std::optional<unsigned> command = Desktop.SysCommand(eventType, message)) {
        WMSysCommand(*command);
    }
    // The system's own handling of the command always follows.
    return QWidget::nativeEvent(eventType, message, result);
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A new native window brings a new handle to watch.
    Keys->Watch();
}

void TForm1::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // Painting happens again and again, but the task is posted once. It is not run here, since
    // that would hold up the very screen being painted.
    if (!RestScheduled) {
        RestScheduled = true;
        RunWhenShown([this] { Complete(); });
    }
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // An ignored close event tells Qt to keep the window open.
    if (!FormClose()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TForm1::customEvent(QEvent *event)
{
    if (event->type() == ShownTaskEvent) {
        // The cast holds because TShownTask is the class that carries this event type.
        static_cast<TShownTask *>(event)->Task();
    }
}

void TForm1::ShowSexChoice()
{
    Complete();
    PaPassword->ShowSexChoice();
    if (StartStatus) {
        StartStatus->hide();
    }
}

void TForm1::ShowSubjectEntry()
{
    Complete();
    Desktop.ActivateKeyboardLayout(QString::fromLatin1(LayoutRussian));
    PaPassword->ShowSubjectEntry();
    ShowSexChoice();
}

void TForm1::ShowSubjectFields()
{
    Complete();
    PaPassword->ShowSubjectFields();
}

void TForm1::AttendTo(TSubjectField field)
{
    PaPassword->AttendTo(field);
}

std::string TForm1::FieldText(TSubjectField field) const
{
    return PaPassword->FieldText(field).toStdString();
}

int TForm1::SexIndex() const
{
    return PaPassword->SexIndex();
}

std::optional<TDate> TForm1::BirthDate() const
{
    return PaPassword->BirthDate();
}

void TForm1::ShowInstruction()
{
    Complete();
    paTest->ShowInstruction();
    WidgetFactory::Hide(PaPassword);
    paTest->show();
}

void TForm1::ShowStatement(const TStatementOnScreen &statement)
{
    paTest->ShowStatement(statement);
}

void TForm1::PressAnswer(TAnswer answer)
{
    paTest->Answers().Press(answer);
}

std::optional<TAnswer> TForm1::PressedAnswer() const
{
    return paTest->Answers().Pressed();
}

void TForm1::ShowAnswerChosen(TAnswer answer)
{
    paTest->ShowAnswerChosen(answer);
}

void TForm1::ShowClosing(const std::vector<std::string> &lines)
{
    paTest->ShowClosing(lines);
}

void TForm1::ParkPointer()
{
    Desktop.MovePointer(PointerCornerX, PointerCornerY);
}

void TForm1::PlaySound(const std::string &name)
{
    Desktop.PlaySound(QString::fromStdString(name));
}

void TForm1::LockStation()
{
    // FormClose calls ReleaseKeyboard once Exam agrees to the closing.
    Desktop.HoldKeyboard(*this);
}

void TForm1::CloseWindow()
{
    // close() sends a close event, so this way out also passes through FormClose, and Exam may
    // still refuse.
    close();
}

bool TForm1::AskToClose(const std::string &message)
{
    // The leading :: selects the free function; without it the name would resolve to this method,
    // which takes other arguments.
    return ::AskToClose(*this, QString::fromStdString(message));
}

void TForm1::ShowMessage(const std::string &message)
{
    TellOperator(*this, QString::fromStdString(message));
}

void TForm1::ShowNotice(const std::string &message)
{
    Complete();
    paTest->Notice().Show(QString::fromStdString(message));
}

void TForm1::HideNotice()
{
    paTest->Notice().hide();
}

bool TForm1::NoticeInView() const
{
    // May be asked before Complete has run; with no test panel there is no notice to see.
    return paTest && paTest->Notice().isVisible();
}

void TForm1::RunWhenShown(std::function<void()> task)
{
    // Qt owns the posted event and deletes it after delivery. If the window is destroyed first,
    // its pending events go with it and the task does not run.
    QCoreApplication::postEvent(this, new TShownTask(std::move(task)), ShownTaskPriority);
}

void TForm1::WhenPresented(std::function<void(std::chrono::steady_clock::time_point)> presented)
{
    if (Presentation) {
        AwaitingFlush.push_back(std::move(presented));
    }
}
