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

// Window numbers are 1 and 2 only; every builtin below that takes a window number checks it here
// before using it to look up pane colours or pane settings.
bool IsWindowNumber(std::int64_t w) { return w == 1 || w == 2; }

// #_RESULT 1 for window 1 or 2, else 0; true for 1 or 2.
bool GoodWindow(std::int64_t w, TInitDatas& rec)
{
    rec.Result = IsWindowNumber(w) ? 1 : 0;
    return IsWindowNumber(w);
}

// Looks up the active window number from the host's panes and returns that pane's settings from
// the layout; the sort set, view item and name mask builtins all go through it.
TPaneState& ActivePane(TKeySrc& vtl, TVtlLayout& l) { return l.PaneSettings(vtl.Host().Panes().ActiveWindow()); }

// Name colour rules are added to and cleared from both panes together, so both are repainted after
// such a change.
void RepaintBoth(TVtlLayout& l)
{
    l.RepaintPane(1);
    l.RepaintPane(2);
}

// --- attribute colour rules ---------------------------------------------------

void SetAttrColorMode(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlLayout& l = HostLayout(vtl, ProcId("SetAttrColorMode"));
    // The window and the flag are both read before the window is checked, so a bad window number
    // does not stop the flag from being read.
    const std::int64_t w = vtl.ReadNum(rec);
    const bool on = vtl.ReadNum(rec) != 0;
    // On a bad window, GoodWindow has already set #_RESULT to 0, and nothing is changed or
    // repainted.
    if (!GoodWindow(w, rec)) return;
    l.PaneColors(static_cast<int>(w)).AttrColorEnabled = on;
    l.RepaintPane(static_cast<int>(w));
}

void ClearAttrColor(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlLayout& l = HostLayout(vtl, ProcId("ClearAttrColor"));
    const std::int64_t w = vtl.ReadNum(rec);
    // Unlike SetAttrColorMode, a bad window here only returns: #_RESULT is not touched.
    if (!IsWindowNumber(w)) return;
    l.PaneColors(static_cast<int>(w)).AttrColors.Clear();
    l.RepaintPane(static_cast<int>(w));
}

// Six positions R H S A C D, each its letter, "*" or "-" in any case.
bool ValidAttrColorPattern(std::string_view pattern)
{
    // kLetters is indexed by position, so pattern[i] must be kLetters[i], '*' or '-' after
    // upper-casing. For example, "r*-a**" becomes "R*-A**" and is valid, while "HR****" fails at
    // position 0.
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
    // The colours are cast without any range check, unlike the name rules below.
    const auto fore = static_cast<TColor>(vtl.ReadNum(rec));
    const auto back = static_cast<TColor>(vtl.ReadNum(rec));
    // #_RESULT starts at 0 so that any rejection reports failure; it becomes 1 only after the rule
    // is added and the pane repainted.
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
    // Bit 1 clears the name lists, bit 2 the body lists and bit 4 the extension lists of both
    // panes; other bits are ignored. For example, 5 clears the name and extension lists. Both
    // panes are repainted even when bits is 0.
    const std::int64_t bits = vtl.ReadNum(rec);
    for (int w = 1; w <= 2; ++w) {
        TPaneColors& c = l.PaneColors(w);
        if (bits & 1) c.NameColors.Clear();
        if (bits & 2) c.BodyColors.Clear();
        if (bits & 4) c.ExtColors.Clear();
    }
    RepaintBoth(l);
}

// List points to one of the TPaneColors lists (names, bodies or extensions); Register makes one
// instance per builtin, and id is that builtin's own ProcId, which is passed on to HostLayout.
template <TMatchColorList TPaneColors::*List>
void AddNameRule(TKeySrc& vtl, TInitDatas& rec, std::int32_t id)
{
    TVtlLayout& l = HostLayout(vtl, id);
    const std::string pattern = vtl.ReadStr(rec);
    const std::int64_t fore = vtl.ReadNum(rec);
    const std::int64_t back = vtl.ReadNum(rec);
    // A colour is accepted only from 0 to 0xFFFFFF; for example, -1 and 0x1000000 are both
    // rejected.
    const auto isColor = [](std::int64_t c) { return c >= 0 && c <= 0xFFFFFF; };
    // An empty pattern or a bad colour returns silently: #_RESULT is left alone and nothing is
    // repainted.
    if (pattern.empty() || !isColor(fore) || !isColor(back)) return;
    // The same rule goes into the chosen list of each pane, so both panes stay alike.
    for (int w = 1; w <= 2; ++w)
        (l.PaneColors(w).*List).Add(pattern, static_cast<TColor>(fore), static_cast<TColor>(back));
    RepaintBoth(l);
}

