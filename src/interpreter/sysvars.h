#pragma once
// What the system variable families share: the host's state (undefined
// without it), the subscripts of the system arrays, and the registration
// of a value that exists for the active pane, the other pane and window w.
#include <string>

#include "interpreter/egrammer.h"
#include "interpreter/keysrc.h"
#include "panes/panestate.h"

namespace interpreter {

// The message of a read of an identifier without a computation.
std::string UndefinedSystemName(std::int32_t id);

// The host's state; without one the variable is undefined.
template <std::int32_t Id>
TVtlState& StateFor(TKeySrc& vtl)
{
    TVtlState* state = vtl.Host().State();
    if (!state) throw EGrammer(UndefinedSystemName(Id));
    return *state;
}

// The first subscript of a system array (a window number). While a
// condition is stepped over nothing is checked: its strings are not
// computed.
int ReadArrayWindow(TKeySrc& vtl, TInitDatas& rec);
// The second subscript of the per-entry arrays: an index of pane w's list.
int ReadEntryIndex(TKeySrc& vtl, TInitDatas& rec, const TPaneState& pane);

inline int ActiveWindowOf(TKeySrc& vtl) { return vtl.Host().Panes().ActiveWindow(); }

// Values of one pane: Fn(state, window) for the active pane, the other
// pane or window w. Each identifier may be 0 when the value has no such
// variable.
template <std::int32_t Id, bool Other, auto Fn>
auto FocusPaneValue(TKeySrc& vtl, TInitDatas&)
{
    const int active = ActiveWindowOf(vtl);
    return Fn(StateFor<Id>(vtl), Other ? 3 - active : active);
}
template <std::int32_t Id, auto Fn>
std::int64_t PaneArrayNum(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlState& state = StateFor<Id>(vtl);
    return Fn(state, vtl.ReadSysArrayWindow(rec));
}
template <std::int32_t Id, auto Fn>
std::string PaneArrayStr(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlState& state = StateFor<Id>(vtl);
    const int window = ReadArrayWindow(vtl, rec);
    if (rec.SkipMode) return {};
    return Fn(state, window);
}

template <std::int32_t Active, std::int32_t Other, std::int32_t Array, auto Fn>
void RegisterPaneNum(TDispatchTables& t)
{
    if constexpr (Active != 0) t.SetSysNum(Active, FocusPaneValue<Active, false, Fn>);
    if constexpr (Other != 0) t.SetSysNum(Other, FocusPaneValue<Other, true, Fn>);
    if constexpr (Array != 0) t.SetSysNumArray(Array, PaneArrayNum<Array, Fn>);
}
template <std::int32_t Active, std::int32_t Other, std::int32_t Array, auto Fn>
void RegisterPaneStr(TDispatchTables& t)
{
    if constexpr (Active != 0) t.SetSysStr(Active, FocusPaneValue<Active, false, Fn>);
    if constexpr (Other != 0) t.SetSysStr(Other, FocusPaneValue<Other, true, Fn>);
    if constexpr (Array != 0) t.SetSysStrArray(Array, PaneArrayStr<Array, Fn>);
}

}  // namespace interpreter
