#pragma once
// The editors behind the sort-set and view-item dialogs, without windows:
// a list of items in use (in order, with a direction for sort keys) and a
// sorted list of the others, moved between by the dialog's keys.

#include <string>
#include <vector>

#include "panes/sortset.h"
#include "panes/viewitems.h"

// "これ以上追加できません": the list in use is full.
inline constexpr char kListFullText[] = "これ以上追加できません";
// The last row of the list in use: the insertion point at its end.
inline constexpr char kNewRowText[] = "(new)";

class TUsedListEditor {
public:
    struct TItem {
        int code = 0;
        bool ascending = true;
    };
    const std::vector<TItem>& Used() const { return used_; }
    const std::vector<int>& Unused() const { return unused_; }
    // Moves a used item back to the others (the "(new)" row or an index out
    // of range does nothing).
    void Remove(int usedIndex);
    // Puts an unused item before the used row (at the top when none, before
    // "(new)" at the end). False when the list in use is full.
    bool Insert(int unusedIndex, int beforeUsed);
    void Toggle(int usedIndex);
    // Up or down by one; never past "(new)". The item's new row.
    int MoveUp(int usedIndex);
    int MoveDown(int usedIndex);
    // Drag and drop within the list in use: the item lands before the row.
    int MoveTo(int usedIndex, int beforeRow);
    void Reset() { used_ = initialUsed_, unused_ = initialUnused_; }

protected:
    TUsedListEditor(std::vector<TItem> used, std::vector<int> all, int capacity);
    std::vector<TItem> used_;
    std::vector<int> unused_;

private:
    std::vector<TItem> initialUsed_;
    std::vector<int> initialUnused_;
    int capacity_;
};

class TSortSetEditor : public TUsedListEditor {
public:
    explicit TSortSetEditor(const TSortSet& set);
    // label + "－正順" / "－逆順"; the rows of the list in use end with "(new)".
    std::vector<std::string> UsedRows() const;
    std::vector<std::string> UnusedRows() const;
    // The keys in use in order, writing stopping after NONE; NONE ascending
    // first when none is in use.
    TSortSet Result() const;
};

class TViewItemEditor : public TUsedListEditor {
public:
    explicit TViewItemEditor(const TViewItems& items);
    std::vector<std::string> UsedRows() const;
    std::vector<std::string> UnusedRows() const;
    // The items in use, 0-terminated; viLFN alone when none.
    TViewItems Result() const;
};
