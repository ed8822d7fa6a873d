#pragma once

#include "Clock.h"
#include "ExamModel.h"
#include "Recorder.h"
#include "Screen.h"
#include "Voice.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One administration of the inventory: registration, practice, the statements one by one and the
// closing screen. It acts on the window only through TScreen; every public method is an event
// handler of the main window, named after its control and event.
class TExamination
{
public:
    // statements holds Resource::StatementCount texts, statement N at index N - 1; recorder may
    // be null when nothing is to be kept.
    TExamination(TScreen &screen, TClock &clock, const std::vector<std::string> &statements,
                 TRecorder *recorder = nullptr);

    TExamModel &Model() { return M; }
    const TExamModel &Model() const { return M; }

    // Takes up an interrupted examination on the start screen instead of registering: restored
    // holds the subject and the statements left before the interruption (fewer than all of them),
    // which stay as they are. The instruction stage follows as after registration; F1 goes on at
    // the statement after them, timed from its new onset.
    void Resume(const TExamModel &restored);

    // From now on the instruction with the sample (spokenInstruction) and each statement are read
    // aloud by voice as they are shown; F2 reads them again.
    void ReadAloud(TVoice &voice, const std::string &spokenInstruction);

    // Registration.
    void BtnEnterClick();
    void cbSexChange();
    void BtnExitClick();

    // The questionnaire.
    void bbTestClick();
    void sbAnswerSelectClick();
    void sbEnterTaskClick();

    // Keys by their Windows virtual-key code; the shift state plays no part.
    void FormKeyDown(std::uint16_t Key, unsigned Shift);

    // The window is closing: a record not yet handed over is, the recorder finishes its writing
    // and a version that could not be written is tried once more. False when the operator keeps
    // the window open, having been told what is not on disk.
    bool FormClose();

private:
    void CompleteRegistration();
    // Why the birth date on screen cannot be taken (before 1900, or after today), or empty.
    std::string BirthDateRefusal();
    void MarkShown(const TClockReading &reading);
    void ShowStatement();
    // The current statement's response time runs from the moment the display reports it shown,
    // when that report comes before the statement is left.
    void TimeFromPresentation();
    // Reading aloud. Says text once what the screen was given is shown and, once it is heard,
    // makes next ready (none when empty); returns the request's key.
    int SayWhenShown(std::string text, std::string next);
    // A repeat, said at once.
    void Say(const std::string &text);
    void Silence();
    std::string SpokenStatement(int number) const;
    void RepeatReading();
    void Spoken(int key, std::chrono::steady_clock::time_point firstSample, double seconds);
    void SpeechFailed(const std::string &why);
    // What the operator learns of reading aloud at the end, before what the record tells.
    std::string WithSpeechNotice(const std::string &report) const;
    enum class TPendingRecord
    {
        None,
        Progress,
        Final,
    };
    void StoreRecordWhenShown(TPendingRecord record);
    void StoreRecord();
    // At the end of the examination: what the operator must know of the record.
    void RecordStored(bool final);
    // The record could not be begun: the operator reads error, and F1 may be pressed again.
    void RecordNotBegun(const std::string &error);

    TScreen &Screen;
    TClock &Clock;
    const std::vector<std::string> &Statements;
    TRecorder *Recorder;
    TExamModel M;
    TExamModel BeforeTest; // as it was when F1 was pressed
    TPendingRecord PendingRecord = TPendingRecord::None;
    // The statement F1 starts at, and whether it continues an interrupted examination.
    int FirstStatement = 1;
    bool Resuming = false;
    // The statement in view has its answer: Enter leaves it.
    bool AnswerChosen = false;
    // The notice that refused the birth date is on screen.
    bool BirthDateNotice = false;

    TVoice *Voice = nullptr;
    std::string SpokenInstruction;
    // Each request to the voice has a key of its own; the first reading of the statement in view
    // is the one its spoken duration comes from, and it ends at FirstReadingEnd.
    int SpeechKey = 0;
    int FirstReadingKey = 0;
    std::optional<std::chrono::steady_clock::time_point> FirstReadingEnd;
    // The text to synthesize once the reading under Key, or a later one, is heard.
    struct TPrepareWhenHeard
    {
        int Key = 0;
        std::string Text;
    };
    std::optional<TPrepareWhenHeard> PrepareWhenHeard;
    // Why the voice fell silent, kept from the subject until the end.
    std::string SpeechFailure;
};
