#pragma once

#include "Clock.h"
#include "Screen.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The window as the examination sees it: what each stage leaves on screen, with the behaviour of
// the real window that the examination relies on (the focus rule, the exclusive answer buttons).
// Every stage and service is logged in order, so tests can check sequences; the station lock,
// which the window puts on the desktop, is counted apart.
class FakeScreen : public TScreen
{
public:
    void ShowSubjectEntry() override;
    void ShowSubjectFields() override;
    void AttendTo(TSubjectField field) override;
    std::string FieldText(TSubjectField field) const override;
    int SexIndex() const override { return Sex; }
    std::optional<TDate> BirthDate() const override { return Birth; }
    void ShowInstruction() override;
    void ShowStatement(const TStatementOnScreen &statement) override;
    void PressAnswer(TAnswer answer) override;
    std::optional<TAnswer> PressedAnswer() const override { return Pressed; }
    void ShowAnswerChosen(TAnswer answer) override;
    void ShowClosing(const std::vector<std::string> &lines) override;
    void ParkPointer() override;
    void PlaySound(const std::string &name) override;
    void LockStation() override;
    void CloseWindow() override;
    // Notes the message in Errors and answers CloseAnyway.
    bool AskToClose(const std::string &message) override;
    // Notes the message in Messages.
    void ShowMessage(const std::string &message) override;
    void ShowNotice(const std::string &message) override;
    void HideNotice() override;
    bool NoticeInView() const override { return NoticeShown; }
    // Runs the task at once, unless HoldShown keeps it for RunShown.
    void RunWhenShown(std::function<void()> task) override;
    void RunShown();
    // Keeps the report for Present: no display tells by itself.
    void
    WhenPresented(std::function<void(std::chrono::steady_clock::time_point)> presented) override;
    // The display tells the reports asked for so far that the screen was shown at `at`.
    void Present(std::chrono::steady_clock::time_point at);

    // What the user does.
    void Type(TSubjectField field, const std::string &text);
    // A mouse click on the answer button of the digit: it is pressed first, then the examination
    // is told.
    void ClickAnswer(int digit);

    // The stage in view.
    enum class TView
    {
        Registration,
        Instruction,
        Statement,
        Closing,
    };
    TView View = TView::Registration;
    // On the registration: the sex choice, the fields switched to the subject's, the fields.
    bool SexChoice = false;
    bool SubjectEntry = false;
    bool Fields = false;
    std::map<TSubjectField, std::string> Text;
    std::optional<TSubjectField> Focus; // empty: the window itself
    int Sex = -1;
    std::optional<TDate> Birth = TDate{1951, 11, 11};
    // The statement in the test, its answer pressed and chosen, and the advance.
    std::optional<TStatementOnScreen> Statement;
    bool AnswerButtons = false;
    std::optional<TAnswer> Pressed;
    std::optional<TAnswer> Chosen;
    bool AdvanceOffered = false;
    std::vector<std::string> ClosingLines;
    std::function<void()> AnswerClick;

    bool HoldShown = false;
    std::vector<std::function<void()>> HeldTasks;
    std::vector<std::function<void(std::chrono::steady_clock::time_point)>> PresentationReports;

    std::vector<std::string> Log;
    // How often LockStation was asked for.
    int Locks = 0;
    std::vector<std::string> Errors;
    bool CloseAnyway = true;
    std::vector<std::string> Notices;
    std::vector<std::string> Messages;
    bool NoticeShown = false;
    bool Closed = false;
};

// A clock the test sets by hand; each reading is logged into the screen's log as "clock".
class FakeClock : public TClock
{
public:
    explicit FakeClock(std::vector<std::string> *log = nullptr) : Log(log) {}

    TClockReading Read() override;
    // Moves both the monotonic and the wall clock on.
    void Advance(std::chrono::microseconds step);
    // Sets the wall clock's time of day (the monotonic clock is unaffected).
    void SetTimeOfDay(int hour, int minute, int second, int millisecond);

    std::chrono::steady_clock::time_point Steady{std::chrono::hours(1)};
    TLocalDateTime Wall{{2026, 12, 22}, {10, 0, 0, 0}, 180};
    // Microseconds within the current wall millisecond.
    int WallMicro = 0;

private:
    std::vector<std::string> *Log;
};
