#include "Tirvaneunit.h"

#include "About.h"
#include "DateEdit.h"
#include "DesignFont.h"
#include "Desktop.h"
#include "GlyphButton.h"
#include "OneLineValidator.h"
#include "Placing.h"
#include "Resource.h"
#include "Resumable.h"
#include "ResumeDialog.h"
#include "StatusBar.h"
#include "VirtualKey.h"
#include "WindowScale.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResource>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {

const QColor Maroon(0x80, 0x00, 0x00);

const QString SansSerif = QStringLiteral("MS Sans Serif");
const QString Arial = QStringLiteral("Arial");
const QString TimesNewRoman = QStringLiteral("Times New Roman");
const QString CourierNew = QStringLiteral("Courier New");

constexpr int StatusBarHeight = 24;
constexpr int MemoMargin = 1;
constexpr int NoticeMargin = 6;
constexpr int DateButtonWidth = 24;
const QDate DesignBirthDate(1951, 11, 11);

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

QColor ColourOf(TColour colour)
{
    switch (colour) {
    case TColour::clRed:
        return QColor(0xFF, 0x00, 0x00);
    case TColour::clBlue:
        return QColor(0x00, 0x00, 0xFF);
    case TColour::clBlack:
        break;
    }
    return QColor(0x00, 0x00, 0x00);
}

// The colour a control draws its text in, by the palette roles its kind uses for it; a disabled
// control keeps the toolkit's grey.
void SetTextColour(QWidget *widget, const QColor &colour,
                   std::initializer_list<QPalette::ColorRole> roles)
{
    QPalette palette = widget->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (QPalette::ColorRole role : roles) {
            palette.setColor(group, role, colour);
        }
    }
    widget->setPalette(palette);
}

// Captions of group boxes and the lines of edits and memos.
void SetFontColour(QWidget *widget, const QColor &colour)
{
    SetTextColour(widget, colour, {QPalette::WindowText, QPalette::Text});
}

void SetButtonFontColour(QWidget *button, const QColor &colour)
{
    SetTextColour(button, colour, {QPalette::ButtonText});
}

QGroupBox *CaptionedBox(QWidget *parent, const char *name, QRect geometry, const QString &caption,
                        const QFont &font)
{
    auto *box = Place<QGroupBox>(parent, name, geometry, caption);
    box->setFont(font);
    SetFontColour(box, Maroon);
    return box;
}

QLineEdit *EditField(QWidget *parent, const char *name)
{
    auto *edit = Place<QLineEdit>(parent, name, QRect(16, 28, 305, 28));
    edit->setValidator(new TOneLineValidator(edit));
    edit->setFont(DesignFont(SansSerif, 16));
    SetFontColour(edit, Qt::black);
    return edit;
}

QPlainTextEdit *Memo(QWidget *parent, const char *name, QRect geometry, const QFont &font,
                     const std::string &lines)
{
    auto *memo = Place<QPlainTextEdit>(parent, name, geometry);
    memo->setFont(font);
    memo->setReadOnly(true);
    memo->setTabChangesFocus(false);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lines start at the edge as in a plain edit control: three lines of a statement fit.
    memo->document()->setDocumentMargin(MemoMargin);
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Base, Qt::white);
    memo->setPalette(palette);
    SetFontColour(memo, Qt::black);
    memo->setPlainText(QString::fromStdString(lines));
    return memo;
}

TGlyphButton *GlyphButton(QWidget *parent, const char *name, QRect geometry, const QString &caption,
                          const QFont &font)
{
    auto *button = Place<TGlyphButton>(parent, name, geometry, caption);
    button->setFont(font);
    return button;
}

QPixmap Glyph(const char *name)
{
    return QPixmap(QStringLiteral(":/window/") + QLatin1String(name));
}

// The window icon from raw pixels: decoding an image file would first load every image format
// plugin installed.
QIcon RawIcon()
{
    constexpr int side = 32;
    const QByteArray pixels =
        QResource(QStringLiteral(":/window/tirvane-32.rgba")).uncompressedData();
    if (pixels.size() != side * side * 4) {
        return {};
    }
    const QImage image(reinterpret_cast<const uchar *>(pixels.constData()), side, side,
                       QImage::Format_RGBA8888);
    return QIcon(QPixmap::fromImage(image));
}