// --- sort sets, view items, name masks of the active pane ------------------------

// The active pane's settings in their text forms. Set... changes the
// default and the current value, SetWork... the current one only.
struct TSortSetting {
    static void Set(TPaneState& pane, const std::string& text, bool work)
    {
        // The text is parsed once, and the same parsed set goes to whichever setter is chosen.
        const TSortSet set = ParseSortSet(text);
        work ? pane.SetCurSortSet(set) : pane.SetSortSet(set);
    }
    static std::string Get(const TPaneState& pane, bool work)
    {
        // With work false, the text comes from the stored SORTSETS in the pane's customisation
        // data, not from the set in use.
        return SortSetText(work ? pane.SortSet() : pane.CustData().SORTSETS);
    }
};

struct TViewItemSetting {
    static void Set(TPaneState& pane, const std::string& text, bool work)
    {
        // Parsed once, as for sort sets; the default reading comes from CustData().VIEWITEMS.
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
        // Masks are handed over as text with no parsing here, unlike sort sets and view items.
        work ? pane.SetMask(text) : pane.SetDefaultMask(text);
    }
    static std::string Get(const TPaneState& pane, bool work) { return work ? pane.CurrentMask() : pane.DefaultMask(); }
};

// Setting supplies the static Set and Get, and Work fixes at compile time whether the current or
// the default value is used. Register makes one instance for each pair of Setting and Work.
template <class Setting, bool Work>
void SetActiveSetting(TKeySrc& vtl, TInitDatas& rec, std::int32_t id)
{
    TVtlLayout& l = HostLayout(vtl, id);
    // No check is made and #_RESULT is not set; any text, empty included, reaches Setting::Set.
    const std::string text = vtl.ReadStr(rec);
    Setting::Set(ActivePane(vtl, l), text, Work);
}

template <class Setting, bool Work>
void GetActiveSetting(TKeySrc& vtl, TInitDatas& rec, std::int32_t id)
{
    TVtlLayout& l = HostLayout(vtl, id);
    // The variable reference is read first and then receives the chosen setting's text.
    const TVarRef target = vtl.ReadStrRef(rec);
    vtl.WriteStrVar(target, Setting::Get(ActivePane(vtl, l), Work), rec);
}

void GetMaskType(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlLayout& l = HostLayout(vtl, ProcId("GetMaskType"));
    const TVarRef target = vtl.ReadNumRef(rec);
    // The stored MASKTYPE flag is reported as 1 or 0.
    vtl.WriteNumVar(target, rec, ActivePane(vtl, l).CustData().MASKTYPE ? 1 : 0);
}

void SetMaskType(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlLayout& l = HostLayout(vtl, ProcId("SetMaskType"));
    const std::int64_t type = vtl.ReadNum(rec);
    // Only 0 and 1 are accepted; any other value is ignored silently, and #_RESULT is not touched.
    if (type == 0 || type == 1) ActivePane(vtl, l).SetMaskType(type == 1);
}

// --- attribute masks of window N ---------------------------------------------------

