#pragma once

#include "ExamModel.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The controls the examination shows and hides, named as on the main window.
enum class TControl
{
    gbSex,
    GroupBoxUser,
    GroupBoxPasswrd,
    BtnEnter,
    BtnExit,
    PaPassword,
    bbTest,
    gbQuestions,
    gbAnswer,
    sbEnterTask,
    StatusBar1,
};

// The registration's two fields.
enum class TSubjectField
{
    Code,
    Name,
};

enum class TColour
{
    clBlack,
    clRed,
    clBlue,
};

enum class TAlignment
{
    taLeftJustify,
    taCenter,
};

// All that the examination asks of the window. Texts are UTF-8.
class TScreen
{
public:
    virtual ~TScreen() = default;

    virtual void SetVisible(TControl control, bool visible) = 0;
    // The caption of the group box that holds the field.
    virtual void SetGroupCaption(TSubjectField field, const std::string &caption) = 0;

    virtual std::string EditText(TSubjectField field) const = 0;
    virtual void ClearEdit(TSubjectField field) = 0;
    // The name field stops masking what is typed.
    virtual void ClearPasswordChar() = 0;
    // Does nothing while the field or a container it lies in is hidden or disabled.
    virtual void FocusEdit(TSubjectField field) = 0;

    // -1 when no list item is selected.
    virtual int SexItemIndex() const = 0;
    // Empty when the operator has not entered a date (typed or picked one, even the one the field
    // starts with) or the field's text is not a valid date.
    virtual std::optional<TDate> BirthDate() const = 0;

    virtual void SetQuestionText(const std::string &text) = 0;
    // Puts back the sample statement the statement panel holds before the test.
    virtual void ShowSampleStatement() = 0;

    // The closing screen's lines, in the instruction's place.
    virtual void ShowClosingLines(const std::vector<std::string> &lines) = 0;

    virtual void SetStatusText(int panel, const std::string &text) = 0;

    virtual void SetEnterTaskEnabled(bool enabled) = 0;
    virtual bool EnterTaskEnabled() const = 0;

    // The answer buttons form one exclusive group: pressing one releases the other; while
    // AllowAllUp is off a pressed button stays pressed; a click changes the pressed state first
    // and runs the attached handler afterwards.
    // Index 0 answers no, 1 yes: both made up and black, their clicks not yet attached.
    virtual void CreateAnswerButtons() = 0;
    virtual void SetAnswerDown(int index, bool down) = 0;
    virtual bool AnswerDown(int index) const = 0;
    // One setting for the whole group, whichever button it is set on.
    virtual void SetAllowAllUp(int index, bool allow) = 0;
    virtual void SetAnswerFontColour(int index, TColour colour) = 0;
    // From now on a click on the button runs sbAnswerSelectClick.
    virtual void AttachAnswerClick(int index) = 0;

    virtual void MovePointer(std::uint16_t x, std::uint16_t y) = 0;
    // Starts the sound and returns at once.
    virtual void PlaySound(const std::string &name) = 0;
    virtual void ActivateKeyboardLayout(const std::string &layoutId) = 0;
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
