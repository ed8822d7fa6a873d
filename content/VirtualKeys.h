#pragma once

#include <cstdint>

// Windows virtual-key codes: how the examination and the station name a key on every platform.
namespace VirtualKeys {

constexpr std::uint16_t Backspace = 8;
constexpr std::uint16_t Tab = 9;
constexpr std::uint16_t Return = 13;
constexpr std::uint16_t Shift = 16;
constexpr std::uint16_t Control = 17;
constexpr std::uint16_t Menu = 18; // Alt
constexpr std::uint16_t Pause = 19;
constexpr std::uint16_t CapsLock = 20;
constexpr std::uint16_t Escape = 27;
constexpr std::uint16_t Space = 32;
constexpr std::uint16_t PageUp = 33;
constexpr std::uint16_t PageDown = 34;
constexpr std::uint16_t End = 35;
constexpr std::uint16_t Home = 36;
constexpr std::uint16_t Left = 37;
constexpr std::uint16_t Up = 38;
constexpr std::uint16_t Right = 39;
constexpr std::uint16_t Down = 40;
constexpr std::uint16_t Insert = 45;
constexpr std::uint16_t Delete = 46;
// The main keyboard's digits 0 to 9 follow Digit0, the letters A to Z follow LetterA.
constexpr std::uint16_t Digit0 = 48;
constexpr std::uint16_t Digit1 = 49;
constexpr std::uint16_t LetterA = 65;
constexpr std::uint16_t LeftWin = 91;
constexpr std::uint16_t RightWin = 92;
// The keypad's digits 0 to 9 follow Keypad0.
constexpr std::uint16_t Keypad0 = 96;
constexpr std::uint16_t KeypadMultiply = 106;
constexpr std::uint16_t KeypadAdd = 107;
constexpr std::uint16_t KeypadSubtract = 109;
constexpr std::uint16_t KeypadDecimal = 110;
constexpr std::uint16_t KeypadDivide = 111;
// F1 to F24 follow one another.
constexpr std::uint16_t F1 = 112;
constexpr std::uint16_t F2 = 113;
constexpr std::uint16_t F4 = 115;

} // namespace VirtualKeys
