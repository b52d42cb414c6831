#pragma once
// The archive builtins' view of the run record: the libraries a run made
// available are its ArcUsed flags (the run's end unloads them through the
// host), and the main window owns whatever a library shows.

#include <windows.h>

#include "archives/arcservices.h"
#include "interpreter/keysrc.h"

namespace interpreter {

// Runs fn with the record's flags as the services' run use, and keeps
// what fn added to them.
template <class F>
auto WithArcRunUse(TInitDatas& rec, F&& fn)
{
    TArcRunUse use;
    for (int i = 1; i <= kArcLibCount; ++i)
        if (rec.ArcUsed[static_cast<std::size_t>(i - 1)]) use.used.set(static_cast<std::size_t>(i));
    struct TKeep {
        TInitDatas& rec;
        TArcRunUse& use;
        ~TKeep()
        {
            for (int i = 1; i <= kArcLibCount; ++i)
                rec.ArcUsed[static_cast<std::size_t>(i - 1)] = use.used.test(static_cast<std::size_t>(i));
        }
    } keep{rec, use};
    return fn(use);
}

inline HWND ArcOwnerWindow(TKeySrc& vtl) { return static_cast<HWND>(vtl.Host().Window().MainWindowHandle()); }

}  // namespace interpreter
