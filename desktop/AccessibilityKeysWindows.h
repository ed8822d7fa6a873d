#pragma once

#include "AccessibilityKeys.h"

#include <optional>

// While it lives, the hotkeys of the accessibility features are off, so that no dialog with a
// way to the settings opens over the station; as it goes they are put back as they were. What
// they were is kept on disk meanwhile: after a crash, the next start puts them back
// (PutBackLeftOver). The settings of the user's profile are never written.
class TAccessibilityHotkeysOff
{
public:
    TAccessibilityHotkeysOff();
    ~TAccessibilityHotkeysOff();
    TAccessibilityHotkeysOff(const TAccessibilityHotkeysOff &) = delete;
    TAccessibilityHotkeysOff &operator=(const TAccessibilityHotkeysOff &) = delete;

    // What a copy that ended without putting them back left behind, put back.
    static void PutBackLeftOver();

private:
    // None where nothing was turned off: what they were could not be kept.
    std::optional<TAccessibilityFlags> Saved;
};
