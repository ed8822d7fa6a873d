#pragma once

#include <QRect>
#include <array>

// How large the test panel draws what the subject reads and answers with.
enum class TPrintSize
{
    // The window's design.
    Regular,
    // The statement, the instruction and the answer buttons about twice as large, for subjects
    // who read with difficulty, in the same window.
    Large,
};

// Where the test panel's controls lie in it, and the character heights of their texts in pixels.
struct TTestLayout
{
    QRect Instruction;
    QRect InstructionMemo;
    int InstructionFontPx;
    QRect TestButton;
    QRect Statement;
    QRect StatementMemo;
    int StatementFontPx;
    QRect Answer;
    // Within Answer: no at index 0, yes at index 1.
    std::array<QRect, 2> AnswerButtons;
    int AnswerFontPx;
    QRect EnterTask;
};

const TTestLayout &TestLayout(TPrintSize size);
