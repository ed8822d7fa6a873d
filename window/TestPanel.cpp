/*
 * Builds the test screen once, then changes its texts and states as the examination goes from the
 * instruction through the statements to the closing lines. Places and text heights that depend on
 * the print size come from TestLayout. ShowInstruction calls Create on the answer buttons, ahead
 * of the later stages that release and mark them. ShowStatement and ShowAnswerChosen then
 * alternate, the first locking sbEnterTask and the second unlocking it. ShowClosing reuses the
 * instruction memo for its text and hides the statement, the answers and the status bar, which no
 * method here shows again.
 */
#include "TestPanel.h"

#include "AnswerButtons.h"
#include "DesignFont.h"
#include "GlyphButton.h"
#include "OperatorNotice.h"
#include "Placing.h"
#include "Resource.h"
#include "StatusBar.h"
#include "WidgetFactory.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <initializer_list>

using namespace WidgetFactory;

namespace {

constexpr int StatusBarHeight = 24;
const QString InstructionCaption = QStringLiteral(" Инструкция ");
const QString ScrolledInstructionCaption =
    QStringLiteral(" Инструкция: текст продолжается ниже, прокрутите его колёсиком мыши ");

// What the status bar's panels hold until the test starts, and their widths.
const QList<TStatusPanel> StatusDesign = {{QStringLiteral("Номер утверждения"), 200},
                                          {QStringLiteral("Ответ"), 200},
                                          {QStringLiteral("Инструкция"), 50}};
// Positions in StatusDesign; a panel moved there must be moved here too.
constexpr int NumberPanel = 0;
constexpr int AnswerPanel = 1;
constexpr int HelpPanel = 2;
const QString AnswerAwaited = QStringLiteral("Ответ:");
const QString AnswerNo = QStringLiteral("Ответ: Нет");
const QString AnswerYes = QStringLiteral("Ответ: Да");
const QString HowToAnswer =
    QStringLiteral("Для выбора ответа используйте клавиши [0] или [1], либо кнопки [Да] или [Нет]");
const QString HowToAdvance =
    QStringLiteral("Для перехода к следующему заданию используйте кнопку или клавишу [Enter]");

// The closing lines: large, bold and blue, centred below blank lines.
constexpr int ClosingBlankLines = 3;
constexpr int ClosingFontSizePt = 24;

} // namespace

TTestPanel::TTestPanel(QWidget *parent, TPrintSize printSize) : QFrame(parent)
{
    // A static object of TestLayout, so a reference to it stays valid after the constructor ends.
    const TTestLayout &layout = TestLayout(printSize);
    setObjectName(QStringLiteral("paTest"));
    setFrameStyle(QFrame::NoFrame);
    // An explicit hide keeps the parent's show from bringing this panel into view with its other
    // children.
    hide();
    const QFont captionFont = DesignFont(Arial, 19);

    bbTest = GlyphButton(this, "bbTest", layout.TestButton, QStringLiteral("F1 - Тест"),
                         DesignFont(TimesNewRoman, 24, true));
    OnFocusedClick(bbTest, this, [this] { emit TestClicked(); });

    gbAnswer = CaptionedBox(this, "gbAnswer", layout.Answer, QStringLiteral("Шкала ответов"),
                            DesignFont(TimesNewRoman, 16));
    AnswerButtons = new TAnswerButtons(*gbAnswer, layout);

    gbInstr = CaptionedBox(this, "gbInstr", layout.Instruction, InstructionCaption, captionFont);
    mInstruction =
        Memo(gbInstr, "mInstruction", layout.InstructionMemo,
             DesignFont(CourierNew, layout.InstructionFontPx), Resource::InstructionText());
    if (printSize == TPrintSize::Large) {
        // Large print may not fit: the scroll bar comes only with the need, and the caption says
        // how to read on.
        mInstruction->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // A maximum of 0 means the whole text fits and the plain caption returns; anything above
        // it asks the reader to scroll. The range is worked out anew for a new text or font, so
        // the caption follows SetInstructionText and ShowClosing as well. With gbInstr as context,
        // the connection ends with the box it writes to.
        connect(mInstruction->verticalScrollBar(), &QScrollBar::rangeChanged, gbInstr,
                [this](int /*minimum*/, int maximum) {
                    gbInstr->setTitle(maximum > 0 ? ScrolledInstructionCaption
                                                  : InstructionCaption);
                });
    } else {
        mInstruction->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }

    gbQuestions = CaptionedBox(this, "gbQuestions", layout.Statement,
                               QStringLiteral(" Панель утверждений "), captionFont);
    mQuestion = Memo(gbQuestions, "mQuestion", layout.StatementMemo,
                     DesignFont(CourierNew, layout.StatementFontPx), Resource::SampleStatement());
    mQuestion->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    sbEnterTask = Place<QToolButton>(this, "sbEnterTask", layout.EnterTask);
    sbEnterTask->setText(QStringLiteral("Enter - Переход"));
    sbEnterTask->setFont(DesignFont(TimesNewRoman, 19, true));
    SetButtonFontColour(sbEnterTask, Maroon);
    // A click leaves the focus where it is, and Tab passes the button by.
    sbEnterTask->setFocusPolicy(Qt::NoFocus);
    sbEnterTask->setEnabled(false);
    connect(sbEnterTask, &QToolButton::clicked, this, &TTestPanel::EnterTaskClicked);

    StatusBar1 = new TStatusBar(QStringLiteral("StatusBar1"), StatusDesign, this);
    StatusBar1->setFixedHeight(StatusBarHeight);
    // Only the status bar is laid out: the stretch pushes it to the foot at whatever height the
    // panel gets, while the other controls keep their fixed places.
    auto *bottom = new QVBoxLayout(this);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addStretch();
    bottom->addWidget(StatusBar1);
    NoticeBox = new TOperatorNotice(this);
}

