/*
 * Implements the bounds-checked slot reads of a binding table and the named list that owns the
 * tables, kept sorted by CompareNames. A new table starts with every slot at -1, which means
 * unbound. A code outside a table also reads as -1, so TKeySets::Lookup treats it like an empty
 * slot and falls back to the set "ALL".
 */
#include "interpreter/keysets.h"

#include "script-format/vtlname.h"

namespace interpreter {

TBindingTable::TBindingTable()
{
    // Every slot starts unbound (-1), so a set only answers for the codes the loader binds in it.
    CharSlots.fill(-1);
    for (auto& row : KeySlots) row.fill(-1);
    for (auto& row : MouseSlots) row.fill(-1);
    EventSlots.fill(-1);
}

// The index is the code minus kFirstCharCode. For example, code 65 reads CharSlots[23].
std::int32_t TBindingTable::CharSlot(int code) const { return IsCharKey(code) ? CharSlots[code - kFirstCharCode] : -1; }

std::int32_t TBindingTable::KeySlot(int combination, int code) const
{
    if (combination < 0 || combination >= kModifierCombinations || !IsVirtualKey(code)) return -1;
    return KeySlots[combination][code - kFirstKeyCode];
}

std::int32_t TBindingTable::MouseSlot(int combination, int code) const
{
    if (combination < 0 || combination >= kModifierCombinations || code < 0 || code >= kMouseCodeCount) return -1;
    return MouseSlots[combination][code];
}

std::int32_t TBindingTable::EventSlot(int code) const { return code >= 0 && code < kEventCount ? EventSlots[code] : -1; }

TKeySets::TKeySets() : TStringListOf(CompareNames) { SetSorted(true); }

const TBindingTable* TKeySets::FindKeySet(std::string_view name) const
{
    int at;
    return Find(name, at) ? Object(at).get() : nullptr;
}

TBindingTable& TKeySets::FindOrAddKeySet(std::string_view name)
{
    int at;
    // A missing name gets a fresh, all-unbound table. Add returns the position where the name
    // landed in the sorted list, and that position is used to return the new table.
    if (!Find(name, at)) at = Add(std::string(name), std::make_unique<TBindingTable>());
    return *Object(at);
}

}  // namespace interpreter
