#include "Examination.h"

#include "ExaminationId.h"
#include "StatementText.h"
#include "SubjectCode.h"
#include "VirtualKeys.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <tuple>

namespace {

const char *const SoundFinish = "ID_FINISH";

// Around the reason.
const char *const SpeechFailedBefore = "Чтение вслух не работает: ";
const char *const SpeechFailedAfter = ". Утверждения показываются без звука.";

const std::vector<std::string> ClosingLines = {"Ответы на вопросы закончены.",
                                               "Спасибо за работу."};

// A key is a digit when its low byte is '0' or '1'; the digit is the answer it gives.
std::optional<TAnswer> KeyAnswer(std::uint16_t key)
{
    const auto offset = static_cast<std::uint8_t>((key & 0xFF) - '0');
    if (offset >= 2) {
        return std::nullopt;
    }
    const char text[] = {static_cast<char>(key & 0xFF), '\0'};
    return std::stoi(text) == 0 ? TAnswer::No : TAnswer::Yes;
}

// The earliest year of birth registration takes.
constexpr int EarliestBirthYear = 1900;

std::string DateText(const TDate &date)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", date.Day % 100, date.Month % 100,
                  date.Year % 10000);
    return text;
}

bool Before(const TDate &a, const TDate &b)
{
    return std::tie(a.Year, a.Month, a.Day) < std::tie(b.Year, b.Month, b.Day);
}

// What a start that failed cost: the answers given to statements first to last after F1, before
// the failure was known, were never written.
std::string AnswersNotWritten(int first, int last, bool testAgain)
{
    if (last < first) {
        return "Ответов после нажатия F1 ещё не было, ничего не потеряно.";
    }
    const std::string again =
        testAgain ? ": после нажатия F1 тест снова начнётся с утверждения " + std::to_string(first)
                  : "";
    if (last == first) {
        return "Ответ на утверждение " + std::to_string(first) +
               ", данный после нажатия F1, не записан" + again + ".";
    }
    return "Ответы на утверждения с " + std::to_string(first) + " по " + std::to_string(last) +
           ", данные после нажатия F1, не записаны" + again + ".";
}

} // namespace

TExamination::TExamination(TScreen &screen, TClock &clock,
                           const std::vector<std::string> &statements, TRecorder *recorder)
    : Screen(screen), Clock(clock), Statements(statements), Recorder(recorder)
{
    if (Recorder) {
        Recorder->OnStored([this](bool final) { RecordStored(final); });
        Recorder->OnStartFailed([this](const std::string &error) { RecordNotBegun(error); });
    }
}

void TExamination::ReadAloud(TVoice &voice, const std::string &spokenInstruction)
{
    Voice = &voice;
    SpokenInstruction = spokenInstruction;
    Voice->OnSpoken([this](int key, std::chrono::steady_clock::time_point firstSample,
                           double seconds) { Spoken(key, firstSample, seconds); });
    Voice->OnFailed([this](int, const std::string &why) { SpeechFailed(why); });
}

void TExamination::BtnEnterClick()
{
    const bool filled = !Screen.FieldText(TSubjectField::Code).empty() &&
                        !Screen.FieldText(TSubjectField::Name).empty();
    const std::string codeRefusal =
        filled ? SubjectCodeRefusal(Screen.FieldText(TSubjectField::Code)) : std::string();
    if (M.SubjectEntryMode && !codeRefusal.empty()) {
        Screen.ShowMessage(codeRefusal);
        Screen.AttendTo(TSubjectField::Code);
    } else if (M.SubjectEntryMode && filled) {
        if (const std::string refusal = BirthDateRefusal(); !refusal.empty()) {
            Screen.ShowNotice(refusal);
            BirthDateNotice = true;
            return;
        }
        M.SubjectSex = static_cast<std::int8_t>(Screen.SexIndex());
        M.SubjectCode = Screen.FieldText(TSubjectField::Code);
        M.SubjectName = Screen.FieldText(TSubjectField::Name);
        M.BirthDate = Screen.BirthDate();
        CompleteRegistration();
    } else if (M.SubjectEntryMode) {
        Screen.AttendTo(TSubjectField::Name);
    } else {
        M.SubjectEntryMode = true;
        M.Stage = stRegistration;
        Screen.ShowSubjectEntry();
    }
}