bool IsEnter(const QKeyEvent &event)
{
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool IsTab(const QKeyEvent &event)
{
    return (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab) &&
           !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// A read-only memo that takes Tab keeps the focus: the key is its, and it does nothing with it.
bool TakesTab(const QWidget *focus)
{
    const auto *memo = qobject_cast<const QPlainTextEdit *>(focus);
    return memo && !memo->tabChangesFocus();
}

} // namespace

TForm1::TForm1(TDesktop &desktop, TClock &clock, const std::vector<std::string> &statements,
               TRecorder *recorder, QWidget *parent)
    : QWidget(parent), Desktop(desktop), Exam(*this, clock, statements, recorder)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tirvane"));
    setWindowIcon(RawIcon());
    setFont(DesignFont(SansSerif, 11));
    resize(WindowScale::DesignClientSize);

    // The first screen is the empty registration panel.
    PaPassword = new QFrame(this);
    PaPassword->setObjectName(QStringLiteral("PaPassword"));
    PaPassword->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto *panels = new QGridLayout(this);
    panels->setContentsMargins(0, 0, 0, 0);
    panels->addWidget(PaPassword, 0, 0);

    setWindowState(Qt::WindowMaximized);
    FormCreate();
}

void TForm1::BuildRegistrationPanel()
{
    const QFont font = DesignFont(SansSerif, 16);

    GroupBoxUser = CaptionedBox(PaPassword, "GroupBoxUser", QRect(303, 208, 338, 73),
                                QStringLiteral("Введите имя пользователя"), font);
    EditUser = EditField(GroupBoxUser, "EditUser");
    GroupBoxPasswrd = CaptionedBox(PaPassword, "GroupBoxPasswrd", QRect(303, 296, 338, 73),
                                   QStringLiteral("Введите пароль"), font);
    EditPassword = EditField(GroupBoxPasswrd, "EditPassword");
    EditPassword->setEchoMode(QLineEdit::Password);
    EditPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));

    gbSex = CaptionedBox(PaPassword, "gbSex", QRect(303, 120, 338, 73),
                         QStringLiteral("Укажите пол обследуемого"), font);
    cbSex = Place<QComboBox>(gbSex, "cbSex", QRect(26, 30, 137, 28));
    cbSex->setFont(font);
    SetFontColour(cbSex, Qt::black);
    cbSex->setEditable(true);
    // What is typed stays text: the list keeps its two items.
    cbSex->setInsertPolicy(QComboBox::NoInsert);
    cbSex->addItems({QStringLiteral("Мужской"), QStringLiteral("Женский")});
    for (int i = 0; i < cbSex->count(); ++i) {
        cbSex->setItemData(i, QSize(0, 20), Qt::SizeHintRole);
    }
    cbSex->setCurrentIndex(-1);
    cbSex->setEditText(QStringLiteral("Выбрать пол"));
    connect(cbSex, &QComboBox::activated, this, [this] { Exam.cbSexChange(); });
    connect(cbSex->lineEdit(), &QLineEdit::textEdited, this, [this] { Exam.cbSexChange(); });

    ceDateBurn =
        Place<TDateEdit>(gbSex, "ceDateBurn", QRect(179, 30, 137, 28), TDateEdit::SystemLocale());
    ceDateBurn->setFont(font);
    SetFontColour(ceDateBurn, Qt::black);
    ceDateBurn->SetButtonWidth(DateButtonWidth);
    ceDateBurn->SetButtonGlyph(Glyph("calendar.png"));
    ceDateBurn->SetDate(DesignBirthDate);

    BtnEnter = GlyphButton(PaPassword, "BtnEnter", QRect(272, 408, 145, 33),
                           QStringLiteral("Enter - Ввод"), font);
    BtnEnter->SetGlyph(Glyph("enter.png"));
    BtnEnter->SetSpacing(12);
    ConnectClick(BtnEnter, &TExamination::BtnEnterClick);
    BtnExit = GlyphButton(PaPassword, "BtnExit", QRect(528, 408, 145, 33),
                          QStringLiteral("Esc - Выход"), font);
    BtnExit->SetGlyph(Glyph("exit.png"));
    BtnExit->SetSpacing(8);
    ConnectClick(BtnExit, &TExamination::BtnExitClick);

    for (QWidget *hidden : std::initializer_list<QWidget *>{GroupBoxUser, GroupBoxPasswrd, gbSex,
                                                            BtnEnter, BtnExit}) {
        hidden->hide();
    }
}

