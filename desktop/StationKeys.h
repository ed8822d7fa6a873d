#pragma once

#include <cstdint>

// A key as a low-level keyboard hook sees it on Windows: its virtual-key code and the modifiers
// held with it.
struct TKeyStroke
{
    std::uint32_t VirtualKey = 0;
    bool Alt = false;
    bool Ctrl = false;
    bool Win = false;
};

// True for the keys that would take the subject away from the station on Windows: the Win keys
// and what is pressed with them, Alt+Tab, Alt+Esc, Ctrl+Esc (Ctrl+Shift+Esc too) and Alt+F4.
// Every other key, plain Esc included, is the program's. Ctrl+Alt+Del never reaches a program.
bool TakesAwayFromStation(const TKeyStroke &stroke);
