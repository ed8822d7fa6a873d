#pragma once

#include <cstdint>

class QKeyEvent;

// The Windows virtual-key code of the physical key that was pressed: Enter 13, Esc 27, F1 112,
// the main keyboard's 0 to 9 are 48 to 57 whatever the layout and Shift, the keypad's 96 to 105.
// 0 for a key with no code of its own here.
std::uint16_t VirtualKey(const QKeyEvent &event);

// The Windows shift state of a key event: 1 Shift, 2 Alt, 4 Ctrl.
unsigned ShiftState(const QKeyEvent &event);