void TForm1::BuildTestPanel()
{
    paTest = new QFrame(this);
    paTest->setObjectName(QStringLiteral("paTest"));
    paTest->setFrameStyle(QFrame::NoFrame);
    // Behind the registration panel; made after it, it follows its controls in the tab order.
    paTest->hide();
    static_cast<QGridLayout *>(layout())->addWidget(paTest, 0, 0);
    paTest->stackUnder(PaPassword);
    const QFont captionFont = DesignFont(Arial, 19);

    bbTest = GlyphButton(paTest, "bbTest", QRect(901, 398, 113, 30), QStringLiteral("F1 - Тест"),
                         DesignFont(TimesNewRoman, 24, true));
    ConnectClick(bbTest, &TExamination::bbTestClick);

    gbAnswer = CaptionedBox(paTest, "gbAnswer", QRect(272, 592, 473, 103),
                            QStringLiteral("Шкала ответов"), DesignFont(TimesNewRoman, 16));
    AnswerGroup = new QButtonGroup(this);
    AnswerGroup->setObjectName(QStringLiteral("AnswerGroup"));
    AnswerGroup->setExclusive(true);

    gbInstr = CaptionedBox(paTest, "gbInstr", QRect(8, 8, 1008, 385),
                           QStringLiteral(" Инструкция "), captionFont);
    mInstruction = Memo(gbInstr, "mInstruction", QRect(8, 24, 990, 351), DesignFont(CourierNew, 19),
                        Resource::InstructionText());
    mInstruction->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    InstructionLines = QString::fromStdString(Resource::InstructionText()).split(QLatin1Char('\n'));

    gbQuestions = CaptionedBox(paTest, "gbQuestions", QRect(28, 448, 968, 121),
                               QStringLiteral(" Панель утверждений "), captionFont);
    mQuestion = Memo(gbQuestions, "mQuestion", QRect(14, 24, 940, 81), DesignFont(CourierNew, 23),
                     Resource::SampleStatement());
    mQuestion->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    sbEnterTask = Place<QToolButton>(paTest, "sbEnterTask", QRect(785, 665, 160, 30));
    sbEnterTask->setText(QStringLiteral("Enter - Переход"));
    sbEnterTask->setFont(DesignFont(TimesNewRoman, 19, true));
    SetButtonFontColour(sbEnterTask, Maroon);
    sbEnterTask->setFocusPolicy(Qt::NoFocus);
    sbEnterTask->setEnabled(false);
    connect(sbEnterTask, &QToolButton::clicked, this, [this] { Exam.sbEnterTaskClick(); });

    StatusBar1 = new TStatusBar(QStringLiteral("StatusBar1"),
                                {{QStringLiteral("Номер утверждения"), 200},
                                 {QStringLiteral("Ответ"), 200},
                                 {QStringLiteral("Инструкция"), 50}},
                                paTest);
    StatusBar1->setFixedHeight(StatusBarHeight);
    auto *bottom = new QVBoxLayout(paTest);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addStretch();
    bottom->addWidget(StatusBar1);
    BuildNotice();
}

