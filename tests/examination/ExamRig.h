#pragma once

#include "Examination.h"
#include "FakeScreen.h"

#include <string>
#include <vector>

// An examination on a fake window with a hand-set clock, and the steps a subject takes.
struct ExamRig
{
    explicit ExamRig(TRecorder *recorder = nullptr)
        : Clock(&Screen.Log), Exam(Screen, Clock, Statements, recorder)
    {
        Screen.AnswerClick = [this] { Exam.sbAnswerSelectClick(); };
    }

    static std::vector<std::string> MakeStatements()
    {
        std::vector<std::string> texts;
        for (int n = 1; n <= Resource::StatementCount; ++n) {
            texts.push_back("Утверждение номер " + std::to_string(n) + ".");
        }
        return texts;
    }

    // Sex picked, code and name typed, confirmed: the instruction stage.
    void Register(int sexIndex = 1, const std::string &code = "A-17",
                  const std::string &name = "Иванова А.Б.")
    {
        Screen.Sex = sexIndex;
        Exam.cbSexChange();
        Screen.Type(TSubjectField::Code, code);
        Screen.Type(TSubjectField::Name, name);
        Exam.BtnEnterClick();
    }

    void StartTest()
    {
        Register();
        Exam.bbTestClick();
    }

    // Clicks the answer button of the digit, waits, and advances.
    void Answer(int digit, std::chrono::microseconds wait = std::chrono::milliseconds(500))
    {
        Screen.ClickAnswer(digit);
        Clock.Advance(wait);
        Exam.sbEnterTaskClick();
    }

    std::vector<std::string> Statements = MakeStatements();
    FakeScreen Screen;
    FakeClock Clock;
    TExamination Exam;
};
