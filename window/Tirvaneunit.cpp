#include "Tirvaneunit.h"

#include "About.h"
#include "AnswerButtons.h"
#include "Background.h"
#include "CloseBox.h"
#include "DesignFont.h"
#include "Desktop.h"
#include "KeyFilter.h"
#include "OperatorNotice.h"
#include "RegistrationPanel.h"
#include "ResumeFlow.h"
#include "TestPanel.h"
#include "VirtualKey.h"
#include "WidgetFactory.h"
#include "WindowScale.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWindow>

namespace {

const char *const SoundStart = "ID_START";
const char *const LayoutUsEnglish = "00000409";

const QEvent::Type ShownTaskEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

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
// The closing lines: large, bold and blue, centred below blank lines.
constexpr int ClosingBlankLines = 3;
constexpr int ClosingFontSizePt = 24;
// The start screen's line for the operator: as high as the test screen's status bar, at the foot.
constexpr int StartStatusHeight = 24;

} // namespace

TForm1::TForm1(TDesktop &desktop, TClock &clock, const std::vector<std::string> &statements,
               TRecorder *recorder, QWidget *parent)
    : QWidget(parent), Desktop(desktop), Exam(*this, clock, statements, recorder),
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
                                   {cmResumeItem, QStringLiteral("Продолжить обследование…"),
                                    [this] { return Resuming && TResumeFlow::Open(Exam); },
                                    [this] { WMSysCommand(cmResumeItem); }}});
    Desktop.HideTaskbar(*this);
}

