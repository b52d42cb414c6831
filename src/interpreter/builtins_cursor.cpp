// The cursor of the active pane: steps, columns, pages, ends, a given
// entry; where an entry is drawn and which entry lies under a point.
#include "interpreter/panecontrolaccess.h"

namespace interpreter {

namespace {

template <void (TPaneControl::*Move)(), std::int32_t Id>
void CursorMove(TKeySrc& vtl, TInitDatas&)
{
    (ActivePaneControl(vtl, Id).*Move)();
}

void SetCursor(TKeySrc& vtl, TInitDatas& rec)
{
    const int index = vtl.ReadInt(rec);
    ActivePaneControl(vtl, ProcId("SetCursor")).SetCursor(index);
}

// An entry without a visible rectangle leaves the outputs as they were.
void GetCursorRect(TKeySrc& vtl, TInitDatas& rec)
{
    const int index = vtl.ReadInt(rec);
    TVarRef left = vtl.ReadNumRef(rec), top = vtl.ReadNumRef(rec);
    TVarRef right = vtl.ReadNumRef(rec), bottom = vtl.ReadNumRef(rec);
    RECT r;
    if (!ActivePaneControl(vtl, ProcId("GetCursorRect")).EntryRect(index, r)) {
        rec.Result = 1;
        return;
    }
    vtl.WriteNumVar(left, rec, r.left);
    vtl.WriteNumVar(top, rec, r.top);
    vtl.WriteNumVar(right, rec, r.right);
    vtl.WriteNumVar(bottom, rec, r.bottom);
    rec.Result = 0;
}

// Window 1 is tried first; no pane at the point gives 0 and -1.
void GetWindowAndCursor(TKeySrc& vtl, TInitDatas& rec)
{
    TVarRef windowRef = vtl.ReadNumRef(rec), indexRef = vtl.ReadNumRef(rec);
    const int x = vtl.ReadInt(rec), y = vtl.ReadInt(rec);
    int window = 0, index = -1;
    for (int w = 1; w <= 2 && window == 0; ++w) {
        int at = -1;
        if (PaneControl(vtl, w, ProcId("GetWindowAndCursor")).HitTest(POINT{x, y}, at) != TPaneControl::kHitNone) {
            window = w;
            index = at;
        }
    }
    vtl.WriteNumVar(windowRef, rec, window);
    vtl.WriteNumVar(indexRef, rec, index);
}

void Register(TDispatchTables& t)
{
    using C = TPaneControl;
    t.SetProcedure(ProcId("CursorUp"), CursorMove<&C::CursorUp, ProcId("CursorUp")>);
    t.SetProcedure(ProcId("CursorDown"), CursorMove<&C::CursorDown, ProcId("CursorDown")>);
    t.SetProcedure(ProcId("CursorLeft"), CursorMove<&C::CursorPrevColumn, ProcId("CursorLeft")>);
    t.SetProcedure(ProcId("CursorRight"), CursorMove<&C::CursorNextColumn, ProcId("CursorRight")>);
    t.SetProcedure(ProcId("CursorTop"), CursorMove<&C::CursorTop, ProcId("CursorTop")>);
    t.SetProcedure(ProcId("CursorBottom"), CursorMove<&C::CursorBottom, ProcId("CursorBottom")>);
    t.SetProcedure(ProcId("CursorPrev"), CursorMove<&C::PageUp, ProcId("CursorPrev")>);
    t.SetProcedure(ProcId("CursorNext"), CursorMove<&C::PageDown, ProcId("CursorNext")>);
    t.SetProcedure(ProcId("SetCursor"), SetCursor);
    t.SetProcedure(ProcId("GetCursorRect"), GetCursorRect);
    t.SetProcedure(ProcId("GetWindowAndCursor"), GetWindowAndCursor);
}

const TBuiltinFamilyRegistration family(Register);

}  // namespace

}  // namespace interpreter
