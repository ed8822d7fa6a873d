#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The flags of the Windows accessibility features whose hotkeys open a dialog with a way to the
// system's settings: sticky keys (Shift five times), filter keys (right Shift held for 8 s),
// toggle keys (Num Lock held for 5 s) and high contrast (left Alt + left Shift + Print Screen).
// Each as the system told it, or none where it would not.
struct TAccessibilityFlags
{
    std::optional<std::uint32_t> StickyKeys;
    std::optional<std::uint32_t> FilterKeys;
    std::optional<std::uint32_t> ToggleKeys;
    std::optional<std::uint32_t> HighContrast;

    bool operator==(const TAccessibilityFlags &) const = default;
};

// The same with every hotkey off; the features themselves, where one is on, stay on.
TAccessibilityFlags WithoutHotkeys(const TAccessibilityFlags &flags);

// As kept on disk while the lock lasts, so that a start after a crash puts them back: a line
// "Name=0x…" each, for those the system told.
std::string SavedText(const TAccessibilityFlags &flags);
// None where the text is not one SavedText wrote.
std::optional<TAccessibilityFlags> ParseSaved(const std::string &text);