void TExamination::Resume(const TExamModel &restored)
{
    if (M.Stage != stStart) {
        return;
    }
    const int left = std::min(restored.StatementsAnswered(), Resource::StatementCount - 1);
    M = restored;
    M.SubjectEntryMode = true;
    // What follows the statements left was never final: it starts afresh.
    M.CurrentStatement = left + 1;
    M.Resumed.reset();
    for (int n = left + 1; n <= Resource::StatementCount; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        M.Responses[n] = {};
        M.ShownAt[i] = {};
        M.ResumedAt[i].reset();
    }
    FirstStatement = left + 1;
    Resuming = true;
    CompleteRegistration();
}

std::string TExamination::BirthDateRefusal()
{
    const std::optional<TDate> birth = Screen.BirthDate();
    if (!birth) {
        return {};
    }
    if (birth->Year < EarliestBirthYear) {
        return "Дата рождения " + DateText(*birth) + " раньше " +
               std::to_string(EarliestBirthYear) + " года. Исправьте её и нажмите Enter.";
    }
    if (Before(Clock.Read().Wall.Date, *birth)) {
        return "Дата рождения " + DateText(*birth) +
               " ещё не наступила. Исправьте её и нажмите Enter.";
    }
    return {};
}

void TExamination::CompleteRegistration()
{
    if (BirthDateNotice) {
        Screen.HideNotice();
        BirthDateNotice = false;
    }
    Screen.ShowInstruction();
    Screen.LockStation();
    M.Stage = stInstruction;
    Screen.ParkPointer();
    if (Voice) {
        SayWhenShown(SpokenInstruction, SpokenStatement(FirstStatement));
    }
}

void TExamination::cbSexChange()
{
    Screen.ShowSubjectFields();
    BtnEnterClick();
    Screen.AttendTo(TSubjectField::Code);
}

void TExamination::BtnExitClick()
{
    Screen.CloseWindow();
}

void TExamination::bbTestClick()
{
    const TClockReading start = Clock.Read();
    if (M.ExaminationId.empty()) {
        M.ExaminationId = NewExaminationId();
    }
    BeforeTest = M;
    // A resumed examination keeps the start and the id it had; this run's start marks its own
    // statements.
    if (Resuming) {
        M.Resumed = start.Wall;
    } else {
        M.StartedAt = start.Wall;
    }
    if (Recorder) {
        // Returns at once: the record is begun on the writer, and a failure comes back later.
        Recorder->Begin(M);
        // What it said is past: the test is under way.
        Screen.HideNotice();
    }

    Screen.ParkPointer();
    M.CurrentStatement = FirstStatement;
    ShowStatement();
    M.Stage = stTesting;
    MarkShown(Clock.Read());
    TimeFromPresentation();
    StoreRecordWhenShown(TPendingRecord::Progress);
}

void TExamination::sbAnswerSelectClick()
{
    // Before the test, and back at the instruction after a start that failed, a pressed button
    // is practice.
    const std::optional<TAnswer> pressed = Screen.PressedAnswer();
    if (M.Stage != stTesting || !pressed) {
        return;
    }
    M.Responses[M.CurrentStatement].Answer = *pressed == TAnswer::Yes;
    Screen.ShowAnswerChosen(*pressed);
    AnswerChosen = true;
}

void TExamination::sbEnterTaskClick()
{
    ++M.CurrentStatement;
    const TClockReading left = Clock.Read();
    const double responseTime =
        std::chrono::duration<double>(left.Steady - M.ShownAtSteady).count();
    if (FirstReadingEnd) {
        M.Responses[M.CurrentStatement - 1].SpokenDuration =
            std::chrono::duration<double>(*FirstReadingEnd - M.ShownAtSteady).count();
    }

    if (M.CurrentStatement > Resource::StatementCount) {
        M.Responses[Resource::StatementCount].ResponseTime = responseTime;
        M.FinishedAt = left.Wall;
        Silence();
        Screen.PlaySound(SoundFinish);
        Screen.ShowClosing(ClosingLines);
        M.Stage = stFinished;
        AnswerChosen = false;
        Screen.ParkPointer();
        if (!SpeechFailure.empty()) {
            Screen.ShowNotice(WithSpeechNotice({}));
        }
        StoreRecordWhenShown(TPendingRecord::Final);
        return;
    }

    M.Responses[M.CurrentStatement - 1].ResponseTime = responseTime;
    MarkShown(Clock.Read());
    ShowStatement();
    TimeFromPresentation();
    StoreRecordWhenShown(TPendingRecord::Progress);
}

