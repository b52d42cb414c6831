#pragma once
// Key names looked up by hash, from the tables of the input vocabulary.

#include <cstdint>
#include <optional>
#include <string_view>

#include "compiler/inputset.h"
#include "compiler/velkhtbl.h"
#include "script-format/inputnames.h"

namespace velkc {

// Where a key binding lives in a key set, and its input code word.
struct TKeySlot {
    bool charKey = false;
    int combination = 0;  // modifiers; always 0 for a character key
    int index = 0;        // position in the character or virtual key table
    std::int32_t code = 0;
};

class TKeyNames {
public:
    TKeyNames();

    // Position in the table, or -1 (case does not matter).
    int CharKeyIndex(std::string_view name) const { return charKeys_.IndexOf(name); }
    int VirtualKeyIndex(std::string_view name) const { return virtualKeys_.IndexOf(name); }
    std::int32_t CharKeyCode(int index) const { return charKeys_.PayloadAt(index)->value; }
    std::int32_t VirtualKeyCode(int index) const { return virtualKeys_.PayloadAt(index)->value; }

    // A binding name (a character key, or modifiers and a virtual key).
    std::optional<TKeySlot> SlotOfKeyName(std::string_view name) const;

private:
    TIntHashTable charKeys_;
    TIntHashTable virtualKeys_;
};

class TKeySet : public TInputSet {
public:
    TKeySet() : TInputSet(kCharKeyCount + kModifierCombinations * kVirtualKeyCount) {}
    static int SlotNumber(const TKeySlot& k)
    {
        return k.charKey ? k.index : kCharKeyCount + k.combination * kVirtualKeyCount + k.index;
    }
};

}  // namespace velkc
