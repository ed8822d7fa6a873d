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
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

using namespace WidgetFactory;

namespace {

constexpr int StatusBarHeight = 24;

} // namespace

TTestPanel::TTestPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("paTest"));
    setFrameStyle(QFrame::NoFrame);
    hide();
    const QFont captionFont = DesignFont(Arial, 19);

    bbTest = GlyphButton(this, "bbTest", QRect(901, 398, 113, 30), QStringLiteral("F1 - Тест"),
                         DesignFont(TimesNewRoman, 24, true));
    OnFocusedClick(bbTest, this, [this] { emit TestClicked(); });

    gbAnswer = CaptionedBox(this, "gbAnswer", QRect(272, 592, 473, 103),
                            QStringLiteral("Шкала ответов"), DesignFont(TimesNewRoman, 16));
    AnswerButtons = new TAnswerButtons(*gbAnswer);

    gbInstr = CaptionedBox(this, "gbInstr", QRect(8, 8, 1008, 385), QStringLiteral(" Инструкция "),
                           captionFont);
    mInstruction = Memo(gbInstr, "mInstruction", QRect(8, 24, 990, 351), DesignFont(CourierNew, 19),
                        Resource::InstructionText());
    mInstruction->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    InstructionLines = QString::fromStdString(Resource::InstructionText()).split(QLatin1Char('\n'));

    gbQuestions = CaptionedBox(this, "gbQuestions", QRect(28, 448, 968, 121),
                               QStringLiteral(" Панель утверждений "), captionFont);
    mQuestion = Memo(gbQuestions, "mQuestion", QRect(14, 24, 940, 81), DesignFont(CourierNew, 23),
                     Resource::SampleStatement());
    mQuestion->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    sbEnterTask = Place<QToolButton>(this, "sbEnterTask", QRect(785, 665, 160, 30));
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

void TTestPanel::ShowInstruction(const std::string &text)
{
    InstructionLines = QString::fromStdString(text).split(QLatin1Char('\n'));
    mInstruction->setPlainText(InstructionLines.join(QLatin1Char('\n')));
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
