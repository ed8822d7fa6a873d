/*
 * Stands in for the window and the clock with plain state: an operation the examination asks for
 * updates public fields and usually adds a short entry to Log, and a test reads both afterwards.
 * Type, ClickAnswer, RunShown and Present play the user and the display instead and log nothing
 * themselves. FakeClock writes into the same log when given it, so clock readings fall in sequence
 * among the screen operations. Tasks and reports that are put off wait in lists until the test
 * releases them.
 */
#include "FakeScreen.h"

namespace {

const char *FieldName(TSubjectField field)
{
    return field == TSubjectField::Code ? "code" : "name";
}

const char *AnswerName(TAnswer answer)
{
    return answer == TAnswer::Yes ? "yes" : "no";
}

} // namespace

void FakeScreen::ShowSubjectEntry()
{
    SubjectEntry = true;
    Text.clear();
    Log.push_back("subject entry");
    // The code field takes the focus when it is in view.
    if (Fields) {
        Focus = TSubjectField::Code;
    }
    SexChoice = true;
}

void FakeScreen::ShowSubjectFields()
{
    Fields = true;
    Log.push_back("subject fields");
}

void FakeScreen::AttendTo(TSubjectField field)
{
    Log.push_back(std::string("attend ") + FieldName(field));
    // The request is logged even when the focus stays put, so a test can tell being asked from
    // being obeyed.
    if (View == TView::Registration && Fields) {
        Focus = field;
    }
}

std::string FakeScreen::FieldText(TSubjectField field) const
{
    // Looked up with find, since operator[] would insert an entry and cannot be used in a const
    // method; a field never typed into reads as empty.
    const auto it = Text.find(field);
    return it == Text.end() ? std::string() : it->second;
}

void FakeScreen::ShowInstruction()
{
    View = TView::Instruction;
    // The registration's field had the focus; hidden, it passes it to the window.
    Focus.reset();
    Statement.reset();
    AnswerButtons = true;
    Pressed.reset();
    Chosen.reset();
    AdvanceOffered = false;
    Log.push_back("instruction");
}

void FakeScreen::ShowStatement(const TStatementOnScreen &statement)
{
    View = TView::Statement;
    Statement = statement;
    Pressed.reset();
    Chosen.reset();
    AdvanceOffered = false;
    Log.push_back("statement " + std::to_string(statement.Number));
}

void FakeScreen::PressAnswer(TAnswer answer)
{
    // Sets the state without calling AnswerClick, so a press made by the examination does not come
    // back to it as a user's click.
    Pressed = answer;
    Log.push_back(std::string("press ") + AnswerName(answer));
}

void FakeScreen::ShowAnswerChosen(TAnswer answer)
{
    Chosen = answer;
    AdvanceOffered = true;
    Log.push_back(std::string("chosen ") + AnswerName(answer));
}

void FakeScreen::ShowClosing(const std::vector<std::string> &lines)
{
    // AnswerButtons stays true from the instruction on, which is why ClickAnswer also has to check
    // for this view.
    View = TView::Closing;
    Statement.reset();
    ClosingLines = lines;
    Log.push_back("closing");
}

void FakeScreen::ParkPointer()
{
    Log.push_back("pointer");
}

void FakeScreen::PlaySound(const std::string &name)
{
    Log.push_back("sound " + name);
}

void FakeScreen::LockStation()
{
    ++Locks;
}

void FakeScreen::CloseWindow()
{
    Closed = true;
    Log.push_back("close");
}

bool FakeScreen::AskToClose(const std::string &message)
{
    Errors.push_back(message);
    Log.push_back("ask to close");
    return CloseAnyway;
}

void FakeScreen::ShowMessage(const std::string &message)
{
    Messages.push_back(message);
    Log.push_back("message");
}

void FakeScreen::ShowNotice(const std::string &message)
{
    Notices.push_back(message);
    NoticeShown = true;
    Log.push_back("notice");
}

void FakeScreen::HideNotice()
{
    NoticeShown = false;
    Log.push_back("hide notice");
}

void FakeScreen::RunWhenShown(std::function<void()> task)
{
    // Logged before the task runs, so this entry precedes whatever the task itself logs.
    Log.push_back("when shown");
    if (HoldShown) {
        HeldTasks.push_back(std::move(task));
    } else {
        task();
    }
}

void FakeScreen::RunShown()
{
    // The list is moved out first: a task may call RunWhenShown again, and with HoldShown set that
    // would grow the vector being walked. Such a task waits for the next RunShown.
    auto tasks = std::move(HeldTasks);
    HeldTasks.clear();
    for (auto &task : tasks) {
        task();
    }
}

void FakeScreen::Type(TSubjectField field, const std::string &text)
{
    // Appends as typing does: "17" and then "8" leave "178".
    Text[field] += text;
}

void FakeScreen::ClickAnswer(int digit)
{
    // The buttons are in view from the instruction on; a pressed one stays pressed when clicked.
    if (!AnswerButtons || View == TView::Closing) {
        return;
    }
    // Set before the callback, so that PressedAnswer already gives the new answer when the
    // examination asks. Any digit but 0 counts as yes.
    Pressed = digit == 0 ? TAnswer::No : TAnswer::Yes;
    if (AnswerClick) {
        AnswerClick();
    }
}

void FakeScreen::WhenPresented(std::function<void(std::chrono::steady_clock::time_point)> presented)
{
    Log.push_back("when presented");
    PresentationReports.push_back(std::move(presented));
}

void FakeScreen::Present(std::chrono::steady_clock::time_point at)
{
    // Taken out before the calls, as in RunShown: a report that asks for another presentation gets
    // the next one, not this one.
    auto reports = std::move(PresentationReports);
    PresentationReports.clear();
    for (auto &report : reports) {
        report(at);
    }
}

TClockReading FakeClock::Read()
{
    if (Log) {
        Log->push_back("clock");
    }
    return {Steady, Wall};
}

void FakeClock::Advance(std::chrono::microseconds step)
{
    Steady += step;
    // The wall time is turned into microseconds since midnight, with WallMicro keeping what the
    // millisecond field cannot hold. From 10:00:00.000, a step of 1500 leaves 1 ms and WallMicro
    // 500; a further 600 gives 2 ms and 100, so small steps add up without loss.
    long long micro =
        ((Wall.Time.Hour * 60LL + Wall.Time.Minute) * 60 + Wall.Time.Second) * 1000000LL +
        Wall.Time.Millisecond * 1000LL + WallMicro + step.count();
    const long long day = 86400LL * 1000000LL;
    // Whole days go to the date before the remainder is split: 23:59:59.999 plus 2 ms raises Day
    // by one and leaves 00:00:00.001.
    Wall.Date.Day += static_cast<int>(micro / day);
    micro %= day;
    WallMicro = static_cast<int>(micro % 1000);
    micro /= 1000;
    Wall.Time.Millisecond = static_cast<std::uint16_t>(micro % 1000);
    micro /= 1000;
    Wall.Time.Second = static_cast<std::uint16_t>(micro % 60);
    micro /= 60;
    Wall.Time.Minute = static_cast<std::uint16_t>(micro % 60);
    Wall.Time.Hour = static_cast<std::uint16_t>(micro / 60);
}

void FakeClock::SetTimeOfDay(int hour, int minute, int second, int millisecond)
{
    Wall.Time = {static_cast<std::uint16_t>(hour), static_cast<std::uint16_t>(minute),
                 static_cast<std::uint16_t>(second), static_cast<std::uint16_t>(millisecond)};
    // Drops the leftover microseconds, so the next Advance counts from exactly the given
    // millisecond.
    WallMicro = 0;
}
