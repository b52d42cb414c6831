#pragma once
// The input vocabulary of bindings, one for VELKC, VELK and the tests: the
// names of keys, mouse actions and window events, their codes in input
// code words, the modifier combination, and the flags word of the
// interpreter's entry points.
//
// Input code words: a character key is its character code; a virtual key
// or a mouse action has bit 31 set, the modifier combination in bits 16-18
// and its code in the low half; an event is its code.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

constexpr int kCharKeyCount = 23;
constexpr int kVirtualKeyCount = 83;
constexpr int kMouseCodeCount = 17;
constexpr int kEventCount = 5;
// 4 x ALT + 2 x CTRL + 1 x SHIFT, as in bits 16-18 of an input code word.
constexpr int kModifierCombinations = 8;

// The flags word of the interpreter's entry points: the modifier keys and
// the mouse buttons held down.
constexpr int kInputShift = 1, kInputAlt = 2, kInputCtrl = 4;
constexpr int kInputLeftButton = 8, kInputRightButton = 16, kInputMiddleButton = 32;

struct TInputName {
    std::string_view name;
    int code;
};
// Character keys are bound by their character code, without modifiers;
// virtual keys by their virtual-key code, with any modifiers. A key's
// position in its table is its slot in a compiled key set.
extern const std::array<TInputName, kCharKeyCount> kCharKeys;
extern const std::array<TInputName, kVirtualKeyCount> kVirtualKeys;
// Mouse actions and events: the position is the code. Events are bound
// without modifiers; listings show their listing name ("Resize", ...).
extern const std::array<std::string_view, kMouseCodeCount> kMouseNames;
struct TEventName {
    std::string_view name;
    std::string_view listing;
};
extern const std::array<TEventName, kEventCount> kEventNames;

// The input code word of a virtual key or mouse action.
constexpr std::int32_t VirtualInputWord(int combination, int code)
{
    return static_cast<std::int32_t>(0x80000000u | static_cast<std::uint32_t>(combination) << 16 |
                                     static_cast<std::uint32_t>(code));
}

// A code that names a character key or a virtual key.
bool IsCharKey(int code);
bool IsVirtualKey(int code);

constexpr int ModifierCombination(bool alt, bool ctrl, bool shift)
{
    return (alt ? 4 : 0) + (ctrl ? 2 : 0) + (shift ? 1 : 0);
}
constexpr int CombinationOfFlags(int flags)
{
    return ModifierCombination(flags & kInputAlt, flags & kInputCtrl, flags & kInputShift);
}
constexpr int FlagsOfCombination(int combination)
{
    return (combination & 4 ? kInputAlt : 0) | (combination & 2 ? kInputCtrl : 0) | (combination & 1 ? kInputShift : 0);
}

// The input code word bit of ALT, CTRL or SHIFT (any case), else 0.
std::int32_t ModifierBitOf(std::string_view word);
// "ALT+", "CTRL+", "SHIFT+" as present in a combination, in that order.
std::string ModifierPrefix(int combination);
// Removes leading "ALT+", "CTRL+" and "SHIFT+" (any case, any order) and
// returns their combination.
int StripModifiers(std::string_view& name);

// The code of a mouse name (any case), or -1.
int MouseCodeOf(std::string_view name);
// The input code word of a canonical mouse name (modifiers and the name).
std::optional<std::int32_t> MouseInputOfName(std::string_view canonicalName);
// The canonical name of a mouse input code word, or "unknown mouse key".
std::string MouseNameOfInput(std::int32_t input);

// The code of an event name as written in a binding (any case), or -1.
int EventCodeOf(std::string_view name);
// The code of a listing name (any case).
std::optional<std::int32_t> EventInputOfName(std::string_view listingName);
// The listing name of an event code, or "unknown event key".
std::string EventNameOfInput(std::int32_t input);

// A whole input name as a binding writes it (any case): a character key,
// an event, or modifiers and a mouse action or virtual key.
enum class TInputKind { CharKey, VirtualKey, Mouse, Event };
struct TInput {
    TInputKind kind;
    int code;
    int combination;  // 0 for character keys and events
};
std::optional<TInput> InputOfName(std::string_view name);
