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
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

using namespace WidgetFactory;

namespace {

constexpr int StatusBarHeight = 24;
const QString InstructionCaption = QStringLiteral(" Инструкция ");
const QString ScrolledInstructionCaption =
    QStringLiteral(" Инструкция: текст продолжается ниже, прокрутите его колёсиком мыши ");

} // namespace

TTestPanel::TTestPanel(QWidget *parent, TPrintSize printSize) : QFrame(parent)
{
    const TTestLayout &layout = TestLayout(printSize);
    setObjectName(QStringLiteral("paTest"));
    setFrameStyle(QFrame::NoFrame);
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
    InstructionLines = QString::fromStdString(Resource::InstructionText()).split(QLatin1Char('\n'));
    if (printSize == TPrintSize::Large) {
        // Large print may not fit: the scroll bar comes only with the need, and the caption says
        // how to read on.
        mInstruction->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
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
    sbEnterTask->setFocusPolicy(Qt::NoFocus);
    sbEnterTask->setEnabled(false);
    connect(sbEnterTask, &QToolButton::clicked, this, &TTestPanel::EnterTaskClicked);

    StatusBar1 = new TStatusBar(QStringLiteral("StatusBar1"),
                                {{QStringLiteral("Номер утверждения"), 200},
                                 {QStringLiteral("Ответ"), 200},
                                 {QStringLiteral("Инструкция"), 50}},
                                this);
    StatusBar1->setFixedHeight(StatusBarHeight);
    auto *bottom = new QVBoxLayout(this);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addStretch();
    bottom->addWidget(StatusBar1);
    gbNotice = new TOperatorNotice(this);
}

QWidget *TTestPanel::Control(TControl control) const
{
    switch (control) {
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
    default:
        return nullptr;
    }
}

void TTestPanel::SetQuestionText(const QString &text)
{
    mQuestion->setPlainText(text);
}

void TTestPanel::ClearInstruction()
{
    InstructionLines.clear();
    mInstruction->clear();
}

void TTestPanel::SetInstructionFont(int sizePt, bool bold, TColour colour)
{
    QFont font = mInstruction->font();
    font.setPixelSize(PixelsFromPoints(sizePt));
    font.setBold(bold);
    mInstruction->setFont(font);
    SetFontColour(mInstruction, ColourOf(colour));
}

void TTestPanel::SetInstructionAlignment(TAlignment alignment)
{
    QTextOption option = mInstruction->document()->defaultTextOption();
    option.setAlignment(alignment == TAlignment::taCenter ? Qt::AlignHCenter : Qt::AlignLeft);
    mInstruction->document()->setDefaultTextOption(option);
}

void TTestPanel::AppendInstructionLine(const QString &line)
{
    // Appending to the memo itself would fold leading empty lines into one.
    InstructionLines.append(line);
    mInstruction->setPlainText(InstructionLines.join(QLatin1Char('\n')));
}

void TTestPanel::SetStatusText(int panel, const QString &text)
{
    StatusBar1->SetPanelText(panel, text);
}

void TTestPanel::SetEnterTaskEnabled(bool enabled)
{
    sbEnterTask->setEnabled(enabled);
}

bool TTestPanel::EnterTaskEnabled() const
{
    return sbEnterTask->isEnabled();
}
