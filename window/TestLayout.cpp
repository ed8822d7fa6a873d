#include "TestLayout.h"

#include "DesignFont.h"

namespace {

// The answer buttons' captions are 24 points in the design.
constexpr int AnswerCaptionPt = 24;

} // namespace

const TTestLayout &TestLayout(TPrintSize size)
{
    static const TTestLayout regular{
        .Instruction = QRect(8, 8, 1008, 385),
        .InstructionMemo = QRect(8, 24, 990, 351),
        .InstructionFontPx = 19,
        .TestButton = QRect(901, 398, 113, 30),
        .Statement = QRect(28, 448, 968, 121),
        .StatementMemo = QRect(14, 24, 940, 81),
        .StatementFontPx = 23,
        .Answer = QRect(272, 592, 473, 103),
        .AnswerButtons = {QRect(295, 34, 105, 40), QRect(89, 34, 105, 40)},
        .AnswerFontPx = PixelsFromPoints(AnswerCaptionPt),
        .EnterTask = QRect(785, 665, 160, 30),
    };
    // The statement takes the room the instruction gives up: the instruction scrolls, the
    // longest statement never does. Everything ends above the status bar.
    static const TTestLayout large{
        .Instruction = QRect(8, 4, 1008, 244),
        .InstructionMemo = QRect(8, 24, 990, 214),
        .InstructionFontPx = 36,
        .TestButton = QRect(901, 251, 113, 30),
        .Statement = QRect(8, 283, 1008, 285),
        .StatementMemo = QRect(10, 24, 988, 255),
        .StatementFontPx = 42,
        .Answer = QRect(190, 571, 610, 105),
        .AnswerButtons = {QRect(320, 19, 220, 80), QRect(70, 19, 220, 80)},
        .AnswerFontPx = 2 * PixelsFromPoints(AnswerCaptionPt),
        .EnterTask = QRect(830, 643, 160, 30),
    };
    return size == TPrintSize::Large ? large : regular;
}
