/*
 * Holds the state of one file pane: where it points, the sorted entries with their marks, the
 * cursor and top line, masks, sort order and display settings. Changes go to an optional TPaneView
 * and are reported through OnDirInfo. Every re-read passes through ReloadWith, which saves the
 * cursor name and the marked names, runs a read step (Adopt of a lister's or a handed-over
 * listing, or a plain re-sort), marks those names again through Remark, then places the cursor and
 * top line. Setters return early when nothing changes; otherwise they either recompute the look
 * through LookChanged or read again through Reload or Resort.
 */
#include "panes/panestate.h"

#include <algorithm>
#include <cstdlib>

#include "panes/markstore.h"
#include "platform/orumask.h"
#include "platform/sjis.h"
#include "platform/textcase.h"

// currentMask_ copies defaultMask_ in the initializer list, which works only because defaultMask_
// is declared before currentMask_ in the class.
TPaneState::TPaneState(const TCustData& cust)
    : cust_(cust),
      defaultMask_(OpenMask(cust.MASKTYPE)),
      currentMask_(defaultMask_),
      sortSet_(cust.SORTSETS),
      viewItems_(cust.VIEWITEMS)
{
    entries_.SortSet = sortSet_;
    // Until SetMeasure supplies a measure, the width comes from the default-constructed metrics_.
    columnWidth_ = ::ColumnWidth(viewItems_, cust_, metrics_);
}

TPaneState::~TPaneState() = default;

void TPaneState::SetMeasure(const TTextMeasure* measure)
{
    measure_ = measure;
    // With nullptr, LookChanged skips measuring and keeps the last metrics, but it still
    // recomputes the width and relayouts the view.
    LookChanged();
}

void TPaneState::SetLocation(std::string panePath, int arcType, std::string arcInnerPath, std::string arcTypeName)
{
    panePath_ = std::move(panePath);
    arcType_ = arcType;
    arcInnerPath_ = std::move(arcInnerPath);
    arcTypeName_ = std::move(arcTypeName);
}

void TPaneState::EnterLocation(std::string panePath, const TViewItems& items, const TSortSet& sortSet, int arcType,
                               std::string arcInnerPath)
{
    panePath_ = std::move(panePath);
    arcType_ = arcType;
    arcInnerPath_ = std::move(arcInnerPath);
    // Only leaving an archive clears the type name; entering one keeps the old name, because this
    // method takes no name.
    if (arcType == 0) arcTypeName_.clear();
    cust_.SORTSETS = sortSet;
    sortSet_ = sortSet;
    currentMask_ = defaultMask_;
    currentAttrMasks_ = defaultAttrMasks_;
    // The comparison is made before viewItems_ is overwritten, so LookChanged runs only for a real
    // change; nothing is read or sorted here.
    const bool newLook = !SameViewItems(items, viewItems_);
    cust_.VIEWITEMS = items;
    viewItems_ = items;
    if (newLook) LookChanged();
}

std::string TPaneState::DirPathWithSlash() const
{
    // An empty path stays empty instead of becoming a lone backslash.
    return panePath_.empty() ? std::string() : SjisIncludeTrailingBackslash(panePath_);
}

std::string TPaneState::DirPathWithoutSlash() const { return SjisExcludeTrailingBackslash(panePath_); }

// --- listings

void TPaneState::Adopt(TListing listing)
{
    // The old entries live on until the reload is done: the mark store
    // holds views of their names.
    retired_ = std::move(entries_);
    entries_ = std::move(listing.entries);
    entries_.SortSet = sortSet_;
    entries_.DirNoExt = dirNoExt_;
    status_ = listing.status;
    totalSize_ = listing.totalSize;
    // The totals restart at zero and every flag is cleared, so the counts and the flags agree;
    // Remark rebuilds both through MarkEntry.
    markedCount_ = 0;
    markedSize_ = 0;
    for (int i = 0; i < entries_.Count(); ++i) entries_[i].Marked = false;
    entries_.Sort();
}

void TPaneState::ShowListing(TListing listing, std::string_view cursorName)
{
    if (view_) view_->BeginUpdate();
    Adopt(std::move(listing));
    // No marks are carried over here, so the old entries can go at once.
    retired_.Clear();
    int found = cursorName.empty() ? -1 : FindEntry(cursorName);
    itemIndex_ = found >= 0 ? found : 0;
    // The top line snaps to a page boundary: with a page of 20 and the name found at 45, the top
    // becomes 40.
    topIndex_ = found >= 0 ? Page() * (found / Page()) : 0;
    if (view_) {
        view_->EndUpdate();
        view_->Repaint();
    }
    if (OnDirInfo) OnDirInfo(*this);
}

int TPaneState::FindEntry(std::string_view name) const
{
    // The same name as it was first; otherwise one that differs only in case.
    for (int i = 0; i < entries_.Count(); ++i)
        if (entries_[i].FileName() == name) return i;
    return entries_.IndexOfName(name);
}