template <bool Work>
void SetAttrMaskOf(TKeySrc& vtl, TInitDatas& rec, std::int32_t id)
{
    TVtlLayout& l = HostLayout(vtl, id);
    const std::int64_t w = vtl.ReadNum(rec);
    const std::string text = vtl.ReadStr(rec);
    // A good window leaves #_RESULT at 1; an EAttrMaskError thrown while applying the text turns
    // it to 0. Any other exception is not caught here.
    if (!GoodWindow(w, rec)) return;
    TPaneState& pane = l.PaneSettings(static_cast<int>(w));
    try {
        // Work is a template constant: true sets the attribute mask in use, false sets the default
        // one.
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
    // Work chooses between the current masks and the default masks; either is written back in its
    // Text() form.
    vtl.WriteStrVar(target, (Work ? pane.CurrentAttrMasks() : pane.DefaultAttrMasks()).Text(), rec);
}

// --- column widths, single column, underline ------------------------------------------

using TWidthField = std::int32_t TCustData::*;
using TWidthSetter = void (TPaneState::*)(int);

// N V: the width of window N; N N: window first, then the width.
template <TWidthField Field>
void GetWidth(TKeySrc& vtl, TInitDatas& rec, std::int32_t id)
{
    // Field is a pointer to the TCustData member holding this width; Register instantiates this
    // once for each of the five width builtins.
    TVtlLayout& l = HostLayout(vtl, id);
    const std::int64_t w = vtl.ReadNum(rec);
    const TVarRef target = vtl.ReadNumRef(rec);
    // On a bad window, the target is left unwritten and #_RESULT is 0.
    if (GoodWindow(w, rec)) vtl.WriteNumVar(target, rec, l.PaneSettings(static_cast<int>(w)).CustData().*Field);
}

// Setter is the TPaneState member function that stores this width, paired in Register with the
// matching GetWidth field.
template <TWidthSetter Setter>
void SetWidth(TKeySrc& vtl, TInitDatas& rec, std::int32_t id)
{
    TVtlLayout& l = HostLayout(vtl, id);
    const std::int64_t w = vtl.ReadNum(rec);
    // For example, n = -5 and n = 3000000000 both become -1 and are ignored.
    const std::int64_t n = vtl.ReadNum(rec);
    // A width beyond int is no width: the pane ignores negative ones.
    const int width = n >= 0 && n <= INT32_MAX ? static_cast<int>(n) : -1;
    if (GoodWindow(w, rec)) (l.PaneSettings(static_cast<int>(w)).*Setter)(width);
}

// V N and N N (the setting first, the window second); a bad window gives
// #_RESULT 1 and leaves the output alone, success 0.
void GetSingleColumn(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlLayout& l = HostLayout(vtl, ProcId("GetSingleColumn"));
    const TVarRef target = vtl.ReadNumRef(rec);
    const std::int64_t w = vtl.ReadNum(rec);
    rec.Result = IsWindowNumber(w) ? 0 : 1;
    // The single-column state is kept by the layout itself, not in the pane's customisation data.
    if (IsWindowNumber(w)) vtl.WriteNumVar(target, rec, l.SingleColumn(static_cast<int>(w)) ? 1 : 0);
}

void SetSingleColumn(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlLayout& l = HostLayout(vtl, ProcId("SetSingleColumn"));
    // The setting comes before the window, the reverse of the underline and width builtins.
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
    // Only stores the flag through SetUseUnderLine; no repaint is requested here.
    if (GoodWindow(w, rec)) l.PaneSettings(static_cast<int>(w)).SetUseUnderLine(on);
}

// Binds each builtin name to its handler. Identified pairs each template instance with that
// builtin's own ProcId, which the instance hands to HostLayout.
void Register(TDispatchTables& t)
{
    t.SetProcedure(ProcId("SetAttrColorMode"), SetAttrColorMode);
    t.SetProcedure(ProcId("ClearAttrColor"), ClearAttrColor);
    t.SetProcedure(ProcId("AddAttrColor"), AddAttrColor);
    t.SetProcedure(ProcId("ClearFileXXXColor"), ClearFileXXXColor);
    t.SetProcedure(ProcId("AddFileNameColor"), Identified<&AddNameRule<&TPaneColors::NameColors>, ProcId("AddFileNameColor")>);
    t.SetProcedure(ProcId("AddFileBodyColor"), Identified<&AddNameRule<&TPaneColors::BodyColors>, ProcId("AddFileBodyColor")>);
    t.SetProcedure(ProcId("AddFileExtColor"), Identified<&AddNameRule<&TPaneColors::ExtColors>, ProcId("AddFileExtColor")>);
    t.SetProcedure(ProcId("SetSortSets"), Identified<&SetActiveSetting<TSortSetting, false>, ProcId("SetSortSets")>);
    t.SetProcedure(ProcId("SetWorkSortSets"), Identified<&SetActiveSetting<TSortSetting, true>, ProcId("SetWorkSortSets")>);
    t.SetProcedure(ProcId("GetSortSets"), Identified<&GetActiveSetting<TSortSetting, false>, ProcId("GetSortSets")>);
    t.SetProcedure(ProcId("GetWorkSortSets"), Identified<&GetActiveSetting<TSortSetting, true>, ProcId("GetWorkSortSets")>);
    t.SetProcedure(ProcId("SetViewItems"), Identified<&SetActiveSetting<TViewItemSetting, false>, ProcId("SetViewItems")>);
    t.SetProcedure(ProcId("SetWorkViewItems"), Identified<&SetActiveSetting<TViewItemSetting, true>, ProcId("SetWorkViewItems")>);
    t.SetProcedure(ProcId("GetViewItems"), Identified<&GetActiveSetting<TViewItemSetting, false>, ProcId("GetViewItems")>);
    t.SetProcedure(ProcId("GetWorkViewItems"), Identified<&GetActiveSetting<TViewItemSetting, true>, ProcId("GetWorkViewItems")>);
    t.SetProcedure(ProcId("SetMask"), Identified<&SetActiveSetting<TMaskSetting, false>, ProcId("SetMask")>);
    t.SetProcedure(ProcId("SetWorkMask"), Identified<&SetActiveSetting<TMaskSetting, true>, ProcId("SetWorkMask")>);
    t.SetProcedure(ProcId("GetMask"), Identified<&GetActiveSetting<TMaskSetting, false>, ProcId("GetMask")>);
    t.SetProcedure(ProcId("GetWorkMask"), Identified<&GetActiveSetting<TMaskSetting, true>, ProcId("GetWorkMask")>);
    t.SetProcedure(ProcId("GetMaskType"), GetMaskType);
    t.SetProcedure(ProcId("SetMaskType"), SetMaskType);
    t.SetProcedure(ProcId("SetAttrMask"), Identified<&SetAttrMaskOf<false>, ProcId("SetAttrMask")>);
    t.SetProcedure(ProcId("SetWorkAttrMask"), Identified<&SetAttrMaskOf<true>, ProcId("SetWorkAttrMask")>);
    t.SetProcedure(ProcId("GetAttrMask"), Identified<&GetAttrMaskOf<false>, ProcId("GetAttrMask")>);
    t.SetProcedure(ProcId("GetWorkAttrMask"), Identified<&GetAttrMaskOf<true>, ProcId("GetWorkAttrMask")>);
    t.SetProcedure(ProcId("GetLongNameLen"), Identified<&GetWidth<&TCustData::LONGNAMELEN>, ProcId("GetLongNameLen")>);
    t.SetProcedure(ProcId("SetLongNameLen"), Identified<&SetWidth<&TPaneState::SetLongNameLen>, ProcId("SetLongNameLen")>);
    t.SetProcedure(ProcId("GetFileNameLen"), Identified<&GetWidth<&TCustData::FILENAMELEN>, ProcId("GetFileNameLen")>);
    t.SetProcedure(ProcId("SetFileNameLen"), Identified<&SetWidth<&TPaneState::SetFileNameLen>, ProcId("SetFileNameLen")>);
    t.SetProcedure(ProcId("GetExtLen"), Identified<&GetWidth<&TCustData::EXTLEN>, ProcId("GetExtLen")>);
    t.SetProcedure(ProcId("SetExtLen"), Identified<&SetWidth<&TPaneState::SetExtLen>, ProcId("SetExtLen")>);
    t.SetProcedure(ProcId("GetKeta"), Identified<&GetWidth<&TCustData::KETA>, ProcId("GetKeta")>);
    t.SetProcedure(ProcId("SetKeta"), Identified<&SetWidth<&TPaneState::SetKeta>, ProcId("SetKeta")>);
    t.SetProcedure(ProcId("GetCompKeta"), Identified<&GetWidth<&TCustData::COMPKETA>, ProcId("GetCompKeta")>);
    t.SetProcedure(ProcId("SetCompKeta"), Identified<&SetWidth<&TPaneState::SetCompKeta>, ProcId("SetCompKeta")>);
    t.SetProcedure(ProcId("GetSingleColumn"), GetSingleColumn);
    t.SetProcedure(ProcId("SetSingleColumn"), SetSingleColumn);
    t.SetProcedure(ProcId("GetUnderLineMode"), GetUnderLineMode);
    t.SetProcedure(ProcId("SetUnderLineMode"), SetUnderLineMode);
}

// Constructed at static initialization with Register; nothing else in this file calls Register.
const TBuiltinFamilyRegistration family(Register);

}  // namespace

}  // namespace interpreter