void TForm1::BuildNotice()
{
    gbNotice = CaptionedBox(paTest, "gbNotice", QRect(28, 432, 968, 244),
                            QStringLiteral(" Сообщение для оператора "), DesignFont(Arial, 19));
    // It covers what lies below it whole.
    gbNotice->setAutoFillBackground(true);
    mNotice = Memo(gbNotice, "mNotice", QRect(14, 28, 940, 170), DesignFont(SansSerif, 15), {});
    mNotice->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mNotice->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    mNotice->document()->setDocumentMargin(NoticeMargin);
    // Neither takes the focus, so no key can reach them: the subject's Enter, Space or Esc
    // leave the notice where it is. The text can still be selected and copied with the mouse.
    mNotice->setFocusPolicy(Qt::NoFocus);
    BtnHideNotice = Place<QPushButton>(gbNotice, "BtnHideNotice", QRect(754, 206, 200, 28),
                                       QStringLiteral("Скрыть сообщение"));
    BtnHideNotice->setFont(DesignFont(SansSerif, 15));
    BtnHideNotice->setFocusPolicy(Qt::NoFocus);
    BtnHideNotice->setAutoDefault(false);
    connect(BtnHideNotice, &QPushButton::clicked, this, &TForm1::HideNotice);
    gbNotice->hide();
}

void TForm1::ConnectClick(TGlyphButton *button, void (TExamination::*handler)())
{
    // A click counts once the button holds the focus: a field that keeps the focus, as the date
    // field does with a wrong date, stops it.
    connect(button, &QPushButton::clicked, this, [this, button, handler] {
        if (focusWidget() == button) {
            (Exam.*handler)();
        }
    });
}