// Returns to the state before the first statement: sample statement, opening status texts and
// bbTest in view again after ShowStatement hid it. The instruction memo is left alone, so a text
// given to SetInstructionText stays.
void TTestPanel::ShowInstruction()
{
    AnswerButtons->Create();
    AnswerButtons->Release();
    sbEnterTask->setEnabled(false);
    mQuestion->setPlainText(QString::fromStdString(Resource::SampleStatement()));
    for (int panel = 0; panel < StatusDesign.size(); ++panel) {
        StatusBar1->SetPanelText(panel, StatusDesign.at(panel).Text);
    }
    bbTest->show();
}

// Undoes the previous answer along with the change of text, so a new statement starts with no
// answer and no way on by the button. Number 5 of 100 reads "5-е утверждение из 100".
void TTestPanel::ShowStatement(const TStatementOnScreen &statement)
{
    AnswerButtons->Release();
    sbEnterTask->setEnabled(false);
    Hide(bbTest);
    StatusBar1->SetPanelText(AnswerPanel, AnswerAwaited);
    StatusBar1->SetPanelText(HelpPanel, HowToAnswer);
    StatusBar1->SetPanelText(
        NumberPanel,
        QStringLiteral("%1-е утверждение из %2").arg(statement.Number).arg(statement.Count));
    mQuestion->setPlainText(QString::fromStdString(statement.Text));
}

void TTestPanel::SetInstructionText(const std::string &text)
{
    mInstruction->setPlainText(QString::fromStdString(text));
}

// The one place that enables sbEnterTask, so a click on it can report only once an answer is
// shown. A repeated call replaces the status text with the latest answer; whatever is not
// TAnswer::No reads as yes.
void TTestPanel::ShowAnswerChosen(TAnswer answer)
{
    AnswerButtons->Mark(answer);
    StatusBar1->SetPanelText(AnswerPanel, answer == TAnswer::No ? AnswerNo : AnswerYes);
    sbEnterTask->setEnabled(true);
    StatusBar1->SetPanelText(HelpPanel, HowToAdvance);
}

void TTestPanel::ShowClosing(const std::vector<std::string> &lines)
{
    for (QWidget *control :
         std::initializer_list<QWidget *>{gbQuestions, gbAnswer, sbEnterTask, StatusBar1}) {
        Hide(control);
    }
    // Starts from the memo's own font, so the family stays and only size and weight change.
    QFont font = mInstruction->font();
    font.setPixelSize(PixelsFromPoints(ClosingFontSizePt));
    font.setBold(true);
    mInstruction->setFont(font);
    SetFontColour(mInstruction, Blue);
    // QPlainTextEdit has no alignment setting of its own, so the document's default option is
    // changed. Copying it first keeps its other settings, and the text set below takes on the
    // centring.
    QTextOption option = mInstruction->document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    mInstruction->document()->setDefaultTextOption(option);
    // Joined by hand: appending to the memo would fold leading empty lines into one.
    QStringList text;
    for (int i = 0; i < ClosingBlankLines; ++i) {
        text.append(QString());
    }
    for (const std::string &line : lines) {
        text.append(QString::fromStdString(line));
    }
    // Three empty entries followed by lines A and B join to "\n\n\nA\nB", which puts A on the
    // fourth line.
    mInstruction->setPlainText(text.join(QLatin1Char('\n')));
}