void TPaneState::ReloadWith(const TReadStep& read, bool keepMarks)
{
    if (view_) view_->BeginUpdate();
    // The cursor name is read before the read step replaces entries_.
    const bool hadEntries = !entries_.Empty();
    const int oldCursor = itemIndex_, oldTop = topIndex_;
    std::string cursorName;
    if (const TFileInfo* e = entries_.At(itemIndex_)) cursorName = e->FileName();

    std::unique_ptr<TUNCLBoxMarkHash> store;
    // A store is built only when marks are kept and at least one exists, sized by the marked
    // count.
    if (keepMarks && hadEntries && markedCount_ > 0) {
        store = std::make_unique<TUNCLBoxMarkHash>(markedCount_);
        for (int i = 0; i < entries_.Count(); ++i)
            if (entries_[i].Marked) store->Add(entries_[i].FileName());
    }
    try {
        read();
    } catch (...) {
        // On failure the old entries are dropped and BeginUpdate is balanced before rethrowing;
        // the store is freed by unique_ptr.
        retired_.Clear();
        if (view_) view_->EndUpdate();
        throw;
    }
    if (store && store->Count() > 0 && !entries_.Empty()) Remark(*store);
    // The store goes before retired_ is cleared, since it holds views of the retired names.
    store.reset();
    retired_.Clear();

    const int count = entries_.Count();
    int cursor = cursorName.empty() ? -1 : FindEntry(cursorName);
    if (cursor < 0) cursor = oldCursor;
    // The cursor goes to the saved name if it is still listed, else to the old index, clamped: an
    // old index 50 with 30 new entries becomes 29; with no entries it becomes 0.
    cursor = count == 0 ? 0 : std::clamp(cursor, 0, count - 1);
    itemIndex_ = cursor;
    const int page = Page();
    // The old top line is kept only while the cursor stays strictly below it and inside its page:
    // page 20, oldTop 10, cursor 25 keeps 10; cursor 35 gives 20; cursor 10 also snaps, giving 0.
    if (!hadEntries || oldTop >= cursor || cursor >= oldTop + page) topIndex_ = page * (cursor / page);
    else topIndex_ = oldTop;

    if (view_) {
        view_->EndUpdate();
        view_->Repaint();
    }
    if (OnDirInfo) OnDirInfo(*this);
}

void TPaneState::Reload()
{
    if (!lister_) return;
    // The lister reads with this pane's current masks and location.
    ReloadWith([this] { Adopt(lister_->ReadListing(*this)); }, true);
}

void TPaneState::Resort()
{
    // Resort reads nothing new, so the Marked flags and totals stay on the entries and no mark
    // store is needed.
    ReloadWith(
        [this] {
            entries_.SortSet = sortSet_;
            entries_.DirNoExt = dirNoExt_;
            entries_.Sort();
        },
        false);
}

void TPaneState::TakeOverListing(TListing listing)
{
    // listing is captured by reference and moved only inside the read step, which ReloadWith runs
    // synchronously.
    ReloadWith([this, &listing] { Adopt(std::move(listing)); }, true);
}

bool TPaneState::ReplaceIfChanged(TListing listing)
{
    // The new listing is sorted the way the shown one is, so the two can be compared pair by pair.
    listing.entries.SortSet = sortSet_;
    listing.entries.DirNoExt = dirNoExt_;
    listing.entries.Sort();
    bool same = listing.entries.Count() == entries_.Count() && listing.status == status_;
    for (int i = 0; same && i < entries_.Count(); ++i) same = SameEntry(listing.entries[i], entries_[i]);
    if (same) return false;
    TakeOverListing(std::move(listing));
    return true;
}

// --- queries

const TFileInfo* TPaneState::CurrentEntry()
{
    if (entries_.Empty()) return nullptr;
    // An out-of-range cursor is reset to 0 as a side effect.
    if (!entries_.InRange(itemIndex_)) itemIndex_ = 0;
    return entries_.At(itemIndex_);
}

std::string TPaneState::EntryName(int i) const
{
    const TFileInfo* e = entries_.At(i);
    return e ? e->FileName() : std::string();
}

std::string TPaneState::CurrentName()
{
    const TFileInfo* e = CurrentEntry();
    return e ? e->FileName() : std::string();
}

std::string TPaneState::StatusText() const
{
    if (!entries_.Empty()) return std::string();
    switch (status_) {
    case kPaneListed: return "-No Files-";
    case kPaneNoDrive: return "-NoDrive-";
    case kPaneNotReady: return "-NotReady-";
    case kPaneNotExist: return "-NotExist-";
    default: return "-unknown status-";
    }
}

void TPaneState::SetGeometry(int rows, int columns)
{
    // Keeping both at least 1 keeps Page() above zero, which the page divisions in ShowListing and
    // ReloadWith rely on.
    rows_ = std::max(1, rows);
    columns_ = std::max(1, columns);
}

// --- settings

void TPaneState::LookChanged()
{
    if (measure_) metrics_ = MeasurePane(*measure_, cust_);
    // An empty item set falls back to the long name alone, so a row never has zero columns.
    if (ViewItemCount(viewItems_) == 0) viewItems_ = TViewItems{viLFN};
    columnWidth_ = ::ColumnWidth(viewItems_, cust_, metrics_);
    if (view_) {
        view_->LayoutChanged();
        view_->Repaint();
    }
}

