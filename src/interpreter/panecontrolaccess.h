#pragma once
// The pane control of a window for the pane builtins: a window without one
// wired makes the builtin report itself undefined.
#include "interpreter/keysrc.h"
#include "panes/panecontrol.h"

namespace interpreter {

inline TPaneControl& PaneControl(TKeySrc& vtl, int window, std::int32_t id)
{
    return RequiredService(vtl.Host().Panes().Control(window), id);
}

inline TPaneControl& ActivePaneControl(TKeySrc& vtl, std::int32_t id)
{
    return PaneControl(vtl, vtl.Host().Panes().ActiveWindow(), id);
}

}  // namespace interpreter
