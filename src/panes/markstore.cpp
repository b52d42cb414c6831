/*
 * Keeps marked names in fixed-size open-addressing hash tables that compare names without ASCII
 * case. Each name is hashed once: its home slot is used in every table, and its route picks the
 * first table to try. Find and Add walk the tables in ring order from there, and Add appends a
 * table when every table refuses the name. Names equal without case share one slot, so Holds can
 * still tell their exact spellings apart.
 */
#include "panes/markstore.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/rotationhash.h"
#include "platform/sjis.h"

namespace {

// A name's key (upper-cased by the file-name rules) hashed once for an
// operation: its home slot, and a second hash that chooses its table.
struct TNameKey {
    int home;
    std::uint32_t route;
};

// Names up to 512 bytes are upper-cased into the stack buffer; longer names go through
// SjisUpperCase. A lead byte and its trail byte are copied untouched, so a trail byte in the
// letter range stays as it is. Both hashes cover the same upper-cased bytes, so names equal
// without case land in the same table and slot.
TNameKey KeyOf(std::string_view name)
{
    std::string upper;
    unsigned char stack[512];
    const unsigned char* key = stack;
    if (name.size() <= sizeof stack) {
        const std::array<bool, 256>& lead = SjisLeadByteTable();
        for (std::size_t i = 0; i < name.size(); ++i) {
            unsigned char b = static_cast<unsigned char>(name[i]);
            if (lead[b] && i + 1 < name.size()) {
                stack[i] = b;
                stack[i + 1] = static_cast<unsigned char>(name[i + 1]);
                ++i;
            } else {
                stack[i] = static_cast<unsigned char>(AsciiUpper(static_cast<char>(b)));
            }
        }
    } else {
        upper = SjisUpperCase(name);
        key = reinterpret_cast<const unsigned char*>(upper.data());
    }
    std::uint32_t route = 2166136261u;  // FNV-1a
    for (std::size_t i = 0; i < name.size(); ++i) route = (route ^ key[i]) * 16777619u;
    return {RotationHash(std::string_view(reinterpret_cast<const char*>(key), name.size())), route};
}

}  // namespace

// Hashes the key as given, without the upper-casing that UNCLBoxNameSlot applies.
int UNCLBoxHashSlot(std::string_view key)
{
    return RotationHash(key);
}

int UNCLBoxNameSlot(std::string_view name) { return KeyOf(name).home; }

bool TMarkSlot::Holds(std::string_view exact) const
{
    if (name == exact) return true;
    for (std::string_view other : more)
        if (other == exact) return true;
    return false;
}

TMarkSlot* TUNCLBoxHashTbl::Find(std::string_view name) { return Find(name, UNCLBoxNameSlot(name)); }

TMarkSlot* TUNCLBoxHashTbl::Find(std::string_view name, int home)
{
    int slot = home;
    do {
        TMarkSlot& s = slots_[static_cast<std::size_t>(slot)];
        // Add never stores an empty name, so an empty slot ends the probe sequence: the name is
        // not in this table.
        if (s.name.empty()) return nullptr;
        if (SjisSameTextAscii(s.name, name)) return &s;
        slot = UNCLBoxNextSlot(slot);
    } while (slot != home);
    return nullptr;
}

TMarkSlot* TUNCLBoxHashTbl::Insert(std::string_view name) { return Insert(name, UNCLBoxNameSlot(name)); }

// Takes the first free slot on the probe sequence without looking for the name; Add calls Find
// before it.
TMarkSlot* TUNCLBoxHashTbl::Insert(std::string_view name, int home)
{
    if (count_ >= kUNCLBoxTableLoad) return nullptr;
    int slot = home;
    do {
        TMarkSlot& s = slots_[static_cast<std::size_t>(slot)];
        if (s.name.empty()) {
            s.name = name;
            ++count_;
            return &s;
        }
        slot = UNCLBoxNextSlot(slot);
    } while (slot != home);
    return nullptr;
}

TUNCLBoxMarkHash::TUNCLBoxMarkHash(int expected)
{
    // Tables half full at the expected count: short probe sequences.
    const std::size_t half = kUNCLBoxHashSlots / 2, names = static_cast<std::size_t>(std::max(expected, 0));
    // For example, when expected is half the slots plus one, there are two tables; an expected
    // count of 0 or below still gives one.
    const std::size_t tables = std::max<std::size_t>(1, (names + half - 1) / half);
    for (std::size_t i = 0; i < tables; ++i) tables_.push_back(std::make_unique<TUNCLBoxHashTbl>());
    // routes_ holds the table count at construction: a route picks among those tables only, and
    // appended tables are reached by wrapping around.
    routes_ = tables;
}

TMarkSlot* TUNCLBoxMarkHash::Find(std::string_view name)
{
    const TNameKey key = KeyOf(name);
    const std::size_t n = tables_.size(), first = key.route % routes_;
    for (std::size_t k = 0; k < n; ++k) {
        TUNCLBoxHashTbl& t = *tables_[(first + k) % n];
        if (TMarkSlot* s = t.Find(name, key.home)) return s;
        // Names pass on only from a full table, and past the tables there
        // were at first only when all were full.
        if (!t.Full() && tables_.size() == routes_) return nullptr;
    }
    return nullptr;
}

void TUNCLBoxMarkHash::Add(std::string_view name)
{
    if (name.empty()) return;  // no entry is nameless, and an empty name marks a free slot
    // count_ counts every added name, duplicates included, not only the occupied slots.
    ++count_;
    if (TMarkSlot* slot = Find(name)) {
        slot->more.push_back(name);
        return;
    }
    const TNameKey key = KeyOf(name);
    const std::size_t n = tables_.size(), first = key.route % routes_;
    for (std::size_t k = 0; k < n; ++k)
        if (tables_[(first + k) % n]->Insert(name, key.home)) return;
    tables_.push_back(std::make_unique<TUNCLBoxHashTbl>());
    tables_.back()->Insert(name, key.home);
}
