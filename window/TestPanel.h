#pragma once

#include "Screen.h"
#include "TestLayout.h"

#include <QFrame>
#include <QStringList>

class QGroupBox;
class QPlainTextEdit;
class QToolButton;
class TAnswerButtons;
class TGlyphButton;
class TOperatorNotice;
class TStatusBar;

// The test panel paTest: the instruction with its F1 button, the statement, the answer scale
// with "Enter - Переход", the status bar and the operator's notice. Made hidden.
class TTestPanel : public QFrame
{
    Q_OBJECT

public:
    TTestPanel(QWidget *parent, TPrintSize printSize);

    // One of the panel's controls, or null for one it does not hold.
    QWidget *Control(TControl control) const;
    TAnswerButtons &Answers() const { return *AnswerButtons; }
    TOperatorNotice &Notice() const { return *gbNotice; }

    void SetQuestionText(const QString &text);
    void ClearInstruction();
    void SetInstructionFont(int sizePt, bool bold, TColour colour);
    void SetInstructionAlignment(TAlignment alignment);
    void AppendInstructionLine(const QString &line);
    void SetStatusText(int panel, const QString &text);
    void SetEnterTaskEnabled(bool enabled);
    bool EnterTaskEnabled() const;

signals:
    // A click of bbTest that counts (see WidgetFactory::OnFocusedClick).
    void TestClicked();
    void EnterTaskClicked();

private:
    TGlyphButton *bbTest;
    QGroupBox *gbAnswer;
    TAnswerButtons *AnswerButtons;
    QGroupBox *gbInstr;
    QPlainTextEdit *mInstruction;
    QGroupBox *gbQuestions;
    QPlainTextEdit *mQuestion;
    QToolButton *sbEnterTask;
    TStatusBar *StatusBar1;
    TOperatorNotice *gbNotice;
    // The memo's lines as the examination wrote them; a line may be empty.
    QStringList InstructionLines;
};
