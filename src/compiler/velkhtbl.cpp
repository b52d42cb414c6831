/*
 * Looks names up in and adds them to the fixed-size hash tables. A TNameKey upper-cases a name
 * once and computes its slot only when first asked. IndexOf first checks the taken bitmap at the
 * home slot, then probes onward in fixed steps. Insert claims the first free slot on the same
 * probe path and appends the name, so entry numbers follow insertion order. Each successful insert
 * moves the shared name-tables version on.
 */
#include "compiler/velkhtbl.h"

#include "platform/rotationhash.h"

namespace velkc {

namespace {

// The capacity is a power of two, so masking wraps a slot into 0..0x3FFF.
constexpr int kSlotMask = TVELKHash::kCapacity - 1;
// Odd, so probing visits every slot before it returns to the first.
constexpr int kProbeStep = 4211;

}  // namespace

TNameKey::TNameKey(std::string_view name) : name_(name)
{
    // Names longer than the 128-byte buffer are upper-cased into long_, and upper_ views it there.
    if (name.size() > sizeof buffer_) {
        long_ = UpperName(name);
        upper_ = long_;
        return;
    }
    TUpperBytes bytes(name);
    for (std::size_t i = 0; i < name.size(); ++i) buffer_[i] = static_cast<char>(bytes.At(i));
    upper_ = std::string_view(buffer_, name.size());
}

int TNameKey::Slot() const
{
    // Many names are looked up in none of the hash tables.
    if (slot_ < 0) slot_ = RotationHash(upper_);
    return slot_;
}

TVELKHash::TVELKHash() : slots_(kCapacity, kFreeSlot), taken_(kCapacity / 32, 0)
{
    names_.reserve(64);
}

int TVELKHash::HashSlot(std::string_view name)
{
    static_assert(kCapacity == 0x4000, "the rotation hash gives 14-bit slots");
    return TNameKey(name).Slot();
}

int TVELKHash::IndexOf(std::string_view name) const
{
    return IndexOf(TNameKey(name));
}

int TVELKHash::IndexOf(const TNameKey& key) const
{
    const std::string_view name = key.Name();
    const int first = key.Slot();
    // An untaken home slot means no name starting its probe here was ever inserted, so the lookup
    // ends without reading slots_.
    if (!(taken_[static_cast<std::size_t>(first) / 32] >> (first % 32) & 1)) return -1;
    int slot = first;
    do {
        const int n = slots_[static_cast<std::size_t>(slot)];
        // Insert would have placed the name in the first free slot on this path, so a free slot
        // ends the search.
        if (n == kFreeSlot) return -1;
        if (SameName(names_[static_cast<std::size_t>(n)], name)) return n;
        slot = (slot + kProbeStep) & kSlotMask;
    } while (slot != first);
    return -1;
}

int TVELKHash::Insert(std::string_view name)
{
    if (Count() >= kCapacity) throw EHashFull("Table full(1)");
    const int first = HashSlot(name);
    int slot = first;
    for (;;) {
        const int n = slots_[static_cast<std::size_t>(slot)];
        if (n == kFreeSlot) break;
        if (SameName(names_[static_cast<std::size_t>(n)], name)) throw EHashAlreadyExist("Already exists");
        slot = (slot + kProbeStep) & kSlotMask;
        if (slot == first) throw EHashFull("Table full(2)");
    }
    // The entry number is the count before the name is appended, e.g. the third name gets 2.
    slots_[static_cast<std::size_t>(slot)] = static_cast<std::uint16_t>(Count());
    taken_[static_cast<std::size_t>(slot) / 32] |= std::uint32_t{1} << (slot % 32);
    names_.emplace_back(name);
    NameTablesChanged();
    return Count() - 1;
}

std::optional<std::int32_t> TIntHashTable::IntOf(std::string_view name) const
{
    const TIntObj* p = Find(name);
    return p ? std::optional<std::int32_t>(p->value) : std::nullopt;
}

std::optional<std::int64_t> TInt64HashTable::Int64Of(std::string_view name) const
{
    const TInt64Obj* p = Find(name);
    return p ? std::optional<std::int64_t>(p->value) : std::nullopt;
}

int TSenHashTable::AddSen(std::string_view name, std::unique_ptr<TSenObject> code)
{
    TSenObject* p = code.get();
    int n = Add(name, std::move(code));
    // The number is written only after Add succeeds; on EHashError the buffer is already freed.
    p->number = n;
    return n;
}

int TId64StringList::OrdinalOf(std::string_view name) const
{
    const TInt64Object* p = Find(name);
    return p ? p->ordinal : -1;
}

int TStrStrList::OrdinalOf(std::string_view name) const
{
    const TStrObject* p = Find(name);
    return p ? p->ordinal : -1;
}

}  // namespace velkc
