#include "AccessibilityKeys.h"

#include <array>
#include <cstdio>
#include <sstream>
#include <utility>

namespace {

// SKF_HOTKEYACTIVE, FKF_HOTKEYACTIVE, TKF_HOTKEYACTIVE and HCF_HOTKEYACTIVE alike.
constexpr std::uint32_t HotkeyActive = 0x00000004;

using TField = std::optional<std::uint32_t> TAccessibilityFlags::*;
constexpr std::array<std::pair<const char *, TField>, 4> Fields = {{
    {"StickyKeys", &TAccessibilityFlags::StickyKeys},
    {"FilterKeys", &TAccessibilityFlags::FilterKeys},
    {"ToggleKeys", &TAccessibilityFlags::ToggleKeys},
    {"HighContrast", &TAccessibilityFlags::HighContrast},
}};

} // namespace

TAccessibilityFlags WithoutHotkeys(const TAccessibilityFlags &flags)
{
    TAccessibilityFlags silenced = flags;
    for (const auto &[name, field] : Fields) {
        if (silenced.*field) {
            *(silenced.*field) &= ~HotkeyActive;
        }
    }
    return silenced;
}

std::string SavedText(const TAccessibilityFlags &flags)
{
    std::string text;
    for (const auto &[name, field] : Fields) {
        if (const std::optional<std::uint32_t> value = flags.*field) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%08X", *value);
            text += std::string(name) + "=" + hex + "\n";
        }
    }
    return text;
}

std::optional<TAccessibilityFlags> ParseSaved(const std::string &text)
{
    TAccessibilityFlags flags;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t equals = line.find('=');
        const std::string value = equals == std::string::npos ? "" : line.substr(equals + 1);
        TField found = nullptr;
        for (const auto &[name, field] : Fields) {
            if (line.compare(0, equals, name) == 0 && equals == std::string(name).size()) {
                found = field;
            }
        }
        if (!found || flags.*found || value.size() != 10 || value.compare(0, 2, "0x") != 0 ||
            value.find_first_not_of("0123456789ABCDEF", 2) != std::string::npos) {
            return std::nullopt;
        }
        flags.*found = static_cast<std::uint32_t>(std::stoul(value.substr(2), nullptr, 16));
    }
    return flags;
}
