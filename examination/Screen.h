#pragma once

#include "ExamModel.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The registration's two fields.
enum class TSubjectField
{
    Code,
    Name,
};

// The two answers, numbered by the digit key that gives each.
enum class TAnswer
{
    No = 0,
    Yes = 1,
};

// A statement as the subject is to read it.
struct TStatementOnScreen
{
    // 1 for the first statement.
    int Number = 0;
    // How many statements the inventory holds.
    int Count = 0;
    // In the subject's form, UTF-8.
    std::string Text;
};

// All that the examination asks of the window, stage by stage: what each stage of the examination
// shows, what the operator entered, and the station's few services. How a stage looks is the
// window's. Texts are UTF-8.
class TScreen
{
public:
    virtual ~TScreen() = default;

    // Registration. The sex choice comes first; a sex picked brings the two fields.
    // The fields become the subject's (the keyboard set for Russian): both emptied under their
    // captions for the subject's code and name, the name shown as typed, the sex choice in view.
    virtual void ShowSubjectEntry() = 0;
    // The code and name fields with the buttons that confirm and leave.
    virtual void ShowSubjectFields() = 0;
    // The field needs the operator's attention: it takes the keyboard focus, unless it is not in
    // view, when nothing happens.
    virtual void AttendTo(TSubjectField field) = 0;
    virtual std::string FieldText(TSubjectField field) const = 0;
    // 0 male, 1 female, -1 when neither is chosen.
    virtual int SexIndex() const = 0;
    // Empty when the operator has not entered a date (typed or picked one, even the one the field
    // starts with) or the field's text is not a valid date.
    virtual std::optional<TDate> BirthDate() const = 0;

    // The instruction in place of the registration, with the sample statement and the two answer
    // buttons to try: neither pressed, the advance not offered, the start of the test offered.
    virtual void ShowInstruction() = 0;
    // The statement in the test, waiting for its answer: neither button pressed, the advance not
    // offered; the start of the test is past.
    virtual void ShowStatement(const TStatementOnScreen &statement) = 0;
    // Presses the answer's button and releases the other; a pressed button stays pressed until
    // the next statement. An answer is only chosen once the examination says so.
    virtual void PressAnswer(TAnswer answer) = 0;
    // The answer whose button is pressed, if any. A click on a button presses it first and then
    // tells the examination (sbAnswerSelectClick).
    virtual std::optional<TAnswer> PressedAnswer() const = 0;
    // The answer to the statement in view is chosen: marked as such, and the advance offered.
    virtual void ShowAnswerChosen(TAnswer answer) = 0;
    // The closing screen: the statement, the answers and the status go, the lines stay in the
    // instruction's place.
    virtual void ShowClosing(const std::vector<std::string> &lines) = 0;

    // Moves the mouse pointer out of the way, into a corner of the screen.
    virtual void ParkPointer() = 0;
    // Starts the sound and returns at once.
    virtual void PlaySound(const std::string &name) = 0;
    // From the end of registration the subject works at the station: nothing but the window may
    // take the keyboard or the screen until it closes.
    virtual void LockStation() = 0;
    virtual void CloseWindow() = 0;

    // The window is about to close while message tells of answers not on disk, or of where the
    // record went: asks the operator and waits. True when the window is to close all the same;
    // the answer offered first keeps it open.
    virtual bool AskToClose(const std::string &message) = 0;
    // Tells the operator why what was entered is not taken, in a box of its own with OK, and
    // waits for it.
    virtual void ShowMessage(const std::string &message) = 0;
    // Puts a notice for the operator on screen, in place of any other, and returns at once. It
    // stays until the operator removes it with the mouse, or the examination does with
    // HideNotice: no key takes it away, so a subject pressing keys cannot dismiss it unread.
    virtual void ShowNotice(const std::string &message) = 0;
    virtual void HideNotice() = 0;
    // True while a notice is on screen.
    virtual bool NoticeInView() const = 0;

    // Runs task once what was put on screen is shown, so that slow work such as writing the
    // record never delays what the subject sees.
    virtual void RunWhenShown(std::function<void()> task) = 0;
    // Tells presented, later and once, the moment on the monotonic clock at which what was put on
    // screen reached it, as the display reports it; never, where the display does not tell or
    // its word does not come.
    virtual void
    WhenPresented(std::function<void(std::chrono::steady_clock::time_point)> presented) = 0;
};