void TExamination::FormKeyDown(std::uint16_t Key, unsigned /*Shift*/)
{
    const std::optional<TAnswer> answer = KeyAnswer(Key);
    if (static_cast<std::uint32_t>(M.Stage) < stInstruction) {
        if (Key == VirtualKeys::Return) {
            BtnEnterClick();
        }
        if (Key == VirtualKeys::Escape) {
            BtnExitClick();
        }
    } else if (M.Stage == stInstruction) {
        if (Key == VirtualKeys::F1) {
            bbTestClick();
        }
        if (answer) {
            Screen.PressAnswer(*answer);
        }
        if (Key == VirtualKeys::F2 && Voice) {
            Say(SpokenInstruction);
        }
    } else if (M.Stage == stTesting) {
        if (answer) {
            Screen.PressAnswer(*answer);
            sbAnswerSelectClick();
        } else if (Key == VirtualKeys::Return && AnswerChosen) {
            sbEnterTaskClick();
        } else if (Key == VirtualKeys::F2 && Voice) {
            RepeatReading();
        }
    } else if (M.Stage == stFinished && Key == VirtualKeys::Escape && !Screen.NoticeInView()) {
        // The station stays locked on the closing screen until the operator leaves it, having
        // removed any notice, which no key may take away unread.
        BtnExitClick();
    }
}

bool TExamination::FormClose()
{
    Silence();
    StoreRecord();
    if (!Recorder) {
        return true;
    }
    const std::string untold = Recorder->Close();
    return untold.empty() || Screen.AskToClose(untold);
}

// CurrentStatement must be within 1..StatementCount, as the array access here is unchecked. In an
// uninterrupted examination M.Resumed is empty, and so is the ResumedAt entry.
void TExamination::MarkShown(const TClockReading &reading)
{
    M.StatementShownAt = reading.Wall.Time;
    M.ShownAtSteady = reading.Steady;
    M.ShownAt[static_cast<std::size_t>(M.CurrentStatement - 1)] = reading.Wall;
    M.ResumedAt[static_cast<std::size_t>(M.CurrentStatement - 1)] = M.Resumed;
}

void TExamination::ShowStatement()
{
    AnswerChosen = false;
    Screen.ShowStatement(
        {M.CurrentStatement, Resource::StatementCount,
         StatementText::OnScreen(Statements.at(static_cast<std::size_t>(M.CurrentStatement - 1)),
                                 M.SubjectSex)});
    if (Voice) {
        FirstReadingEnd.reset();
        FirstReadingKey = SayWhenShown(SpokenStatement(M.CurrentStatement),
                                       M.CurrentStatement < Resource::StatementCount
                                           ? SpokenStatement(M.CurrentStatement + 1)
                                           : std::string());
    }
}

// Asking the voice wakes its threads and the sound server, which then compete with the paint and
// the X server for the processor: the statement would reach the screen later with reading aloud
// than without. So the voice is asked once the frame is handed over, and the next text is
// synthesized only once this one is heard, by then long on screen.
int TExamination::SayWhenShown(std::string text, std::string next)
{
    const int key = ++SpeechKey;
    Screen.RunWhenShown([this, key, text = std::move(text), next = std::move(next)] {
        // Another screen, or silence, came before this one was shown.
        if (key != SpeechKey) {
            return;
        }
        Voice->Say(key, text);
        PrepareWhenHeard = {key, next};
    });
    return key;
}

void TExamination::Silence()
{
    if (Voice) {
        ++SpeechKey;
        PrepareWhenHeard.reset();
        Voice->Silence();
    }
}

void TExamination::Say(const std::string &text)
{
    Voice->Say(++SpeechKey, text);
}

