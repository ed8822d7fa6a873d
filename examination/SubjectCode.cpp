/*
 * Decides whether a subject code mixes the two alphabets confusingly. The UTF-8 text is decoded to
 * code points and its letters are sorted into Cyrillic and Latin; other characters play no part.
 * If the mix is refused, the collected letters are encoded again for the operator's message.
 */
#include "SubjectCode.h"

#include <cstdint>
#include <string_view>

namespace {

// The letters that look alike in both alphabets, Cyrillic and Latin.
constexpr std::u32string_view CyrillicLookAlikes = U"АВЕКМНОРСТХаеорсх";
// Only membership in these lists is tested. The letters look the same but differ in code point, so
// retyping one in the wrong keyboard layout would break the check.
constexpr std::u32string_view LatinLookAlikes = U"ABEKMHOPCTXaeopcx";

bool Latin(char32_t c)
{
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

bool Cyrillic(char32_t c)
{
    return c >= 0x0400 && c <= 0x04FF;
}

// The code points of well-formed UTF-8; a stray byte stands for itself.
std::u32string CodePoints(const std::string &text)
{
    std::u32string points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 1;
        // The shift leaves the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four. D0 A1 gives (0x10 << 6) | 0x21, U+0421.
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        std::size_t taken = 1;
        for (; taken < length && i + taken < text.size(); ++taken) {
            const auto next = static_cast<std::uint8_t>(text[i + taken]);
            if ((next >> 6) != 0x2) {
                break;
            }
            point = (point << 6) | (next & 0x3F);
        }
        // After a broken sequence only the lead is consumed, so a letter following it is still
        // read. The lead's own value lies below U+0400 and outside ASCII, so it counts as neither
        // alphabet.
        points.push_back(taken == length ? point : lead);
        i += taken == length ? length : 1;
    }
    return points;
}

void AppendUtf8(std::string &text, char32_t c)
{
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else {
        // Only letters of the two alphabets are written here: two bytes at most.
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Each letter once, in the order typed, with ", " between.
std::string LetterList(const std::u32string &letters)
{
    std::string list;
    std::u32string seen;
    for (const char32_t c : letters) {
        // Code points are compared, so a capital and its small letter are listed separately.
        if (seen.find(c) != std::u32string::npos) {
            continue;
        }
        seen.push_back(c);
        if (!list.empty()) {
            list += ", ";
        }
        AppendUtf8(list, c);
    }
    return list;
}

} // namespace

std::string SubjectCodeRefusal(const std::string &code)
{
    std::u32string cyrillic;
    std::u32string latin;
    bool lookAlike = false;
    for (const char32_t c : CodePoints(code)) {
        if (Cyrillic(c)) {
            cyrillic.push_back(c);
            lookAlike = lookAlike || CyrillicLookAlikes.find(c) != std::u32string_view::npos;
        } else if (Latin(c)) {
            latin.push_back(c);
            lookAlike = lookAlike || LatinLookAlikes.find(c) != std::u32string_view::npos;
        }
    }
    // One look-alike from either alphabet is enough once both are present: "Ж" with Latin "A" is
    // refused, while "Ж" with "W" passes.
    if (cyrillic.empty() || latin.empty() || !lookAlike) {
        return {};
    }
    return "В коде обследуемого «" + code +
           "» смешаны русские и латинские буквы, которые выглядят одинаково (русские: " +
           LetterList(cyrillic) + "; латинские: " + LetterList(latin) +
           "). Наберите код буквами одного алфавита: раскладку переключают левые Alt и Shift, "
           "нажатые вместе.";
}
