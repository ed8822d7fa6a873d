#include "LayoutSwitch.h"

namespace {

// XKB keycodes of the PC keyboard.
constexpr quint32 LeftShift = 50;
constexpr quint32 LeftAlt = 64;

} // namespace

bool IsLayoutSwitch(quint32 keycode, Qt::KeyboardModifiers modifiers)
{
    // Whether the key's own modifier is among them differs between platforms.
    const Qt::KeyboardModifiers others =
        modifiers & (Qt::ControlModifier | Qt::MetaModifier | Qt::ShiftModifier | Qt::AltModifier);
    return (keycode == LeftShift && (others & ~Qt::ShiftModifier) == Qt::AltModifier) ||
           (keycode == LeftAlt && (others & ~Qt::AltModifier) == Qt::ShiftModifier);
}