// What the screen shows, in the subject's grammatical gender.
std::string TExamination::SpokenStatement(int number) const
{
    return StatementText::Resolved(Statements.at(static_cast<std::size_t>(number - 1)),
                                   StatementText::FormFor(M.SubjectSex));
}

// Changes no answer and leaves the statement's clock running.
void TExamination::RepeatReading()
{
    ++M.Responses[M.CurrentStatement].Repeats;
    Say(SpokenStatement(M.CurrentStatement));
}

void TExamination::Spoken(int key, std::chrono::steady_clock::time_point firstSample,
                          double seconds)
{
    // A repeat asked for before the first reading was heard stopped it: its own reading will do.
    if (PrepareWhenHeard && key >= PrepareWhenHeard->Key) {
        if (!PrepareWhenHeard->Text.empty()) {
            Voice->Prepare(PrepareWhenHeard->Text);
        }
        PrepareWhenHeard.reset();
    }
    if (M.Stage == stTesting && key == FirstReadingKey) {
        FirstReadingEnd =
            firstSample + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
    }
}

void TExamination::SpeechFailed(const std::string &why)
{
    if (!SpeechFailure.empty()) {
        return;
    }
    SpeechFailure = why;
    // Before the test the operator is still beside the subject; during it the statements go on
    // silently and the operator learns why at the end.
    if (M.Stage < stTesting) {
        Screen.ShowNotice(WithSpeechNotice({}));
    }
}

std::string TExamination::WithSpeechNotice(const std::string &report) const
{
    if (SpeechFailure.empty()) {
        return report;
    }
    const std::string notice = SpeechFailedBefore + SpeechFailure + SpeechFailedAfter;
    return report.empty() ? notice : notice + "\n\n" + report;
}

void TExamination::TimeFromPresentation()
{
    const std::chrono::steady_clock::time_point textSet = M.ShownAtSteady;
    Screen.WhenPresented([this, textSet](std::chrono::steady_clock::time_point at) {
        // The report of a showing since left (another statement, or this one before a start
        // that failed) or already told is not this showing's; nor is one that puts the frame
        // before its text.
        if (M.ShownAtSteady == textSet && at >= textSet) {
            M.ShownAtSteady = at;
        }
    });
}

void TExamination::StoreRecordWhenShown(TPendingRecord record)
{
    // There is one slot: a newer request replaces one not yet stored, and StoreRecord passes M as
    // it stands at that later moment.
    PendingRecord = record;
    Screen.RunWhenShown([this] { StoreRecord(); });
}

void TExamination::StoreRecord()
{
    if (!Recorder || PendingRecord == TPendingRecord::None) {
        return;
    }
    const bool final = PendingRecord == TPendingRecord::Final;
    // Emptied before the hand-over, so a late callback, such as one after FormClose has stored the
    // record, finds nothing to do.
    PendingRecord = TPendingRecord::None;
    if (final) {
        Recorder->Finish(M);
    } else {
        Recorder->Advance(M);
    }
}

void TExamination::RecordNotBegun(const std::string &error)
{
    // Nothing given since F1 is on disk, nor was it told to be: the examination goes back to
    // where F1 was pressed, and the next F1 starts the test as this one did. The operator is told
    // which answers that cost, if any were given before the failure was known.
    const int lastAnswered =
        FirstStatement + M.StatementsAnswered() - BeforeTest.StatementsAnswered() - 1;
    const std::string notice =
        error + "\n\n" + AnswersNotWritten(FirstStatement, lastAnswered, M.Stage == stTesting);
    if (M.Stage == stTesting) {
        M = BeforeTest;
        PendingRecord = TPendingRecord::None;
        AnswerChosen = false;
        Silence();
        Screen.ShowInstruction();
    }
    Screen.ShowNotice(notice);
}

void TExamination::RecordStored(bool final)
{
    // The subject is never interrupted by the disk: failures during the test wait for the end,
    // where the operator reads all of them at once.
    if (!final) {
        return;
    }
    const std::string report = WithSpeechNotice(Recorder->Report());
    if (!report.empty()) {
        Screen.ShowNotice(report);
    }
}
