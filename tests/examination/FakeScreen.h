#pragma once

#include "Clock.h"
#include "Screen.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The window as the examination sees it, with the behaviour of real controls that the
// examination relies on: hidden containers, the focus rule and the exclusive answer group.
// Every operation is logged in order, so tests can check sequences; the station lock, which
// the window puts on the desktop, has its own log.
class FakeScreen : public TScreen
{
public:
    FakeScreen();

    void SetVisible(TControl control, bool visible) override;
    void SetGroupCaption(TSubjectField field, const std::string &caption) override;
    std::string EditText(TSubjectField field) const override;
    void ClearEdit(TSubjectField field) override;
    void ClearPasswordChar() override;
    void FocusEdit(TSubjectField field) override;
    int SexItemIndex() const override { return SexIndex; }
    std::optional<TDate> BirthDate() const override { return Birth; }
    void SetQuestionText(const std::string &text) override;
    void ShowSampleStatement() override;
    void ShowClosingLines(const std::vector<std::string> &lines) override;
    void SetStatusText(int panel, const std::string &text) override;
    void SetEnterTaskEnabled(bool enabled) override;
    bool EnterTaskEnabled() const override { return EnterTaskOn; }
    void CreateAnswerButtons() override;
    void SetAnswerDown(int index, bool down) override;
    bool AnswerDown(int index) const override;
    void SetAllowAllUp(int index, bool allow) override;
    void SetAnswerFontColour(int index, TColour colour) override;
    void AttachAnswerClick(int index) override;
    void MovePointer(std::uint16_t x, std::uint16_t y) override;
    void PlaySound(const std::string &name) override;
    void ActivateKeyboardLayout(const std::string &layoutId) override;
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
    // A mouse click: the pressed state changes first, then the attached handler runs.
    void ClickAnswer(int index);

    // Visible on screen: the control and every container up to the window are shown.
    bool Showing(TControl control) const;
    static const char *Name(TControl control);

    std::map<TControl, bool> Visible;
    std::map<TSubjectField, std::string> Text;
    std::map<TSubjectField, std::string> Caption;
    bool PasswordMasked = true;
    std::optional<TSubjectField> Focus; // empty: the window itself
    int SexIndex = -1;
    std::optional<TDate> Birth = TDate{1951, 11, 11};
    std::string Question = "sample";
    std::vector<std::string> Instruction = {"instruction"};
    std::array<std::string, 3> Status = {"Номер утверждения", "Ответ", "Инструкция"};
    bool EnterTaskOn = false;

    struct Button
    {
        bool Created = false;
        bool Down = false;
        TColour Colour = TColour::clBlack;
        bool Attached = false;
    };
    std::array<Button, 2> Buttons;
    bool AllowAllUp = false;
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
    int PointerMoves = 0;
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
