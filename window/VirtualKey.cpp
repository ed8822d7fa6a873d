/*
 * Turns a Qt key event into a Windows virtual-key code, and its modifiers into a small bit mask.
 * Under Qt's Windows platform the code carried by the event is passed on; otherwise it is derived
 * from the Qt key, through the keypad table for events marked as keypad and then through the main
 * one. Both tables answer 0 for a key they lack, which lets a failed keypad lookup fall through.
 * No state is kept between calls.
 */
#include "VirtualKey.h"

#include "VirtualKeys.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QString>

namespace {

// Qt numbers its function keys up to F35, but Windows has codes only up to F24; later ones end as
// 0.
constexpr int FunctionKeyCount = 24;

// Returning 0 sends the caller on to MainKey, as happens for keypad Enter, or for Home and the
// arrows with Num Lock off.
std::uint16_t KeypadKey(int key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return static_cast<std::uint16_t>(VirtualKeys::Keypad0 + (key - Qt::Key_0));
    }
    switch (key) {
    case Qt::Key_Asterisk:
        return VirtualKeys::KeypadMultiply;
    case Qt::Key_Plus:
        return VirtualKeys::KeypadAdd;
    case Qt::Key_Minus:
        return VirtualKeys::KeypadSubtract;
    // The keypad's decimal key types a period or a comma depending on the layout; both are one
    // key.
    case Qt::Key_Period:
    case Qt::Key_Comma:
        return VirtualKeys::KeypadDecimal;
    case Qt::Key_Slash:
        return VirtualKeys::KeypadDivide;
    default:
        return 0;
    }
}

std::uint16_t MainKey(int key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return static_cast<std::uint16_t>(VirtualKeys::Digit0 + (key - Qt::Key_0));
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return static_cast<std::uint16_t>(VirtualKeys::LetterA + (key - Qt::Key_A));
    }
    // F12 lies 11 past F1, so it gives 112 + 11 = 123.
    if (key >= Qt::Key_F1 && key < Qt::Key_F1 + FunctionKeyCount) {
        return static_cast<std::uint16_t>(VirtualKeys::F1 + (key - Qt::Key_F1));
    }
    switch (key) {
    // Shift with the digit keys gives these on both the US and the Russian layout.
    case Qt::Key_ParenRight:
        return VirtualKeys::Digit0;
    case Qt::Key_Exclam:
        return VirtualKeys::Digit1;
    case Qt::Key_Percent:
        return VirtualKeys::Digit0 + 5;
    case Qt::Key_Asterisk:
        return VirtualKeys::Digit0 + 8;
    case Qt::Key_ParenLeft:
        return VirtualKeys::Digit0 + 9;

    case Qt::Key_Backspace:
        return VirtualKeys::Backspace;
    // Qt reports Shift+Tab as Backtab; the Shift itself still shows in ShiftState.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VirtualKeys::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VirtualKeys::Return;
    case Qt::Key_Shift:
        return VirtualKeys::Shift;
    case Qt::Key_Control:
        return VirtualKeys::Control;
    case Qt::Key_Alt:
        return VirtualKeys::Menu;
    case Qt::Key_Pause:
        return VirtualKeys::Pause;
    case Qt::Key_CapsLock:
        return VirtualKeys::CapsLock;
    case Qt::Key_Escape:
        return VirtualKeys::Escape;
    case Qt::Key_Space:
        return VirtualKeys::Space;
    case Qt::Key_PageUp:
        return VirtualKeys::PageUp;
    case Qt::Key_PageDown:
        return VirtualKeys::PageDown;
    case Qt::Key_End:
        return VirtualKeys::End;
    case Qt::Key_Home:
        return VirtualKeys::Home;
    case Qt::Key_Left:
        return VirtualKeys::Left;
    case Qt::Key_Up:
        return VirtualKeys::Up;
    case Qt::Key_Right:
        return VirtualKeys::Right;
    case Qt::Key_Down:
        return VirtualKeys::Down;
    case Qt::Key_Insert:
        return VirtualKeys::Insert;
    case Qt::Key_Delete:
        return VirtualKeys::Delete;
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
    const int key = event.key();
    // The keypad table has to come first, since both know the digits and the asterisk: keypad 5 is
    // 101 here, but MainKey would make it 53.
    if (event.modifiers() & Qt::KeypadModifier) {
        if (const std::uint16_t code = KeypadKey(key)) {
            return code;
        }
    }
    return MainKey(key);
}

// The bits combine, so Ctrl+Shift gives 4 + 1 = 5; other modifiers, the keypad mark among them,
// are ignored.
unsigned ShiftState(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    return (modifiers & Qt::ShiftModifier ? 1U : 0U) | (modifiers & Qt::AltModifier ? 2U : 0U) |
           (modifiers & Qt::ControlModifier ? 4U : 0U);
}
