/*
 * Implements the editing of used and unused lists behind the sort-set and view-item dialogs.
 * TUsedListEditor holds the ordered used items and the sorted rest, and offers index-checked
 * operations for the dialogs' keys and drags. The two subclasses only turn their settings into the
 * starting lists and back, and format the rows. The starting state is kept so that Reset can
 * return to it.
 */
#include "dialogs/listeditors.h"

#include <algorithm>

TUsedListEditor::TUsedListEditor(std::vector<TItem> used, std::vector<int> all, int capacity)
    : used_(std::move(used)), capacity_(capacity)
{
    // Unused holds every code of all that is not already in use; it is kept sorted here and after
    // each Remove.
    for (int code : all)
        if (std::none_of(used_.begin(), used_.end(), [&](const TItem& i) { return i.code == code; }))
            unused_.push_back(code);
    std::sort(unused_.begin(), unused_.end());
    initialUsed_ = used_;
    initialUnused_ = unused_;
}

void TUsedListEditor::Remove(int usedIndex)
{
    if (usedIndex < 0 || usedIndex >= static_cast<int>(used_.size())) return;
    unused_.push_back(used_[static_cast<std::size_t>(usedIndex)].code);
    std::sort(unused_.begin(), unused_.end());
    used_.erase(used_.begin() + usedIndex);
}

bool TUsedListEditor::Insert(int unusedIndex, int beforeUsed)
{
    // An out-of-range unused index is ignored but still reports success, so only a full list gives
    // false.
    if (unusedIndex < 0 || unusedIndex >= static_cast<int>(unused_.size())) return true;
    if (static_cast<int>(used_.size()) >= capacity_) return false;
    // A negative row goes to the top. Any row past the end, such as the "(new)" row at
    // used_.size(), appends.
    const int at = beforeUsed < 0 ? 0 : std::min(beforeUsed, static_cast<int>(used_.size()));
    // A newly inserted item always starts ascending.
    used_.insert(used_.begin() + at, TItem{unused_[static_cast<std::size_t>(unusedIndex)], true});
    unused_.erase(unused_.begin() + unusedIndex);
    return true;
}

void TUsedListEditor::Toggle(int usedIndex)
{
    if (usedIndex < 0 || usedIndex >= static_cast<int>(used_.size())) return;
    used_[static_cast<std::size_t>(usedIndex)].ascending = !used_[static_cast<std::size_t>(usedIndex)].ascending;
}

int TUsedListEditor::MoveUp(int usedIndex)
{
    if (usedIndex <= 0 || usedIndex >= static_cast<int>(used_.size())) return usedIndex;
    std::swap(used_[static_cast<std::size_t>(usedIndex)], used_[static_cast<std::size_t>(usedIndex - 1)]);
    return usedIndex - 1;
}

int TUsedListEditor::MoveDown(int usedIndex)
{
    // The last used row stays where it is; "(new)" is at used_.size(), which is out of range here.
    if (usedIndex < 0 || usedIndex + 1 >= static_cast<int>(used_.size())) return usedIndex;
    std::swap(used_[static_cast<std::size_t>(usedIndex)], used_[static_cast<std::size_t>(usedIndex + 1)]);
    return usedIndex + 1;
}

int TUsedListEditor::MoveTo(int usedIndex, int beforeRow)
{
    const int n = static_cast<int>(used_.size());
    if (usedIndex < 0 || usedIndex >= n) return usedIndex;
    const TItem item = used_[static_cast<std::size_t>(usedIndex)];
    used_.erase(used_.begin() + usedIndex);
    int at = std::clamp(beforeRow, 0, n);
    // The index is taken after the erase. Moving row 0 of [a,b,c,d] before row 3 gives at 2 and
    // [b,c,a,d].
    if (at > usedIndex) --at;
    used_.insert(used_.begin() + at, item);
    return at;
}

namespace {

std::vector<TUsedListEditor::TItem> UsedKeys(const TSortSet& set)
{
    std::vector<TUsedListEditor::TItem> used;
    for (const TSortPair& p : set) {
        // A code beyond the known keys ends the set.
        if (p.key >= kSortKeyCount) break;
        // A key given twice is in use once, where it first comes.
        const bool again = std::any_of(used.begin(), used.end(), [&](const auto& i) { return i.code == p.key; });
        if (!again) used.push_back({p.key, p.ascending != 0});
        // skNONE itself is kept in use, and it ends the set.
        if (p.key == skNONE) break;
    }
    return used;
}

std::vector<int> Codes(int from, int to)
{
    std::vector<int> v;
    // Both ends are included.
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

std::vector<TUsedListEditor::TItem> UsedItems(const TViewItems& items)
{
    std::vector<TUsedListEditor::TItem> used;
    // Only the first ViewItemCount entries are read. A duplicate keeps its first place, and every
    // item is marked ascending.
    const int n = ViewItemCount(items);
    for (int i = 0; i < n; ++i)
        if (std::none_of(used.begin(), used.end(), [&](const auto& u) { return u.code == items[static_cast<std::size_t>(i)]; }))
            used.push_back({items[static_cast<std::size_t>(i)], true});
    return used;
}

}  // namespace

TSortSetEditor::TSortSetEditor(const TSortSet& set) : TUsedListEditor(UsedKeys(set), Codes(0, kSortKeyCount - 1), kSortPairs) {}

std::vector<std::string> TSortSetEditor::UsedRows() const
{
    std::vector<std::string> rows;
    for (const TItem& i : used_) rows.push_back(std::string(SortKeyLabel(i.code)) + (i.ascending ? "－正順" : "－逆順"));
    rows.push_back(kNewRowText);
    return rows;
}

std::vector<std::string> TSortSetEditor::UnusedRows() const
{
    std::vector<std::string> rows;
    // Shown as ascending because Insert makes every new item ascending.
    for (int code : unused_) rows.push_back(std::string(SortKeyLabel(code)) + "－正順");
    return rows;
}

TSortSet TSortSetEditor::Result() const
{
    TSortSet set{};
    // Slots that are not written stay skNONE ascending.
    for (TSortPair& p : set) p = TSortPair{skNONE, 1};
    std::size_t n = 0;
    for (const TItem& i : used_) {
        set[n++] = TSortPair{static_cast<std::uint8_t>(i.code), static_cast<std::uint8_t>(i.ascending ? 1 : 0)};
        // Writing also stops when every slot is filled, so any further used items are dropped.
        if (i.code == skNONE || n == set.size()) break;
    }
    return set;
}

TViewItemEditor::TViewItemEditor(const TViewItems& items)
    : TUsedListEditor(UsedItems(items), Codes(1, kViewItemCodes - 1), kViewItemSlots)
{
}

std::vector<std::string> TViewItemEditor::UsedRows() const
{
    std::vector<std::string> rows;
    for (const TItem& i : used_) rows.push_back(ViewItemLabel(i.code));
    rows.push_back(kNewRowText);
    return rows;
}

std::vector<std::string> TViewItemEditor::UnusedRows() const
{
    std::vector<std::string> rows;
    for (int code : unused_) rows.push_back(ViewItemLabel(code));
    return rows;
}

TViewItems TViewItemEditor::Result() const
{
    TViewItems items{};
    if (used_.empty()) {
        items[0] = viLFN;
        return items;
    }
    // Slots past the used items keep the zero from value-initialisation, and that zero ends the
    // list.
    for (std::size_t i = 0; i < used_.size() && i < items.size(); ++i) items[i] = static_cast<std::uint8_t>(used_[i].code);
    return items;
}