void TForm1::FormCreate()
{
    Desktop.PlaySound(QString::fromLatin1(SoundStart));
    Desktop.ActivateKeyboardLayout(QString::fromLatin1(LayoutUsEnglish));
    Exam.Model().SubjectEntryMode = false;
    PaPassword->raise();
    Desktop.AddMenuEntries(*this, {{cmAboutItem, QStringLiteral("О программе"), [] { return true; },
                                    [this] { WMSysCommand(cmAboutItem); }},
                                   {cmResumeItem, QStringLiteral("Продолжить обследование…"),
                                    [this] { return Results && Exam.Model().Stage == stStart; },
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
    BuildRegistrationPanel();
    BuildTestPanel();
    // Larger sizes for the task switcher.
    QIcon icon = windowIcon();
    icon.addFile(QStringLiteral(":/window/tirvane-256.png"));
    setWindowIcon(icon);
    About();
}

TAboutBox &TForm1::About()
{
    if (!AboutBox) {
        AboutBox = new TAboutBox(*this);
    }
    return *AboutBox;
}

void TForm1::AllowResuming(TResumable &results)
{
    Results = &results;
}

void TForm1::WMSysCommand(unsigned command)
{
    if (command == cmAboutItem) {
        About().show();
        AboutBox->raise();
        AboutBox->activateWindow();
    }
    // Once the menu and its message are done with, not inside them: the list is a modal dialog.
    if (command == cmResumeItem) {
        QMetaObject::invokeMethod(this, &TForm1::ChooseRecordToResume, Qt::QueuedConnection);
    }
}

void TForm1::ChooseRecordToResume()
{
    // The system menu keeps its entries on Windows: the command may come later than it should.
    if (!Results || Exam.Model().Stage != stStart) {
        return;
    }
    TResumeDialog dialog(Results->ResultsFolder(), Results->UnfinishedRecords(), this);
    const bool picked = dialog.exec() == QDialog::Accepted;
    // However it is left, the keyboard goes back to this window.
    activateWindow();
    if (!picked) {
        return;
    }
    TExamModel restored;
    std::string error;
    if (Results->Continue(dialog.Path(), restored, error)) {
        Exam.Resume(restored);
        return;
    }
    // The operator's, at the start screen: no subject is at work yet.
    QMessageBox::critical(this, windowTitle(), QString::fromStdString(error));
    activateWindow();
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != windowHandle() || event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    // Seen here, at the window, before any control: once per key press.
    const auto &key = static_cast<const QKeyEvent &>(*event);
    if (ButtonDialogKey(key)) {
        return true;
    }
    if (IsTab(key) && !TakesTab(focusWidget())) {
        return false;
    }
    FormKeyDown(key);
    // Not taken by the toolkit, the key goes on to the focused control; Tab to a read-only memo,
    // which has no use for it, ends here so the focus stays.
    return IsTab(key);
}

bool TForm1::ButtonDialogKey(const QKeyEvent &event)
{
    auto *button = qobject_cast<QPushButton *>(focusWidget());
    if (!button) {
        return false;
    }
    if (IsEnter(event)) {
        button->click();
        return true;
    }
    switch (event.key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        focusNextPrevChild(false);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
        focusNextPrevChild(true);
        return true;
    default:
        return false;
    }
}

void TForm1::FormKeyDown(const QKeyEvent &event)
{
    Complete();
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
    // Installing twice is harmless; a new native window brings a new handle to watch.
    windowHandle()->installEventFilter(this);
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
    switch (control) {
    case TControl::gbSex:
        return gbSex;
    case TControl::GroupBoxUser:
        return GroupBoxUser;
    case TControl::GroupBoxPasswrd:
        return GroupBoxPasswrd;
    case TControl::BtnEnter:
        return BtnEnter;
    case TControl::BtnExit:
        return BtnExit;
    case TControl::PaPassword:
        return PaPassword;
    case TControl::bbTest:
        return bbTest;
    case TControl::gbQuestions:
        return gbQuestions;
    case TControl::gbAnswer:
        return gbAnswer;
    case TControl::sbEnterTask:
        return sbEnterTask;
    case TControl::StatusBar1:
        return StatusBar1;
    }
    return nullptr;
}

QLineEdit *TForm1::Edit(TEditField field) const
{
    return field == TEditField::EditUser ? EditUser : EditPassword;
}

QGroupBox *TForm1::FieldGroup(TEditField field) const
{
    return field == TEditField::EditUser ? GroupBoxUser : GroupBoxPasswrd;
}

QToolButton *TForm1::AnswerButton(int index) const
{
    return AnswerButtons.at(static_cast<std::size_t>(index));
}

void TForm1::SetVisible(TControl control, bool visible)
{
    Complete();
    QWidget *widget = Control(control);
    const QWidget *focus = focusWidget();
    const bool holdsFocus = focus && (focus == widget || widget->isAncestorOf(focus));
    widget->setVisible(visible);
    if (!visible && holdsFocus) {
        setFocus(Qt::OtherFocusReason);
    }
    if (control == TControl::PaPassword) {
        paTest->setVisible(!visible);
    }
    // Registration completes by hiding PaPassword, the closing screen by hiding gbQuestions:
    // the subject's time at the station, when nothing else may take the keyboard.
    if (control == TControl::PaPassword && !visible) {
        Desktop.HoldKeyboard(*this);
    } else if (control == TControl::gbQuestions && !visible) {
        Desktop.ReleaseKeyboard(*this);
    }
}

void TForm1::SetGroupCaption(TEditField field, const std::string &caption)
{
    FieldGroup(field)->setTitle(QString::fromStdString(caption));
}

std::string TForm1::EditText(TEditField field) const
{
    return Edit(field)->text().toStdString();
}

void TForm1::ClearEdit(TEditField field)
{
    Edit(field)->clear();
}

void TForm1::ClearPasswordChar()
{
    EditPassword->setEchoMode(QLineEdit::Normal);
}

void TForm1::FocusEdit(TEditField field)
{
    QLineEdit *edit = Edit(field);
    if (edit->isVisibleTo(this) && edit->isEnabledTo(this)) {
        edit->setFocus(Qt::OtherFocusReason);
    }
}

int TForm1::SexItemIndex() const
{
    // The item the box shows, whether picked from the list or typed in full.
    return cbSex->findText(cbSex->currentText());
}

std::optional<TDate> TForm1::BirthDate() const
{
    const QDate date = ceDateBurn->Date();
    if (!ceDateBurn->IsEntered() || !date.isValid()) {
        return std::nullopt;
    }
    return TDate{date.year(), date.month(), date.day()};
}

void TForm1::SetQuestionText(const std::string &text)
{
    mQuestion->setPlainText(QString::fromStdString(text));
}

void TForm1::ClearInstruction()
{
    InstructionLines.clear();
    mInstruction->clear();
}

void TForm1::SetInstructionFont(int sizePt, bool bold, TColour colour)
{
    QFont font = mInstruction->font();
    font.setPixelSize(PixelsFromPoints(sizePt));
    font.setBold(bold);
    mInstruction->setFont(font);
    SetFontColour(mInstruction, ColourOf(colour));
}

void TForm1::SetInstructionAlignment(TAlignment alignment)
{
    QTextOption option = mInstruction->document()->defaultTextOption();
    option.setAlignment(alignment == TAlignment::taCenter ? Qt::AlignHCenter : Qt::AlignLeft);
    mInstruction->document()->setDefaultTextOption(option);
}

void TForm1::AppendInstructionLine(const std::string &line)
{
    // Appending to the memo itself would fold leading empty lines into one.
    InstructionLines.append(QString::fromStdString(line));
    mInstruction->setPlainText(InstructionLines.join(QLatin1Char('\n')));
}

void TForm1::SetStatusText(int panel, const std::string &text)
{
    StatusBar1->SetPanelText(panel, QString::fromStdString(text));
}

void TForm1::SetEnterTaskEnabled(bool enabled)
{
    sbEnterTask->setEnabled(enabled);
}

bool TForm1::EnterTaskEnabled() const
{
    return sbEnterTask->isEnabled();
}

void TForm1::CreateAnswerButton(int index, const TAnswerButtonDesign &design)
{
    Complete();
    auto *button = new QToolButton(gbAnswer);
    button->setObjectName(QStringLiteral("AnswerButtons") + QString::number(index));
    button->setFont(DesignFont(QString::fromStdString(design.FontName),
                               PixelsFromPoints(design.FontSizePt), design.Bold));
    SetButtonFontColour(button, ColourOf(design.FontColour));
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(design.Left, design.Top, design.Width, design.Height);
    button->setCursor(Qt::PointingHandCursor);
    button->setText(QString::fromStdString(design.Caption));
    AnswerGroup->addButton(button, index);
    button->show();
    AnswerButtons.at(static_cast<std::size_t>(index)) = button;
    connect(button, &QToolButton::clicked, this, [this, index] {
        if (AnswerClickAttached.at(static_cast<std::size_t>(index))) {
            Exam.sbAnswerSelectClick();
        }
    });
}

void TForm1::SetAnswerDown(int index, bool down)
{
    QToolButton *button = AnswerButton(index);
    if (down) {
        button->setChecked(true);
    } else if (AllowAllUp && button->isChecked()) {
        // An exclusive group keeps one button pressed; it lets go only while not exclusive.
        AnswerGroup->setExclusive(false);
        button->setChecked(false);
        AnswerGroup->setExclusive(true);
    }
}

bool TForm1::AnswerDown(int index) const
{
    return AnswerButton(index)->isChecked();
}

void TForm1::SetAllowAllUp(int /*index*/, bool allow)
{
    AllowAllUp = allow;
}

void TForm1::SetAnswerFontColour(int index, TColour colour)
{
    SetButtonFontColour(AnswerButton(index), ColourOf(colour));
}

void TForm1::AttachAnswerClick(int index)
{
    AnswerClickAttached.at(static_cast<std::size_t>(index)) = true;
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

void TForm1::CloseWindow()
{
    close();
}

bool TForm1::AskToClose(const std::string &message)
{
    QMessageBox box(QMessageBox::Warning, windowTitle(),
                    QString::fromStdString(message) + QStringLiteral("\n\nЗакрыть программу?"),
                    QMessageBox::NoButton, this);
    QPushButton *keep = box.addButton(QStringLiteral("Не закрывать"), QMessageBox::RejectRole);
    QPushButton *close = box.addButton(QStringLiteral("Закрыть"), QMessageBox::AcceptRole);
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    activateWindow();
    return box.clickedButton() == close;
}

void TForm1::ShowNotice(const std::string &message)
{
    Complete();
    mNotice->setPlainText(QString::fromStdString(message));
    gbNotice->show();
    gbNotice->raise();
}

void TForm1::HideNotice()
{
    gbNotice->hide();
}

void TForm1::RunWhenShown(std::function<void()> task)
{
    QCoreApplication::postEvent(this, new TShownTask(std::move(task)), ShownTaskPriority);
}
