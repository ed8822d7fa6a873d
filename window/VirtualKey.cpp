/*
 * Turns Qt key events into Windows virtual-key codes and shift-state bits. VirtualKey takes the
 * native code where Windows supplies one; otherwise it derives a code from the Qt key, trying
 * KeypadKey first for keypad events and then MainKey. In both helpers 0 means no match, so it can
 * serve as the signal to go on to the next table. ShiftState is independent of that path and reads
 * just the event's modifiers.
 */
#include "VirtualKey.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QString>

namespace {

constexpr std::uint16_t VkDigit0 = 48;
constexpr std::uint16_t VkDigit1 = 49;
constexpr std::uint16_t VkLetterA = 65;
constexpr std::uint16_t VkKeypad0 = 96;
constexpr std::uint16_t VkF1 = 112;
constexpr int FunctionKeyCount = 24;

// Covers the keypad keys whose codes differ from the main keyboard's: digit 7 gives 96 + 7 = 103.
// Keypad Enter or Home yields 0 here and gets its code from MainKey.
std::uint16_t KeypadKey(int key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return static_cast<std::uint16_t>(VkKeypad0 + (key - Qt::Key_0));
    }
    switch (key) {
    case Qt::Key_Asterisk:
        return 106;
    case Qt::Key_Plus:
        return 107;
    case Qt::Key_Minus:
        return 109;
    case Qt::Key_Period:
    case Qt::Key_Comma:
        return 110;
    case Qt::Key_Slash:
        return 111;
    default:
        return 0;
    }
}

std::uint16_t MainKey(int key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return static_cast<std::uint16_t>(VkDigit0 + (key - Qt::Key_0));
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return static_cast<std::uint16_t>(VkLetterA + (key - Qt::Key_A));
    }
    // Qt numbers its function keys consecutively, so the offset carries over: F5 gives 112 + 4 =
    // 116. F25 and above fall through to the switch and end as 0.
    if (key >= Qt::Key_F1 && key < Qt::Key_F1 + FunctionKeyCount) {
        return static_cast<std::uint16_t>(VkF1 + (key - Qt::Key_F1));
    }
    switch (key) {
    // Shift with the digit keys gives these on both the US and the Russian layout.
    case Qt::Key_ParenRight:
        return VkDigit0;
    case Qt::Key_Exclam:
        return VkDigit1;
    case Qt::Key_Percent:
        return VkDigit0 + 5;
    case Qt::Key_Asterisk:
        return VkDigit0 + 8;
    case Qt::Key_ParenLeft:
        return VkDigit0 + 9;

    case Qt::Key_Backspace:
        return 8;
    // Qt reports Shift+Tab as Key_Backtab, though the key pressed is the same.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        return 0;
    }
}

} // namespace

std::uint16_t VirtualKey(const QKeyEvent &event)
{
    // Windows hands over the code itself; events made up by a program carry none.
    if (event.nativeVirtualKey() != 0 &&
        QGuiApplication::platformName() == QLatin1String("windows")) {
        return static_cast<std::uint16_t>(event.nativeVirtualKey());
    }
    // A nonzero native code from another platform also ends up here, since it follows that
    // platform's own numbering.
    const int key = event.key();
    if (event.modifiers() & Qt::KeypadModifier) {
        if (const std::uint16_t code = KeypadKey(key)) {
            return code;
        }
    }
    return MainKey(key);
}

unsigned ShiftState(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // The bits add up, so Ctrl+Shift gives 5.
    return (modifiers & Qt::ShiftModifier ? 1U : 0U) | (modifiers & Qt::AltModifier ? 2U : 0U) |
           (modifiers & Qt::ControlModifier ? 4U : 0U);
}