bool TForm1::FormClose()
{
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

void TForm1::SetPrintSize(TPrintSize size)
{
    Q_ASSERT(!paTest);
    PrintSize = size;
}

TAboutBox &TForm1::About()
{
    if (!AboutBox) {
        AboutBox = new TAboutBox(*this);
        connect(AboutBox, &TAboutBox::Confirmed, this,
                [this] { SetVisible(TControl::gbSex, true); });
    }
    return *AboutBox;
}

void TForm1::AllowResuming(TResumable &results)
{
    Resuming = std::make_unique<TResumeFlow>(results);
}

void TForm1::ShowStartStatus(const QString &text)
{
    if (text.isEmpty()) {
        return;
    }
    if (!StartStatus) {
        // Over the start screen's panel, at the window's foot as the test's status bar is.
        StartStatus = new QLabel(this);
        StartStatus->setObjectName(QStringLiteral("StartStatus"));
        StartStatus->setAlignment(Qt::AlignCenter);
        StartStatus->setFixedHeight(StartStatusHeight);
        Panels->addWidget(StartStatus, 0, 0, Qt::AlignBottom);
    }
    StartStatus->setText(text);
    StartStatus->show();
}

void TForm1::ShowStartStatusOf(std::function<QString()> work)
{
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
    if (command == cmResumeItem && Resuming) {
        QMetaObject::invokeMethod(
            this, [this] { Resuming->Choose(*this, Exam); }, Qt::QueuedConnection);
    }
}

void TForm1::FormKeyDown(const QKeyEvent &event)
{
    Complete();
    // The layouts switch while the operator types the subject's code or name.
    const QWidget *focus = focusWidget();
    if (focus && (focus == Edit(TSubjectField::Code) || focus == Edit(TSubjectField::Name))) {
        Desktop.SwitchLayoutOn(event);
    }
    Exam.FormKeyDown(VirtualKey(event), ShiftState(event));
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
    if (!RestScheduled) {
        RestScheduled = true;
        RunWhenShown([this] { Complete(); });
    }
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (!FormClose()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TForm1::customEvent(QEvent *event)
{
    if (event->type() == ShownTaskEvent) {
        static_cast<TShownTask *>(event)->Task();
    }
}

QWidget *TForm1::Control(TControl control) const
{
    if (control == TControl::PaPassword) {
        return PaPassword;
    }
    if (QWidget *registration = PaPassword->Control(control)) {
        return registration;
    }
    return paTest->Control(control);
}

QLineEdit *TForm1::Edit(TSubjectField field) const
{
    return PaPassword->Edit(field);
}

void TForm1::SetVisible(TControl control, bool visible)
{
    Complete();
    QWidget *widget = Control(control);
    const QWidget *focus = focusWidget();
    const bool holdsFocus = focus && (focus == widget || widget->isAncestorOf(focus));
    widget->setVisible(visible);
    // Registration has begun: the start screen's line is past.
    if (StartStatus && control == TControl::gbSex && visible) {
        StartStatus->hide();
    }
    if (!visible && holdsFocus) {
        setFocus(Qt::OtherFocusReason);
    }
    if (control == TControl::PaPassword) {
        paTest->setVisible(!visible);
    }
}

void TForm1::SetGroupCaption(TSubjectField field, const std::string &caption)
{
    PaPassword->FieldGroup(field)->setTitle(QString::fromStdString(caption));
}

std::string TForm1::EditText(TSubjectField field) const
{
    return Edit(field)->text().toStdString();
}

void TForm1::ClearEdit(TSubjectField field)
{
    Edit(field)->clear();
}

void TForm1::ClearPasswordChar()
{
    PaPassword->ClearPasswordChar();
}

void TForm1::FocusEdit(TSubjectField field)
{
    QLineEdit *edit = Edit(field);
    if (edit->isVisibleTo(this) && edit->isEnabledTo(this)) {
        edit->setFocus(Qt::OtherFocusReason);
    }
}

int TForm1::SexItemIndex() const
{
    return PaPassword->SexItemIndex();
}

std::optional<TDate> TForm1::BirthDate() const
{
    return PaPassword->BirthDate();
}

void TForm1::SetQuestionText(const std::string &text)
{
    paTest->SetQuestionText(QString::fromStdString(text));
}

void TForm1::ShowSampleStatement()
{
    paTest->SetQuestionText(QString::fromStdString(Resource::SampleStatement()));
}

void TForm1::ShowClosingLines(const std::vector<std::string> &lines)
{
    paTest->ClearInstruction();
    paTest->SetInstructionFont(ClosingFontSizePt, true, TColour::clBlue);
    paTest->SetInstructionAlignment(TAlignment::taCenter);
    for (int i = 0; i < ClosingBlankLines; ++i) {
        paTest->AppendInstructionLine(QString());
    }
    for (const std::string &line : lines) {
        paTest->AppendInstructionLine(QString::fromStdString(line));
    }
}

void TForm1::SetStatusText(int panel, const std::string &text)
{
    paTest->SetStatusText(panel, QString::fromStdString(text));
}

void TForm1::SetEnterTaskEnabled(bool enabled)
{
    paTest->SetEnterTaskEnabled(enabled);
}

bool TForm1::EnterTaskEnabled() const
{
    return paTest->EnterTaskEnabled();
}

void TForm1::CreateAnswerButtons()
{
    Complete();
    paTest->Answers().Create();
}

void TForm1::SetAnswerDown(int index, bool down)
{
    paTest->Answers().SetDown(index, down);
}

bool TForm1::AnswerDown(int index) const
{
    return paTest->Answers().Down(index);
}

void TForm1::SetAllowAllUp(int /*index*/, bool allow)
{
    paTest->Answers().SetAllowAllUp(allow);
}

void TForm1::SetAnswerFontColour(int index, TColour colour)
{
    paTest->Answers().SetFontColour(index, WidgetFactory::ColourOf(colour));
}

void TForm1::AttachAnswerClick(int index)
{
    paTest->Answers().AttachClick(index);
}

void TForm1::MovePointer(std::uint16_t x, std::uint16_t y)
{
    Desktop.MovePointer(x, y);
}

void TForm1::PlaySound(const std::string &name)
{
    Desktop.PlaySound(QString::fromStdString(name));
}

void TForm1::ActivateKeyboardLayout(const std::string &layoutId)
{
    Desktop.ActivateKeyboardLayout(QString::fromStdString(layoutId));
}

void TForm1::LockStation()
{
    Desktop.HoldKeyboard(*this);
}

void TForm1::CloseWindow()
{
    close();
}

bool TForm1::AskToClose(const std::string &message)
{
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
    return paTest && paTest->Notice().isVisible();
}

void TForm1::RunWhenShown(std::function<void()> task)
{
    QCoreApplication::postEvent(this, new TShownTask(std::move(task)), ShownTaskPriority);
}
