/*
 * Prepares a statement for display in two passes: Resolved replaces the gender marks with the
 * wanted form, scanning byte by byte, and JoinOneLetterWords then walks the result by code point
 * and swaps certain spaces for no-break ones. Scanning bytes works on UTF-8 because the three mark
 * signs are ASCII, and no byte of a multibyte character has an ASCII value. Nothing is kept
 * between calls.
 */
#include "StatementText.h"

#include <cstddef>

namespace StatementText {

namespace {

constexpr char MarkOpen = '{';
constexpr char MarkBetween = '|';
constexpr char MarkClose = '}';
const std::string NoBreakSpace = "\xC2\xA0";

bool IsMarkSign(char c)
{
    return c == MarkOpen || c == MarkBetween || c == MarkClose;
}

// The end of a run of characters that are no part of a mark's syntax, starting at from.
std::size_t FormEnd(const std::string &text, std::size_t from)
{
    // Stops at whichever mark sign comes first, so a brace inside a form ends the run and the
    // caller then rejects the mark.
    while (from < text.size() && !IsMarkSign(text[from])) {
        ++from;
    }
    return from;
}

std::string BothForms(const std::string &masculine, const std::string &feminine)
{
    // When the feminine merely extends the masculine, only the ending goes in brackets; equal
    // forms fail the size test and are written out twice.
    if (feminine.size() > masculine.size() &&
        feminine.compare(0, masculine.size(), masculine) == 0) {
        return masculine + "(" + feminine.substr(masculine.size()) + ")";
    }
    return masculine + " (" + feminine + ")";
}

// One code point of UTF-8 at i, and where the next begins. A malformed byte reads as itself.
char32_t Decode(const std::string &text, std::size_t i, std::size_t &next)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 1;
    char32_t cp = lead;
    // Leads are tested from the longest sequence down; a stray continuation byte matches none and
    // keeps length 1. For D1 8F the lead gives 0x11, and (0x11 << 6) | 0x0F is U+044F, "я".
    if (lead >= 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else if (lead >= 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if (lead >= 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    }
    // A sequence cut off by the end of the text is read as one byte, so next never passes the end.
    if (length > 1 && i + length <= text.size()) {
        for (std::size_t k = 1; k < length; ++k) {
            cp = (cp << 6) | (byte(i + k) & 0x3F);
        }
    } else {
        length = 1;
        cp = lead;
    }
    next = i + length;
    return cp;
}

bool IsCombining(char32_t cp)
{
    return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) ||
           (cp >= 0x1DC0 && cp <= 0x1DFF) || (cp >= 0x20D0 && cp <= 0x20FF) ||
           (cp >= 0xFE20 && cp <= 0xFE2F);
}

// Letters and digits of the scripts a statement is written in: ASCII's, and whatever lies past
// Latin-1's signs outside the blocks of punctuation and symbols.
bool IsWordCharacter(char32_t cp)
{
    if (cp < 0x80) {
        return (cp >= '0' && cp <= '9') || (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z');
    }
    if (cp < 0xC0) {
        return cp == 0xAA || cp == 0xB5 || cp == 0xBA;
    }
    // The multiplication and division signs sit among the Latin-1 letters.
    if (cp == 0xD7 || cp == 0xF7) {
        return false;
    }
    return !(cp >= 0x2000 && cp <= 0x2BFF) && !(cp >= 0x3000 && cp <= 0x303F) &&
           !(cp >= 0xFE30 && cp <= 0xFE4F) && !(cp >= 0xFF00 && cp <= 0xFF0F);
}

// A word of one letter ends a line only where the line breaks at the space after it.
std::string JoinOneLetterWords(const std::string &text)
{
    std::string joined;
    joined.reserve(text.size());
    // True while the previous character belongs to a word, so a word's last letter is not taken
    // for a word of its own.
    bool afterWord = false;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t next = 0;
        const char32_t cp = Decode(text, i, next);
        std::size_t end = next;
        if (IsWordCharacter(cp) && !afterWord) {
            std::size_t after = 0;
            // Combining marks, such as a stress accent, stay with their letter and do not make the
            // word longer.
            while (end < text.size() && IsCombining(Decode(text, end, after))) {
                end = after;
            }
            if (end < text.size() && text[end] == ' ') {
                joined.append(text, i, end - i);
                joined += NoBreakSpace;
                i = end + 1;
                // The space is consumed, so the next letter starts a new word: in "я в доме" both
                // spaces are replaced.
                afterWord = false;
                continue;
            }
        }
        // A hyphen counts as part of the word, so a single letter after one is not joined to what
        // follows.
        afterWord = IsWordCharacter(cp) || IsCombining(cp) || cp == '-';
        joined.append(text, i, end - i);
        i = end;
    }
    return joined;
}

} // namespace

TForm FormFor(int sex)
{
    switch (sex) {
    case 0:
        return TForm::Masculine;
    case 1:
        return TForm::Feminine;
    // Takes in the -1 that TScreen::SexIndex gives when no sex is chosen.
    default:
        return TForm::Both;
    }
}

std::string Resolved(const std::string &statement, TForm form)
{
    std::string text;
    text.reserve(statement.size());
    std::size_t i = 0;
    while (i < statement.size()) {
        if (statement[i] == MarkOpen) {
            const std::size_t between = FormEnd(statement, i + 1);
            // Without a separator, close is set to the text's size, which fails the test below.
            const std::size_t close =
                between < statement.size() && statement[between] == MarkBetween
                    ? FormEnd(statement, between + 1)
                    : statement.size();
            // Both forms must be non-empty. For "{x|y}" at 0, between is 2 and close is 4, giving
            // "x" and "y"; "{x|}" stays as written.
            if (close < statement.size() && statement[close] == MarkClose && between > i + 1 &&
                close > between + 1) {
                const std::string masculine = statement.substr(i + 1, between - i - 1);
                const std::string feminine = statement.substr(between + 1, close - between - 1);
                text += form == TForm::Masculine  ? masculine
                        : form == TForm::Feminine ? feminine
                                                  : BothForms(masculine, feminine);
                i = close + 1;
                continue;
            }
        }
        // A rejected brace is copied alone and the scan resumes right after it, so "{{x|y}" still
        // resolves its inner mark.
        text += statement[i];
        ++i;
    }
    return text;
}

std::string OnScreen(const std::string &statement, int sex)
{
    // Marks are resolved first so that a form of one letter is joined as well.
    return JoinOneLetterWords(Resolved(statement, FormFor(sex)));
}

} // namespace StatementText
