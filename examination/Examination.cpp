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

constexpr int AnswerButtonCount = 2;

constexpr std::uint16_t PointerCornerX = 0;
constexpr std::uint16_t PointerCornerY = 0;

const char *const LayoutRussian = "00000419";
const char *const SoundFinish = "ID_FINISH";

const char *const CaptionSubjectCode = "Введите код обследуемого";
const char *const CaptionSubjectName = "Введите Фамилию И.О. обследуемого";

const char *const StatusAnswerNone = "Ответ:";
const char *const StatusAnswerYes = "Ответ: Да";
const char *const StatusAnswerNo = "Ответ: Нет";
const char *const StatusHowToAnswer =
    "Для выбора ответа используйте клавиши [0] или [1], либо кнопки [Да] или [Нет]";
// What the status bar holds until the test starts.
constexpr int StatusPanelCount = 3;
const char *const StatusPanelCaptions[StatusPanelCount] = {"Номер утверждения", "Ответ",
                                                           "Инструкция"};
const char *const StatusHowToAdvance =
    "Для перехода к следующему заданию используйте кнопку или клавишу [Enter]";

// Around the reason.
const char *const SpeechFailedBefore = "Чтение вслух не работает: ";
const char *const SpeechFailedAfter = ". Утверждения показываются без звука.";

const std::vector<std::string> ClosingLines = {"Ответы на вопросы закончены.",
                                               "Спасибо за работу."};

std::string StatementNumberText(int number)
{
    return std::to_string(number) + "-е утверждение из " + std::to_string(Resource::StatementCount);
}

// A key is a digit when its low byte is '0' or '1'; the digit indexes the answer buttons.
bool KeyDigit(std::uint16_t key, int &digit)
{
    const auto offset = static_cast<std::uint8_t>((key & 0xFF) - '0');
    if (offset >= 2) {
        return false;
    }
    const char text[] = {static_cast<char>(key & 0xFF), '\0'};
    digit = std::stoi(text);
    return true;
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
    const bool filled = !Screen.EditText(TSubjectField::Code).empty() &&
                        !Screen.EditText(TSubjectField::Name).empty();
    const std::string codeRefusal =
        filled ? SubjectCodeRefusal(Screen.EditText(TSubjectField::Code)) : std::string();
    if (M.SubjectEntryMode && !codeRefusal.empty()) {
        Screen.ShowMessage(codeRefusal);
        Screen.FocusEdit(TSubjectField::Code);
    } else if (M.SubjectEntryMode && filled) {
        if (const std::string refusal = BirthDateRefusal(); !refusal.empty()) {
            Screen.ShowNotice(refusal);
            BirthDateNotice = true;
            return;
        }
        M.SubjectSex = static_cast<std::int8_t>(Screen.SexItemIndex());
        M.SubjectCode = Screen.EditText(TSubjectField::Code);
        M.SubjectName = Screen.EditText(TSubjectField::Name);
        M.BirthDate = Screen.BirthDate();
        CompleteRegistration();
    } else if (M.SubjectEntryMode) {
        Screen.FocusEdit(TSubjectField::Name);
    } else {
        Screen.ActivateKeyboardLayout(LayoutRussian);
        M.SubjectEntryMode = true;
        Screen.ClearPasswordChar();
        Screen.ClearEdit(TSubjectField::Name);
        Screen.ClearEdit(TSubjectField::Code);
        M.Stage = stRegistration;
        Screen.FocusEdit(TSubjectField::Code);
        Screen.SetVisible(TControl::gbSex, true);
        Screen.SetGroupCaption(TSubjectField::Code, CaptionSubjectCode);
        Screen.SetGroupCaption(TSubjectField::Name, CaptionSubjectName);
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
    CreateAnswerButtons();
    Screen.SetVisible(TControl::PaPassword, false);
    Screen.LockStation();
    M.Stage = stInstruction;
    Screen.MovePointer(PointerCornerX, PointerCornerY);
    if (Voice) {
        Say(SpokenInstruction);
        Voice->Prepare(SpokenStatement(FirstStatement));
    }
}

void TExamination::cbSexChange()
{
    Screen.SetVisible(TControl::GroupBoxUser, true);
    Screen.SetVisible(TControl::GroupBoxPasswrd, true);
    Screen.SetVisible(TControl::BtnExit, true);
    Screen.SetVisible(TControl::BtnEnter, true);
    BtnEnterClick();
    Screen.FocusEdit(TSubjectField::Code);
}

void TExamination::BtnExitClick()
{
    Screen.CloseWindow();
}

void TExamination::CreateAnswerButtons()
{
    Screen.CreateAnswerButtons();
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

    ReleaseAnswerButtons(true);
    Screen.SetEnterTaskEnabled(false);
    Screen.MovePointer(PointerCornerX, PointerCornerY);
    M.CurrentStatement = FirstStatement;
    ShowStatement();
    Screen.SetVisible(TControl::bbTest, false);
    M.Stage = stTesting;
    Screen.SetStatusText(0, StatementNumberText(FirstStatement));
    ShowWaitingStatus();
    MarkShown(Clock.Read());
    StoreRecordWhenShown(TPendingRecord::Progress);
}

void TExamination::sbAnswerSelectClick()
{
    for (int i = 0; i < AnswerButtonCount; ++i) {
        Screen.SetAnswerFontColour(i, Screen.AnswerDown(i) ? TColour::clRed : TColour::clBlack);
    }
    const bool no = Screen.AnswerDown(0);
    Screen.SetAnswerFontColour(no ? 0 : 1, TColour::clRed);
    Screen.SetAnswerFontColour(no ? 1 : 0, TColour::clBlack);
    M.Responses[M.CurrentStatement].Answer = !no;
    Screen.SetStatusText(1, no ? StatusAnswerNo : StatusAnswerYes);
    Screen.SetEnterTaskEnabled(true);
    Screen.SetStatusText(2, StatusHowToAdvance);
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
        if (Voice) {
            Voice->Silence();
        }
        Screen.PlaySound(SoundFinish);
        Screen.SetVisible(TControl::gbQuestions, false);
        Screen.SetVisible(TControl::gbAnswer, false);
        Screen.SetVisible(TControl::sbEnterTask, false);
        Screen.SetVisible(TControl::StatusBar1, false);
        M.Stage = stFinished;
        Screen.MovePointer(PointerCornerX, PointerCornerY);
        Screen.ShowClosingLines(ClosingLines);
        if (!SpeechFailure.empty()) {
            Screen.ShowNotice(WithSpeechNotice({}));
        }
        StoreRecordWhenShown(TPendingRecord::Final);
        return;
    }

    M.Responses[M.CurrentStatement - 1].ResponseTime = responseTime;
    ReleaseAnswerButtons(false);
    Screen.SetEnterTaskEnabled(false);
    ShowWaitingStatus();
    Screen.SetStatusText(0, StatementNumberText(M.CurrentStatement));
    MarkShown(Clock.Read());
    ShowStatement();
    StoreRecordWhenShown(TPendingRecord::Progress);
}

