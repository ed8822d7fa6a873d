#pragma once

#include <QtGlobal>
#include <qnamespace.h>

// The key that completes left Alt with left Shift, which switches the keyboard layout on Windows
// by default: either of the two pressed while the other is held, nothing else with them. By XKB
// keycode, as X11 and Wayland report them: the right-hand keys do not count.
bool IsLayoutSwitch(quint32 keycode, Qt::KeyboardModifiers modifiers);
