#include "FakeScreen.h"

namespace {

TControl ContainerOf(TControl control)
{
    switch (control) {
    case TControl::gbSex:
    case TControl::GroupBoxUser:
    case TControl::GroupBoxPasswrd:
    case TControl::BtnEnter:
    case TControl::BtnExit:
        return TControl::PaPassword;
    default:
        return control;
    }
}

TControl GroupOf(TSubjectField field)
{
    return field == TSubjectField::Code ? TControl::GroupBoxUser : TControl::GroupBoxPasswrd;
}

const char *FieldName(TSubjectField field)
{
    return field == TSubjectField::Code ? "EditUser" : "EditPassword";
}

const char *ColourName(TColour colour)
{
    switch (colour) {
    case TColour::clRed:
        return "red";
    case TColour::clBlue:
        return "blue";
    default:
        return "black";
    }
}

} // namespace

FakeScreen::FakeScreen()
{
    for (TControl c : {TControl::gbSex, TControl::GroupBoxUser, TControl::GroupBoxPasswrd,
                       TControl::BtnEnter, TControl::BtnExit}) {
        Visible[c] = false;
    }
    for (TControl c : {TControl::PaPassword, TControl::bbTest, TControl::gbQuestions,
                       TControl::gbAnswer, TControl::sbEnterTask, TControl::StatusBar1}) {
        Visible[c] = true;
    }
    Caption[TSubjectField::Code] = "Введите имя пользователя";
    Caption[TSubjectField::Name] = "Введите пароль";
}

const char *FakeScreen::Name(TControl control)
{
    switch (control) {
    case TControl::gbSex:
        return "gbSex";
    case TControl::GroupBoxUser:
        return "GroupBoxUser";
    case TControl::GroupBoxPasswrd:
        return "GroupBoxPasswrd";
    case TControl::BtnEnter:
        return "BtnEnter";
    case TControl::BtnExit:
        return "BtnExit";
    case TControl::PaPassword:
        return "PaPassword";
    case TControl::bbTest:
        return "bbTest";
    case TControl::gbQuestions:
        return "gbQuestions";
    case TControl::gbAnswer:
        return "gbAnswer";
    case TControl::sbEnterTask:
        return "sbEnterTask";
    case TControl::StatusBar1:
        return "StatusBar1";
    }
    return "?";
}

bool FakeScreen::Showing(TControl control) const
{
    const TControl container = ContainerOf(control);
    return Visible.at(control) && Visible.at(container);
}

void FakeScreen::SetVisible(TControl control, bool visible)
{
    Visible[control] = visible;
    Log.push_back(std::string(visible ? "show " : "hide ") + Name(control));
    // Hiding the control that holds the focus passes it to the window.
    if (Focus && !Showing(GroupOf(*Focus))) {
        Focus.reset();
    }
}

void FakeScreen::SetGroupCaption(TSubjectField field, const std::string &caption)
{
    Caption[field] = caption;
    Log.push_back(std::string("caption ") + FieldName(field));
}

std::string FakeScreen::EditText(TSubjectField field) const
{
    const auto it = Text.find(field);
    return it == Text.end() ? std::string() : it->second;
}

void FakeScreen::ClearEdit(TSubjectField field)
{
    Text[field].clear();
    Log.push_back(std::string("clear ") + FieldName(field));
}

void FakeScreen::ClearPasswordChar()
{
    PasswordMasked = false;
    Log.push_back("password char none");
}

void FakeScreen::FocusEdit(TSubjectField field)
{
    Log.push_back(std::string("focus ") + FieldName(field));
    if (Showing(GroupOf(field))) {
        Focus = field;
    }
}

void FakeScreen::SetQuestionText(const std::string &text)
{
    Question = text;
    Log.push_back("question");
}

void FakeScreen::ShowSampleStatement()
{
    Log.push_back("sample");
    Question = "sample";
}

void FakeScreen::ShowClosingLines(const std::vector<std::string> &lines)
{
    Instruction = lines;
    Log.push_back("closing lines");
}

void FakeScreen::SetStatusText(int panel, const std::string &text)
{
    Status.at(static_cast<std::size_t>(panel)) = text;
    Log.push_back("status " + std::to_string(panel));
}

void FakeScreen::SetEnterTaskEnabled(bool enabled)
{
    EnterTaskOn = enabled;
    Log.push_back(enabled ? "enable sbEnterTask" : "disable sbEnterTask");
}

void FakeScreen::CreateAnswerButtons()
{
    for (std::size_t index = 0; index < Buttons.size(); ++index) {
        Buttons.at(index) = Button{};
        Buttons.at(index).Created = true;
        Log.push_back("create answer " + std::to_string(index));
    }
}

void FakeScreen::SetAnswerDown(int index, bool down)
{
    Button &b = Buttons.at(static_cast<std::size_t>(index));
    Log.push_back("down " + std::to_string(index) + (down ? " true" : " false"));
    if (down) {
        for (Button &other : Buttons) {
            other.Down = false;
        }
        b.Down = true;
    } else if (AllowAllUp) {
        b.Down = false;
    }
}

bool FakeScreen::AnswerDown(int index) const
{
    return Buttons.at(static_cast<std::size_t>(index)).Down;
}

void FakeScreen::SetAllowAllUp(int index, bool allow)
{
    Log.push_back("allow all up " + std::to_string(index) + (allow ? " true" : " false"));
    AllowAllUp = allow;
}

void FakeScreen::SetAnswerFontColour(int index, TColour colour)
{
    Buttons.at(static_cast<std::size_t>(index)).Colour = colour;
    Log.push_back("colour " + std::to_string(index) + " " + ColourName(colour));
}

void FakeScreen::AttachAnswerClick(int index)
{
    Buttons.at(static_cast<std::size_t>(index)).Attached = true;
    Log.push_back("attach " + std::to_string(index));
}

void FakeScreen::MovePointer(std::uint16_t x, std::uint16_t y)
{
    ++PointerMoves;
    Log.push_back("pointer " + std::to_string(x) + "," + std::to_string(y));
}

void FakeScreen::PlaySound(const std::string &name)
{
    Log.push_back("sound " + name);
}

void FakeScreen::ActivateKeyboardLayout(const std::string &layoutId)
{
    Log.push_back("layout " + layoutId);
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
    Log.push_back("when shown");
    if (HoldShown) {
        HeldTasks.push_back(std::move(task));
    } else {
        task();
    }
}

void FakeScreen::RunShown()
{
    auto tasks = std::move(HeldTasks);
    HeldTasks.clear();
    for (auto &task : tasks) {
        task();
    }
}

void FakeScreen::Type(TSubjectField field, const std::string &text)
{
    Text[field] += text;
}

void FakeScreen::ClickAnswer(int index)
{
    Button &b = Buttons.at(static_cast<std::size_t>(index));
    if (b.Down && AllowAllUp) {
        b.Down = false;
    } else {
        for (Button &other : Buttons) {
            other.Down = false;
        }
        b.Down = true;
    }
    if (b.Attached && AnswerClick) {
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
    long long micro =
        ((Wall.Time.Hour * 60LL + Wall.Time.Minute) * 60 + Wall.Time.Second) * 1000000LL +
        Wall.Time.Millisecond * 1000LL + WallMicro + step.count();
    const long long day = 86400LL * 1000000LL;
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
    WallMicro = 0;
}
