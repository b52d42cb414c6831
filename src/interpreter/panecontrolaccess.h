#pragma once
// The pane control of a window for the pane builtins: a window without one
// wired makes the builtin report itself undefined.
#include "interpreter/keysrc.h"
#include "panes/panecontrol.h"

namespace interpreter {

inline TPaneControl& PaneControl(TKeySrc& vtl, int window, std::int32_t id)
{
    TPaneControl* control = vtl.Host().Panes().Control(window);
    if (!control) throw EGrammer("未定義の手続き文 : " + Hex8(id));
    return *control;
}

inline TPaneControl& ActivePaneControl(TKeySrc& vtl, std::int32_t id)
{
    return PaneControl(vtl, vtl.Host().Panes().ActiveWindow(), id);
}

}  // namespace interpreter
