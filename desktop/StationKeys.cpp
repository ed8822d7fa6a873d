/*
 * Classifies one keystroke from its code and modifiers alone, keeping no state.
 */
#include "StationKeys.h"

#include "VirtualKeys.h"

bool TakesAwayFromStation(const TKeyStroke &stroke)
{
    switch (stroke.VirtualKey) {
    case VirtualKeys::LeftWin:
    case VirtualKeys::RightWin:
        return true;
    case VirtualKeys::Tab:
    case VirtualKeys::F4:
        return stroke.Alt || stroke.Win;
    case VirtualKeys::Escape:
        return stroke.Alt || stroke.Ctrl || stroke.Win;
    default:
        // Win+D gives true here, plain D false.
        return stroke.Win;
    }
}
