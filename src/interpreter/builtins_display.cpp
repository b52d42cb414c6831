// How the panes look: colour rules, sort sets, view items, name and
// attribute masks, column widths, the single-column layout and the cursor
// underline. Sort sets, view items and name masks act on the active pane;
// the others take a window number.
#include <algorithm>
#include <climits>

#include "interpreter/layoutaccess.h"
#include "panes/attrmask.h"
#include "panes/colorrules.h"
#include "panes/panestate.h"
#include "platform/sjis.h"

namespace interpreter {

namespace {

bool IsWindowNumber(std::int64_t w) { return w == 1 || w == 2; }

// #_RESULT 1 for window 1 or 2, else 0; true for 1 or 2.
bool GoodWindow(std::int64_t w, TInitDatas& rec)
{
    rec.Result = IsWindowNumber(w) ? 1 : 0;
    return IsWindowNumber(w);
}

TPaneState& ActivePane(TKeySrc& vtl, TVtlLayout& l) { return l.PaneSettings(vtl.Host().Panes().ActiveWindow()); }

void RepaintBoth(TVtlLayout& l)
{
    l.RepaintPane(1);
    l.RepaintPane(2);
}

// --- attribute colour rules ---------------------------------------------------

void SetAttrColorMode(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlLayout& l = HostLayout(vtl, ProcId("SetAttrColorMode"));
    const std::int64_t w = vtl.ReadNum(rec);
    const bool on = vtl.ReadNum(rec) != 0;
    if (!GoodWindow(w, rec)) return;
    l.PaneColors(static_cast<int>(w)).AttrColorEnabled = on;
    l.RepaintPane(static_cast<int>(w));
}

void ClearAttrColor(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlLayout& l = HostLayout(vtl, ProcId("ClearAttrColor"));
    const std::int64_t w = vtl.ReadNum(rec);
    if (!IsWindowNumber(w)) return;
    l.PaneColors(static_cast<int>(w)).AttrColors.Clear();
    l.RepaintPane(static_cast<int>(w));
}

// Six positions R H S A C D, each its letter, "*" or "-" in any case.
bool ValidAttrColorPattern(std::string_view pattern)
{
    static constexpr char kLetters[] = "RHSACD";
    if (pattern.size() != 6) return false;
    for (std::size_t i = 0; i < 6; ++i) {
        const char c = AsciiUpper(pattern[i]);
        if (c != kLetters[i] && c != '*' && c != '-') return false;
    }
    return true;
}

void AddAttrColor(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlLayout& l = HostLayout(vtl, ProcId("AddAttrColor"));
    const std::int64_t w = vtl.ReadNum(rec);
    const std::string pattern = vtl.ReadStr(rec);
    const auto fore = static_cast<TColor>(vtl.ReadNum(rec));
    const auto back = static_cast<TColor>(vtl.ReadNum(rec));
    rec.Result = 0;
    if (!IsWindowNumber(w) || !ValidAttrColorPattern(pattern)) return;
    l.PaneColors(static_cast<int>(w)).AttrColors.Add(pattern, fore, back);
    l.RepaintPane(static_cast<int>(w));
    rec.Result = 1;
}

// --- name colour rules (both panes) ----------------------------------------------

void ClearFileXXXColor(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlLayout& l = HostLayout(vtl, ProcId("ClearFileXXXColor"));
    const std::int64_t bits = vtl.ReadNum(rec);
    for (int w = 1; w <= 2; ++w) {
        TPaneColors& c = l.PaneColors(w);
        if (bits & 1) c.NameColors.Clear();
        if (bits & 2) c.BodyColors.Clear();
        if (bits & 4) c.ExtColors.Clear();
    }
    RepaintBoth(l);
}

template <TMatchColorList TPaneColors::*List>
void AddNameRule(TKeySrc& vtl, TInitDatas& rec, std::int32_t id)
{
    TVtlLayout& l = HostLayout(vtl, id);
    const std::string pattern = vtl.ReadStr(rec);
    const std::int64_t fore = vtl.ReadNum(rec);
    const std::int64_t back = vtl.ReadNum(rec);
    const auto isColor = [](std::int64_t c) { return c >= 0 && c <= 0xFFFFFF; };
    if (pattern.empty() || !isColor(fore) || !isColor(back)) return;
    for (int w = 1; w <= 2; ++w)
        (l.PaneColors(w).*List).Add(pattern, static_cast<TColor>(fore), static_cast<TColor>(back));
    RepaintBoth(l);
}

void AddFileNameColor(TKeySrc& vtl, TInitDatas& rec)
{
    AddNameRule<&TPaneColors::NameColors>(vtl, rec, ProcId("AddFileNameColor"));
}
void AddFileBodyColor(TKeySrc& vtl, TInitDatas& rec)
{
    AddNameRule<&TPaneColors::BodyColors>(vtl, rec, ProcId("AddFileBodyColor"));
}
void AddFileExtColor(TKeySrc& vtl, TInitDatas& rec)
{
    AddNameRule<&TPaneColors::ExtColors>(vtl, rec, ProcId("AddFileExtColor"));
}

// --- sort sets, view items, name masks of the active pane ------------------------

// The active pane's settings in their text forms. Set... changes the
// default and the current value, SetWork... the current one only.
struct TSortSetting {
    static void Set(TPaneState& pane, const std::string& text, bool work)
    {
        const TSortSet set = ParseSortSet(text);
        work ? pane.SetCurSortSet(set) : pane.SetSortSet(set);
    }
    static std::string Get(const TPaneState& pane, bool work)
    {
        return SortSetText(work ? pane.SortSet() : pane.CustData().SORTSETS);
    }
};

struct TViewItemSetting {
    static void Set(TPaneState& pane, const std::string& text, bool work)
    {
        const TViewItems items = ParseViewItems(text);
        work ? pane.SetCurViewItems(items) : pane.SetViewItems(items);
    }
    static std::string Get(const TPaneState& pane, bool work)
    {
        return ViewItemsText(work ? pane.ViewItems() : pane.CustData().VIEWITEMS);
    }
};

struct TMaskSetting {
    static void Set(TPaneState& pane, const std::string& text, bool work)
    {
        work ? pane.SetMask(text) : pane.SetDefaultMask(text);
    }
    static std::string Get(const TPaneState& pane, bool work) { return work ? pane.CurrentMask() : pane.DefaultMask(); }
};

template <class Setting, bool Work>
void SetActiveSetting(TKeySrc& vtl, TInitDatas& rec, std::int32_t id)
{
    TVtlLayout& l = HostLayout(vtl, id);
    const std::string text = vtl.ReadStr(rec);
    Setting::Set(ActivePane(vtl, l), text, Work);
}

template <class Setting, bool Work>
void GetActiveSetting(TKeySrc& vtl, TInitDatas& rec, std::int32_t id)
{
    TVtlLayout& l = HostLayout(vtl, id);
    const TVarRef target = vtl.ReadStrRef(rec);
    vtl.WriteStrVar(target, Setting::Get(ActivePane(vtl, l), Work), rec);
}

void SetSortSets(TKeySrc& vtl, TInitDatas& rec)
{
    SetActiveSetting<TSortSetting, false>(vtl, rec, ProcId("SetSortSets"));
}

void SetWorkSortSets(TKeySrc& vtl, TInitDatas& rec)
{
    SetActiveSetting<TSortSetting, true>(vtl, rec, ProcId("SetWorkSortSets"));
}

void GetSortSets(TKeySrc& vtl, TInitDatas& rec)
{
    GetActiveSetting<TSortSetting, false>(vtl, rec, ProcId("GetSortSets"));
}

void GetWorkSortSets(TKeySrc& vtl, TInitDatas& rec)
{
    GetActiveSetting<TSortSetting, true>(vtl, rec, ProcId("GetWorkSortSets"));
}

void SetViewItems(TKeySrc& vtl, TInitDatas& rec)
{
    SetActiveSetting<TViewItemSetting, false>(vtl, rec, ProcId("SetViewItems"));
}

void SetWorkViewItems(TKeySrc& vtl, TInitDatas& rec)
{
    SetActiveSetting<TViewItemSetting, true>(vtl, rec, ProcId("SetWorkViewItems"));
}

void GetViewItems(TKeySrc& vtl, TInitDatas& rec)
{
    GetActiveSetting<TViewItemSetting, false>(vtl, rec, ProcId("GetViewItems"));
}

void GetWorkViewItems(TKeySrc& vtl, TInitDatas& rec)
{
    GetActiveSetting<TViewItemSetting, true>(vtl, rec, ProcId("GetWorkViewItems"));
}

void SetMask(TKeySrc& vtl, TInitDatas& rec)
{
    SetActiveSetting<TMaskSetting, false>(vtl, rec, ProcId("SetMask"));
}

void SetWorkMask(TKeySrc& vtl, TInitDatas& rec)
{
    SetActiveSetting<TMaskSetting, true>(vtl, rec, ProcId("SetWorkMask"));
}

void GetMask(TKeySrc& vtl, TInitDatas& rec)
{
    GetActiveSetting<TMaskSetting, false>(vtl, rec, ProcId("GetMask"));
}

void GetWorkMask(TKeySrc& vtl, TInitDatas& rec)
{
    GetActiveSetting<TMaskSetting, true>(vtl, rec, ProcId("GetWorkMask"));
}

void GetMaskType(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlLayout& l = HostLayout(vtl, ProcId("GetMaskType"));
    const TVarRef target = vtl.ReadNumRef(rec);
    vtl.WriteNumVar(target, rec, ActivePane(vtl, l).CustData().MASKTYPE ? 1 : 0);
}

void SetMaskType(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlLayout& l = HostLayout(vtl, ProcId("SetMaskType"));
    const std::int64_t type = vtl.ReadNum(rec);
    if (type == 0 || type == 1) ActivePane(vtl, l).SetMaskType(type == 1);
}

// --- attribute masks of window N ---------------------------------------------------

template <bool Work>
void SetAttrMaskOf(TKeySrc& vtl, TInitDatas& rec, std::int32_t id)
{
    TVtlLayout& l = HostLayout(vtl, id);
    const std::int64_t w = vtl.ReadNum(rec);
    const std::string text = vtl.ReadStr(rec);
    if (!GoodWindow(w, rec)) return;
    TPaneState& pane = l.PaneSettings(static_cast<int>(w));
    try {
        if (Work)
            pane.SetAttrMask(text);
        else
            pane.SetDefaultAttrMask(text);
    } catch (const EAttrMaskError&) {
        rec.Result = 0;
    }
}

template <bool Work>
void GetAttrMaskOf(TKeySrc& vtl, TInitDatas& rec, std::int32_t id)
{
    TVtlLayout& l = HostLayout(vtl, id);
    const std::int64_t w = vtl.ReadNum(rec);
    const TVarRef target = vtl.ReadStrRef(rec);
    if (!GoodWindow(w, rec)) return;
    const TPaneState& pane = l.PaneSettings(static_cast<int>(w));
    vtl.WriteStrVar(target, (Work ? pane.CurrentAttrMasks() : pane.DefaultAttrMasks()).Text(), rec);
}

void SetAttrMask(TKeySrc& vtl, TInitDatas& rec) { SetAttrMaskOf<false>(vtl, rec, ProcId("SetAttrMask")); }
void SetWorkAttrMask(TKeySrc& vtl, TInitDatas& rec) { SetAttrMaskOf<true>(vtl, rec, ProcId("SetWorkAttrMask")); }
void GetAttrMask(TKeySrc& vtl, TInitDatas& rec) { GetAttrMaskOf<false>(vtl, rec, ProcId("GetAttrMask")); }
void GetWorkAttrMask(TKeySrc& vtl, TInitDatas& rec) { GetAttrMaskOf<true>(vtl, rec, ProcId("GetWorkAttrMask")); }

// --- column widths, single column, underline ------------------------------------------

using TWidthField = std::int32_t TCustData::*;
using TWidthSetter = void (TPaneState::*)(int);

// N V: the width of window N; N N: window first, then the width.
template <TWidthField Field>
void GetWidth(TKeySrc& vtl, TInitDatas& rec, std::int32_t id)
{
    TVtlLayout& l = HostLayout(vtl, id);
    const std::int64_t w = vtl.ReadNum(rec);
    const TVarRef target = vtl.ReadNumRef(rec);
    if (GoodWindow(w, rec)) vtl.WriteNumVar(target, rec, l.PaneSettings(static_cast<int>(w)).CustData().*Field);
}

template <TWidthSetter Setter>
void SetWidth(TKeySrc& vtl, TInitDatas& rec, std::int32_t id)
{
    TVtlLayout& l = HostLayout(vtl, id);
    const std::int64_t w = vtl.ReadNum(rec);
    const std::int64_t n = vtl.ReadNum(rec);
    // A width beyond int is no width: the pane ignores negative ones.
    const int width = n >= 0 && n <= INT32_MAX ? static_cast<int>(n) : -1;
    if (GoodWindow(w, rec)) (l.PaneSettings(static_cast<int>(w)).*Setter)(width);
}

void GetLongNameLen(TKeySrc& v, TInitDatas& r) { GetWidth<&TCustData::LONGNAMELEN>(v, r, ProcId("GetLongNameLen")); }
void SetLongNameLen(TKeySrc& v, TInitDatas& r) { SetWidth<&TPaneState::SetLongNameLen>(v, r, ProcId("SetLongNameLen")); }
void GetFileNameLen(TKeySrc& v, TInitDatas& r) { GetWidth<&TCustData::FILENAMELEN>(v, r, ProcId("GetFileNameLen")); }
void SetFileNameLen(TKeySrc& v, TInitDatas& r) { SetWidth<&TPaneState::SetFileNameLen>(v, r, ProcId("SetFileNameLen")); }
void GetExtLen(TKeySrc& v, TInitDatas& r) { GetWidth<&TCustData::EXTLEN>(v, r, ProcId("GetExtLen")); }
void SetExtLen(TKeySrc& v, TInitDatas& r) { SetWidth<&TPaneState::SetExtLen>(v, r, ProcId("SetExtLen")); }
void GetKeta(TKeySrc& v, TInitDatas& r) { GetWidth<&TCustData::KETA>(v, r, ProcId("GetKeta")); }
void SetKeta(TKeySrc& v, TInitDatas& r) { SetWidth<&TPaneState::SetKeta>(v, r, ProcId("SetKeta")); }
void GetCompKeta(TKeySrc& v, TInitDatas& r) { GetWidth<&TCustData::COMPKETA>(v, r, ProcId("GetCompKeta")); }
void SetCompKeta(TKeySrc& v, TInitDatas& r) { SetWidth<&TPaneState::SetCompKeta>(v, r, ProcId("SetCompKeta")); }

// V N and N N (the setting first, the window second); a bad window gives
// #_RESULT 1 and leaves the output alone, success 0.
void GetSingleColumn(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlLayout& l = HostLayout(vtl, ProcId("GetSingleColumn"));
    const TVarRef target = vtl.ReadNumRef(rec);
    const std::int64_t w = vtl.ReadNum(rec);
    rec.Result = IsWindowNumber(w) ? 0 : 1;
    if (IsWindowNumber(w)) vtl.WriteNumVar(target, rec, l.SingleColumn(static_cast<int>(w)) ? 1 : 0);
}

void SetSingleColumn(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlLayout& l = HostLayout(vtl, ProcId("SetSingleColumn"));
    const bool on = vtl.ReadNum(rec) != 0;
    const std::int64_t w = vtl.ReadNum(rec);
    rec.Result = IsWindowNumber(w) ? 0 : 1;
    if (IsWindowNumber(w)) l.SetSingleColumn(static_cast<int>(w), on);
}

void GetUnderLineMode(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlLayout& l = HostLayout(vtl, ProcId("GetUnderLineMode"));
    const std::int64_t w = vtl.ReadNum(rec);
    const TVarRef target = vtl.ReadNumRef(rec);
    if (GoodWindow(w, rec))
        vtl.WriteNumVar(target, rec, l.PaneSettings(static_cast<int>(w)).CustData().UseUnderLine ? 1 : 0);
}

void SetUnderLineMode(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlLayout& l = HostLayout(vtl, ProcId("SetUnderLineMode"));
    const std::int64_t w = vtl.ReadNum(rec);
    const bool on = vtl.ReadNum(rec) != 0;
    if (GoodWindow(w, rec)) l.PaneSettings(static_cast<int>(w)).SetUseUnderLine(on);
}

void Register(TDispatchTables& t)
{
    t.SetProcedure(ProcId("SetAttrColorMode"), SetAttrColorMode);
    t.SetProcedure(ProcId("ClearAttrColor"), ClearAttrColor);
    t.SetProcedure(ProcId("AddAttrColor"), AddAttrColor);
    t.SetProcedure(ProcId("ClearFileXXXColor"), ClearFileXXXColor);
    t.SetProcedure(ProcId("AddFileNameColor"), AddFileNameColor);
    t.SetProcedure(ProcId("AddFileBodyColor"), AddFileBodyColor);
    t.SetProcedure(ProcId("AddFileExtColor"), AddFileExtColor);
    t.SetProcedure(ProcId("SetSortSets"), SetSortSets);
    t.SetProcedure(ProcId("SetWorkSortSets"), SetWorkSortSets);
    t.SetProcedure(ProcId("GetSortSets"), GetSortSets);
    t.SetProcedure(ProcId("GetWorkSortSets"), GetWorkSortSets);
    t.SetProcedure(ProcId("SetViewItems"), SetViewItems);
    t.SetProcedure(ProcId("SetWorkViewItems"), SetWorkViewItems);
    t.SetProcedure(ProcId("GetViewItems"), GetViewItems);
    t.SetProcedure(ProcId("GetWorkViewItems"), GetWorkViewItems);
    t.SetProcedure(ProcId("SetMask"), SetMask);
    t.SetProcedure(ProcId("SetWorkMask"), SetWorkMask);
    t.SetProcedure(ProcId("GetMask"), GetMask);
    t.SetProcedure(ProcId("GetWorkMask"), GetWorkMask);
    t.SetProcedure(ProcId("GetMaskType"), GetMaskType);
    t.SetProcedure(ProcId("SetMaskType"), SetMaskType);
    t.SetProcedure(ProcId("SetAttrMask"), SetAttrMask);
    t.SetProcedure(ProcId("SetWorkAttrMask"), SetWorkAttrMask);
    t.SetProcedure(ProcId("GetAttrMask"), GetAttrMask);
    t.SetProcedure(ProcId("GetWorkAttrMask"), GetWorkAttrMask);
    t.SetProcedure(ProcId("GetLongNameLen"), GetLongNameLen);
    t.SetProcedure(ProcId("SetLongNameLen"), SetLongNameLen);
    t.SetProcedure(ProcId("GetFileNameLen"), GetFileNameLen);
    t.SetProcedure(ProcId("SetFileNameLen"), SetFileNameLen);
    t.SetProcedure(ProcId("GetExtLen"), GetExtLen);
    t.SetProcedure(ProcId("SetExtLen"), SetExtLen);
    t.SetProcedure(ProcId("GetKeta"), GetKeta);
    t.SetProcedure(ProcId("SetKeta"), SetKeta);
    t.SetProcedure(ProcId("GetCompKeta"), GetCompKeta);
    t.SetProcedure(ProcId("SetCompKeta"), SetCompKeta);
    t.SetProcedure(ProcId("GetSingleColumn"), GetSingleColumn);
    t.SetProcedure(ProcId("SetSingleColumn"), SetSingleColumn);
    t.SetProcedure(ProcId("GetUnderLineMode"), GetUnderLineMode);
    t.SetProcedure(ProcId("SetUnderLineMode"), SetUnderLineMode);
}

const TBuiltinFamilyRegistration family(Register);

}  // namespace

}  // namespace interpreter
