#pragma once
// The main window's layout and the panes' display settings for the window
// and display builtins: a host without them makes the builtin report
// itself undefined.
#include "interpreter/keysrc.h"

namespace interpreter {

inline TVtlLayout& HostLayout(TKeySrc& vtl, std::int32_t id)
{
    return RequiredService(vtl.Host().Layout(), id);
}

// A builtin's body that is told its own identifier (for that report),
// made a builtin for one identifier.
using TIdentifiedFn = void (*)(TKeySrc& vtl, TInitDatas& rec, std::int32_t id);
template <TIdentifiedFn Body, std::int32_t Id>
void Identified(TKeySrc& vtl, TInitDatas& rec)
{
    Body(vtl, rec, Id);
}

}  // namespace interpreter