void TExamination::FormKeyDown(std::uint16_t Key, unsigned /*Shift*/)
{
    int digit = 0;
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
        if (KeyDigit(Key, digit)) {
            Screen.SetAnswerDown(digit, true);
        }
        if (Key == VirtualKeys::F2 && Voice) {
            Say(SpokenInstruction);
        }
    } else if (M.Stage == stTesting) {
        if (KeyDigit(Key, digit)) {
            Screen.SetAnswerDown(digit, true);
            sbAnswerSelectClick();
        } else if (Key == VirtualKeys::Return && Screen.EnterTaskEnabled()) {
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
    if (Voice) {
        Voice->Silence();
    }
    StoreRecord();
    if (!Recorder) {
        return true;
    }
    const std::string untold = Recorder->Close();
    return untold.empty() || Screen.AskToClose(untold);
}

void TExamination::ReleaseAnswerButtons(bool attachClick)
{
    for (int i = 0; i < AnswerButtonCount; ++i) {
        Screen.SetAllowAllUp(i, true);
        Screen.SetAnswerDown(i, false);
        Screen.SetAnswerFontColour(i, TColour::clBlack);
        if (attachClick) {
            Screen.AttachAnswerClick(i);
        }
    }
    Screen.SetAllowAllUp(0, false);
}

void TExamination::ShowWaitingStatus()
{
    Screen.SetStatusText(1, StatusAnswerNone);
    Screen.SetStatusText(2, StatusHowToAnswer);
}

void TExamination::MarkShown(const TClockReading &reading)
{
    M.StatementShownAt = reading.Wall.Time;
    M.ShownAtSteady = reading.Steady;
    M.ShownAt[static_cast<std::size_t>(M.CurrentStatement - 1)] = reading.Wall;
    M.ResumedAt[static_cast<std::size_t>(M.CurrentStatement - 1)] = M.Resumed;
}

void TExamination::ShowStatement()
{
    Screen.SetQuestionText(StatementText::OnScreen(
        Statements.at(static_cast<std::size_t>(M.CurrentStatement - 1)), M.SubjectSex));
    if (Voice) {
        FirstReadingEnd.reset();
        Say(SpokenStatement(M.CurrentStatement));
        FirstReadingKey = SpeechKey;
        if (M.CurrentStatement < Resource::StatementCount) {
            Voice->Prepare(SpokenStatement(M.CurrentStatement + 1));
        }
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

void TExamination::StoreRecordWhenShown(TPendingRecord record)
{
    PendingRecord = record;
    Screen.RunWhenShown([this] { StoreRecord(); });
}

void TExamination::StoreRecord()
{
    if (!Recorder || PendingRecord == TPendingRecord::None) {
        return;
    }
    const bool final = PendingRecord == TPendingRecord::Final;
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
    // where F1 was pressed, and the next F1 starts the test as this one did.
    if (M.Stage == stTesting) {
        M = BeforeTest;
        PendingRecord = TPendingRecord::None;
        ReleaseAnswerButtons(false);
        Screen.SetEnterTaskEnabled(false);
        if (Voice) {
            Voice->Silence();
        }
        Screen.ShowSampleStatement();
        for (int panel = 0; panel < StatusPanelCount; ++panel) {
            Screen.SetStatusText(panel, StatusPanelCaptions[panel]);
        }
        Screen.SetVisible(TControl::bbTest, true);
    }
    Screen.ShowNotice(error);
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
