#pragma once

#include "Examination.h"
#include "Screen.h"
#include "TestLayout.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QGridLayout;
class QKeyEvent;
class QLabel;
class TAboutBox;
class TBackground;
class TDesktop;
class TKeyFilter;
class TPresentationClock;
class TReadAloud;
class TSpeaker;
class TRegistrationPanel;
class TResumable;
class TResumeFlow;
class TTestPanel;

// The window the subject works in. The registration panel PaPassword lies in front of the test
// panel paTest until registration is complete; the covered panel takes no focus and no keys.
// What the first screen does not show, the controls of both panels and the About box, is built
// once that screen has been painted, or earlier where it is needed first.
// Every key pressed in the window reaches the examination's FormKeyDown once, before the focused
// control, except the toolkit's dialog keys (see TKeyFilter).
class TForm1 : public QWidget, public TScreen
{
    Q_OBJECT

public:
    // The system-menu commands of the About entry and of the one that resumes an examination.
    static constexpr unsigned cmAboutItem = 1025;
    static constexpr unsigned ResumeCommand = 1026;

    // Builds the first screen's controls and then runs FormCreate. recorder may be null;
    // presentation, when given, tells when a statement has reached the screen.
    TForm1(TDesktop &desktop, TClock &clock, const std::vector<std::string> &statements,
           TRecorder *recorder = nullptr, TPresentationClock *presentation = nullptr,
           QWidget *parent = nullptr);
    ~TForm1() override;

    // How large the test screen draws the statement, the instruction and the answers; chosen
    // before the window is shown.
    void SetPrintSize(TPrintSize size);
    // The About box, made now if the first screen has not yet been painted.
    TAboutBox &About();
    // From the start screen the operator may go on with an unfinished record of results' folder,
    // written on by results from then on.
    void AllowResuming(TResumable &results);
    // A line for the operator at the foot of the start screen, gone once registration begins.
    void ShowStartStatus(const QString &text);
    // Runs work on a thread of its own and shows what it says on the start screen's line.
    void ShowStartStatusOf(std::function<QString()> work);
    TExamination &Examination() { return Exam; }
    // The instruction, the sample and each statement read aloud by speaker as they are shown;
    // without one (whyNone says why), silently, and the operator is told.
    void ReadAloud(std::unique_ptr<TSpeaker> speaker, const QString &whyNone);
    // A command chosen from the window's system menu.
    void WMSysCommand(unsigned command);

    void ShowSubjectEntry() override;
    void ShowSubjectFields() override;
    void AttendTo(TSubjectField field) override;
    std::string FieldText(TSubjectField field) const override;
    int SexIndex() const override;
    std::optional<TDate> BirthDate() const override;
    void ShowInstruction() override;
    void ShowStatement(const TStatementOnScreen &statement) override;
    void PressAnswer(TAnswer answer) override;
    std::optional<TAnswer> PressedAnswer() const override;
    void ShowAnswerChosen(TAnswer answer) override;
    void ShowClosing(const std::vector<std::string> &lines) override;
    void ParkPointer() override;
    void PlaySound(const std::string &name) override;
    void LockStation() override;
    void CloseWindow() override;
    bool AskToClose(const std::string &message) override;
    void ShowMessage(const std::string &message) override;
    void ShowNotice(const std::string &message) override;
    void HideNotice() override;
    bool NoticeInView() const override;
    void RunWhenShown(std::function<void()> task) override;
    void
    WhenPresented(std::function<void(std::chrono::steady_clock::time_point)> presented) override;

protected:
    bool event(QEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void customEvent(QEvent *event) override;

private:
    // Builds what the first screen leaves out; does nothing the second time.
    void Complete();
    void FormCreate();
    // False when the window stays open.
    bool FormClose();
    void FormKeyDown(const QKeyEvent &event);
    // The sex choice is in view: the start screen's line is past.
    void ShowSexChoice();

    TDesktop &Desktop;
    TPresentationClock *Presentation;
    TExamination Exam;
    TAboutBox *AboutBox = nullptr;
    std::unique_ptr<TResumeFlow> Resuming;
    TKeyFilter *Keys;
    QGridLayout *Panels;
    TRegistrationPanel *PaPassword;
    TPrintSize PrintSize = TPrintSize::Regular;
    TTestPanel *paTest = nullptr;
    QLabel *StartStatus = nullptr;
    std::unique_ptr<TBackground> StartWork;
    bool RestScheduled = false;
    // Reports waiting for the next frame to be handed to the window system.
    std::vector<std::function<void(std::chrono::steady_clock::time_point)>> AwaitingFlush;
    std::unique_ptr<TReadAloud> Voice;
};
