#pragma once

#include "Screen.h"
#include "TestLayout.h"

#include <QFrame>
#include <string>
#include <vector>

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

    TAnswerButtons &Answers() const { return *AnswerButtons; }
    TOperatorNotice &Notice() const { return *NoticeBox; }

    // The stages the test panel shows; see TScreen.
    void ShowInstruction();
    void ShowStatement(const TStatementOnScreen &statement);
    void ShowAnswerChosen(TAnswer answer);
    void ShowClosing(const std::vector<std::string> &lines);
    // The instruction text in place of the built-in one.
    void SetInstructionText(const std::string &text);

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
    TOperatorNotice *NoticeBox;
};
