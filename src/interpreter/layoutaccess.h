#pragma once
// The main window's layout and the panes' display settings for the window
// and display builtins: a host without them makes the builtin report
// itself undefined.
#include "interpreter/keysrc.h"

namespace interpreter {

inline TVtlLayout& HostLayout(TKeySrc& vtl, std::int32_t id)
{
    TVtlLayout* layout = vtl.Host().Layout();
    if (!layout) throw EGrammer("未定義の手続き文 : " + Hex8(id));
    return *layout;
}

}  // namespace interpreter
