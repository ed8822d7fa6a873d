/*
 * Decides from the key code first, then from the modifiers held, whether a stroke is to be
 * swallowed.
 */
#include "StationKeys.h"

namespace {

// Windows virtual-key codes.
constexpr std::uint32_t VkTab = 0x09;
constexpr std::uint32_t VkEscape = 0x1B;
constexpr std::uint32_t VkLeftWin = 0x5B;
constexpr std::uint32_t VkRightWin = 0x5C;
constexpr std::uint32_t VkF4 = 0x73;

} // namespace

bool TakesAwayFromStation(const TKeyStroke &stroke)
{
    switch (stroke.VirtualKey) {
    case VkLeftWin:
    case VkRightWin:
        return true;
    case VkTab:
    case VkF4:
        return stroke.Alt || stroke.Win;
    case VkEscape:
        return stroke.Alt || stroke.Ctrl || stroke.Win;
    default:
        // Win with D (0x44) is swallowed here, while Alt+D or Ctrl+D passes.
        return stroke.Win;
    }
}
