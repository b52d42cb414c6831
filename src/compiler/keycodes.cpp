/*
 * Builds case-insensitive lookup tables from the character and virtual key name tables, then turns
 * a binding name into its key-set slot and input code word.
 */
#include "compiler/keycodes.h"

#include "script-format/binconst.h"

namespace velkc {

TKeyNames::TKeyNames()
{
    for (const TInputName& k : kCharKeys) charKeys_.AddInt(k.name, k.code);
    for (const TInputName& k : kVirtualKeys) virtualKeys_.AddInt(k.name, k.code);
}

std::optional<TKeySlot> TKeyNames::SlotOfKeyName(std::string_view name) const
{
    // A character key is tried first; its slot carries no modifier combination.
    int index = CharKeyIndex(name);
    if (index >= 0) return TKeySlot{true, 0, index, CharKeyCode(index)};
    int combination = StripModifiers(name);
    index = VirtualKeyIndex(name);
    if (index < 0) return std::nullopt;
    return TKeySlot{false, combination, index, VirtualInputWord(combination, VirtualKeyCode(index))};
}

}  // namespace velkc