void TPaneState::SetCustData(const TCustData& data)
{
    // This test runs before cust_ is overwritten; re-sorting is skipped while nothing has been
    // listed yet.
    const bool resort = status_ != kPaneNothing && !SameSortSet(data.SORTSETS, sortSet_);
    cust_ = data;
    // Both masks reset to an open mask, but no reload follows here.
    defaultMask_ = currentMask_ = OpenMask(cust_.MASKTYPE);
    viewItems_ = cust_.VIEWITEMS;
    sortSet_ = cust_.SORTSETS;
    LookChanged();
    if (resort) Resort();
}

void TPaneState::SetViewItems(const TViewItems& items)
{
    // Returns early only when the default and the current items both already match.
    if (SameViewItems(items, cust_.VIEWITEMS) && SameViewItems(items, viewItems_)) return;
    cust_.VIEWITEMS = items;
    viewItems_ = items;
    LookChanged();
}

void TPaneState::SetCurViewItems(const TViewItems& items)
{
    if (SameViewItems(items, viewItems_)) return;
    viewItems_ = items;
    LookChanged();
}

void TPaneState::SetSortSet(const TSortSet& set)
{
    cust_.SORTSETS = set;
    // The default is stored unconditionally; SetCurSortSet re-sorts only when the current order
    // differs.
    SetCurSortSet(set);
}

void TPaneState::SetCurSortSet(const TSortSet& set)
{
    if (SameSortSet(set, sortSet_)) return;
    sortSet_ = set;
    Resort();
}

void TPaneState::SetMaskType(bool wildcard)
{
    // Switching mask type resets both masks, because a mask of one type is not valid for the
    // other, and reads again.
    if (wildcard == cust_.MASKTYPE) return;
    cust_.MASKTYPE = wildcard;
    defaultMask_ = currentMask_ = OpenMask(wildcard);
    Reload();
}

void TPaneState::SetDefaultMask(std::string_view mask)
{
    // With wildcard masks an invalid mask is dropped silently; the other type is not checked here.
    if (cust_.MASKTYPE && !IsValidMask(mask)) return;
    if (defaultMask_ == mask && currentMask_ == mask) return;
    defaultMask_ = currentMask_ = std::string(mask);
    Reload();
}

void TPaneState::SetMask(std::string_view mask)
{
    if (cust_.MASKTYPE && !IsValidMask(mask)) return;
    if (currentMask_ == mask) return;
    currentMask_ = std::string(mask);
    Reload();
}

void TPaneState::SetDefaultAttrMask(std::string_view text)
{
    TAttrMaskList masks;
    // SetText may throw before any member is touched, since masks is a local.
    masks.SetText(text);
    if (masks == defaultAttrMasks_ && masks == currentAttrMasks_) return;
    defaultAttrMasks_ = masks;
    currentAttrMasks_ = masks;
    // Attribute masks are re-read only outside an archive.
    if (arcType_ == 0) Reload();
}

void TPaneState::SetAttrMask(std::string_view text)
{
    TAttrMaskList masks;
    masks.SetText(text);
    if (masks == currentAttrMasks_) return;
    currentAttrMasks_ = masks;
    if (arcType_ == 0) Reload();
}

// field refers into cust_, so the width is stored in the settings themselves.
void TPaneState::SetWidth(std::int32_t& field, int n)
{
    // A negative width would make cells run backwards.
    if (n < 0 || n == field) return;
    field = n;
    LookChanged();
}

void TPaneState::SetShowIcon(int mode)
{
    if (mode == cust_.ShowIcon) return;
    cust_.ShowIcon = static_cast<std::uint8_t>(mode);
    LookChanged();
}

void TPaneState::SetFontHeight(int height)
{
    if (height == fontHeight_) return;
    fontHeight_ = height;
    LookChanged();
}

int TPaneState::ItemHeight() const
{
    // For example a font height of -12 gives 14, raised to 32 with large icons.
    int h = std::abs(fontHeight_) + 2;
    if (cust_.ShowIcon == 1) return std::max(h, 16);
    if (cust_.ShowIcon == 2) return std::max(h, 32);
    return h;
}

void TPaneState::SetDirNoExt(bool on)
{
    if (on == dirNoExt_) return;
    dirNoExt_ = on;
    Resort();
}

void TPaneState::SetShowInactiveCursor(bool on)
{
    if (on == showInactiveCursor_) return;
    showInactiveCursor_ = on;
    // Only painting changes here, so no relayout is needed.
    if (view_) view_->Repaint();
}

void TPaneState::SetUseUnderLine(bool on)
{
    if (on == cust_.UseUnderLine) return;
    cust_.UseUnderLine = on;
    if (view_) view_->Repaint();
}

TRowLayout TPaneState::LayoutRow(int i) const
{
    const TFileInfo* e = entries_.At(i);
    if (!e) return TRowLayout();
    return ::LayoutRow(*e, TRowContext{cust_, viewItems_, metrics_, dirNoExt_});
}
