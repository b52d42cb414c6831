// The inner text viewer: each pane's read-only text view, filled, moved,
// selected, searched and read back by scripts. The first argument is the
// window number: any number but 1 or 2 only sets #_RESULT to 0 (every
// argument is still read, and output variables are left alone).
#include <algorithm>
#include <climits>

#include "interpreter/egrammer.h"
#include "interpreter/initdatas.h"
#include "interpreter/keysrc.h"
#include "platform/awkstr.h"
#include "platform/sjis.h"

namespace interpreter {

namespace {

using TFindFrom = TVtlTextViews::TFindFrom;

// Until the main window provides its text views, these builtins are
// undefined.
TVtlTextViews& Views(TKeySrc& vtl, std::int32_t id)
{
    // Each caller passes its own procedure id, and the text views are looked up from the host on
    // every call.
    return RequiredService(vtl.Host().TextViews(), id);
}

// #_RESULT by the window number; true when it is 1 or 2.
bool GoodWindow(std::int64_t window, TInitDatas& rec)
{
    // #_RESULT is 1 as soon as the window number is good, before the operation runs; builtins that
    // report their own outcome overwrite it afterwards.
    const bool good = window == 1 || window == 2;
    rec.Result = good ? 1 : 0;
    return good;
}

int Clamp32(std::int64_t v)
{
    // Saturates to the 32-bit range, so 5000000000 becomes INT32_MAX instead of wrapping.
    return static_cast<int>(std::max<std::int64_t>(INT32_MIN, std::min<std::int64_t>(INT32_MAX, v)));
}

// --- showing -------------------------------------------------------------

void InnerTextViewer(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlTextViews& v = Views(vtl, ProcId("InnerTextViewer"));
    // The window number is read as 64-bit so that, for example, 4294967297 is refused rather than
    // narrowed to 1.
    const std::int64_t w = vtl.ReadNum(rec);
    std::string text = vtl.ReadStr(rec);
    if (GoodWindow(w, rec)) v.ShowText(static_cast<int>(w), text);
}

void LoadFromFileToITV(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlTextViews& v = Views(vtl, ProcId("LoadFromFileToITV"));
    const std::int64_t w = vtl.ReadNum(rec);
    std::string path = vtl.ReadStr(rec);
    // GoodWindow's 1 is overwritten: the result stays 1 only if the load also succeeds, and a bad
    // window never reaches LoadTextFile.
    rec.Result = GoodWindow(w, rec) && v.LoadTextFile(static_cast<int>(w), path) ? 1 : 0;
}

void SaveToFileFromITV(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlTextViews& v = Views(vtl, ProcId("SaveToFileFromITV"));
    const std::int64_t w = vtl.ReadNum(rec);
    std::string path = vtl.ReadStr(rec);
    // The same as loading: 1 only for a good window and a successful save.
    rec.Result = GoodWindow(w, rec) && v.SaveTextFile(static_cast<int>(w), path) ? 1 : 0;
}

void CloseITV(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlTextViews& v = Views(vtl, ProcId("CloseITV"));
    const std::int64_t w = vtl.ReadNum(rec);
    // The window number is the only argument.
    if (GoodWindow(w, rec)) v.CloseTextView(static_cast<int>(w));
}

// --- font, display switches, colours ----------------------------------------

void SetITVFont(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlTextViews& v = Views(vtl, ProcId("SetITVFont"));
    const std::int64_t w = vtl.ReadNum(rec);
    std::string face = vtl.ReadStr(rec);
    const int size = vtl.ReadInt(rec);
    // The face and size are read even when the window is refused.
    if (GoodWindow(w, rec)) v.SetFont(static_cast<int>(w), face, size);
}

void GetITVFont(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlTextViews& v = Views(vtl, ProcId("GetITVFont"));
    const std::int64_t w = vtl.ReadNum(rec);
    TVarRef face = vtl.ReadStrRef(rec);
    TVarRef size = vtl.ReadNumRef(rec);
    // The output variables are read before the check, so a refused call uses up its arguments and
    // leaves the variables as they were.
    if (!GoodWindow(w, rec)) return;
    std::string f;
    int s = 0;
    // If GetFont leaves them, an empty face and size 0 are written.
    v.GetFont(static_cast<int>(w), f, s);
    vtl.WriteStrVar(face, std::move(f), rec);
    vtl.WriteNumVar(size, rec, s);
}

void SetITVMode(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlTextViews& v = Views(vtl, ProcId("SetITVMode"));
    const std::int64_t w = vtl.ReadNum(rec);
    // Any nonzero number turns wrapping on.
    const bool wrap = vtl.ReadNum(rec) != 0;
    const int tab = vtl.ReadInt(rec);
    const int switches = vtl.ReadInt(rec);
    if (GoodWindow(w, rec)) v.SetMode(static_cast<int>(w), wrap, tab, switches);
}

void GetITVMode(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlTextViews& v = Views(vtl, ProcId("GetITVMode"));
    const std::int64_t w = vtl.ReadNum(rec);
    TVarRef wrap = vtl.ReadNumRef(rec), tab = vtl.ReadNumRef(rec), switches = vtl.ReadNumRef(rec);
    if (!GoodWindow(w, rec)) return;
    bool wr = false;
    int t = 0, s = 0;
    v.GetMode(static_cast<int>(w), wr, t, s);
    vtl.WriteNumVar(wrap, rec, wr ? 1 : 0);
    vtl.WriteNumVar(tab, rec, t);
    vtl.WriteNumVar(switches, rec, s);
}

void SetITVColor(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlTextViews& v = Views(vtl, ProcId("SetITVColor"));
    const std::int64_t w = vtl.ReadNum(rec);
    // One number is read into each TColors entry, in order, all before the window check.
    TVtlTextViews::TColors colors{};
    // Colour numbers are 32 bits as the platform keeps them.
    for (std::int32_t& c : colors) c = static_cast<std::int32_t>(vtl.ReadNum(rec));
    if (GoodWindow(w, rec)) v.SetColors(static_cast<int>(w), colors);
}

void GetITVColor(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlTextViews& v = Views(vtl, ProcId("GetITVColor"));
    const std::int64_t w = vtl.ReadNum(rec);
    // The loop below writes refs[i] for each colour entry, so this array must have at least as
    // many entries as TColors; all of them are read even for a bad window.
    TVarRef refs[8];
    for (TVarRef& r : refs) r = vtl.ReadNumRef(rec);
    if (!GoodWindow(w, rec)) return;
    const TVtlTextViews::TColors colors = v.Colors(static_cast<int>(w));
    for (std::size_t i = 0; i < colors.size(); ++i) vtl.WriteNumVar(refs[i], rec, colors[i]);
}

// --- caret -----------------------------------------------------------------------

enum class TMove { Left, Right, Up, Down, LineTop, LineBottom, Top, Bottom };

void MoveCaret(TVtlTextViews& v, int w, TMove move)
{
    const TTextLines& lines = v.Lines(w);
    const TTextPos p = v.Caret(w);
    const int last = std::max(0, lines.LineCount() - 1);
    switch (move) {
    case TMove::Left:
        // Inside a line the column steps back by one byte.
        if (p.col > 0) v.SetCaret(w, p.col - 1, p.line);
        else if (p.line > 0) v.SetCaret(w, std::max(0, static_cast<int>(lines.StoredLength(p.line - 1)) - 1), p.line - 1);
        else v.SetCaret(w, 0, 0);
        break;
    // At a line end the caret goes to column 0 of the next line, or stays where it is on the last
    // line; otherwise it steps over one whole character.
    case TMove::Right: {
        const std::string line = lines.StoredLine(p.line);
        // A negative column is treated as 0 for the byte test.
        const std::size_t col = static_cast<std::size_t>(std::max(p.col, 0));
        if (col >= line.size() || line[col] == '\r' || line[col] == '\n') {
            // A line end, or the end of a last line without one.
            if (p.line < last) v.SetCaret(w, 0, p.line + 1);
            else v.SetCaret(w, p.col, p.line);
        } else {
            // The step is the character's byte length, so from a lead byte at column 2 the caret
            // lands on column 4, never on the trail byte.
            v.SetCaret(w, p.col + static_cast<int>(SjisCharLength(line, col)), p.line);
        }
        break;
    }
    // Up and Down keep the column and clamp the line to 0 and last.
    case TMove::Up: v.SetCaret(w, p.col, std::max(0, p.line - 1)); break;
    case TMove::Down: v.SetCaret(w, p.col, std::min(last, p.line + 1)); break;
    case TMove::LineTop: v.SetCaret(w, 0, p.line); break;
    // The end is the stored length, counted in bytes of the stored line.
    case TMove::LineBottom: v.SetCaret(w, static_cast<int>(lines.StoredLength(p.line)), p.line); break;
    case TMove::Top: v.CaretToTop(w); break;
    case TMove::Bottom: v.CaretToBottom(w); break;
    }
}

// The id is passed at run time, so each move has one instance that is shared by its named wrapper.
template <TMove Move>
void CaretBuiltin(TKeySrc& vtl, TInitDatas& rec, std::int32_t id)
{
    TVtlTextViews& v = Views(vtl, id);
    const std::int64_t w = vtl.ReadNum(rec);
    if (GoodWindow(w, rec)) MoveCaret(v, static_cast<int>(w), Move);
}

// Each wrapper gives its own name for the lookup and reads only the window number.
void CurLeftITV(TKeySrc& vtl, TInitDatas& rec) { CaretBuiltin<TMove::Left>(vtl, rec, ProcId("CurLeftITV")); }
void CurRightITV(TKeySrc& vtl, TInitDatas& rec) { CaretBuiltin<TMove::Right>(vtl, rec, ProcId("CurRightITV")); }
void CurUpITV(TKeySrc& vtl, TInitDatas& rec) { CaretBuiltin<TMove::Up>(vtl, rec, ProcId("CurUpITV")); }
void CurDownITV(TKeySrc& vtl, TInitDatas& rec) { CaretBuiltin<TMove::Down>(vtl, rec, ProcId("CurDownITV")); }
void CurLineTopITV(TKeySrc& vtl, TInitDatas& rec) { CaretBuiltin<TMove::LineTop>(vtl, rec, ProcId("CurLineTopITV")); }
void CurLineBottomITV(TKeySrc& vtl, TInitDatas& rec)
{
    CaretBuiltin<TMove::LineBottom>(vtl, rec, ProcId("CurLineBottomITV"));
}
void CurTopITV(TKeySrc& vtl, TInitDatas& rec) { CaretBuiltin<TMove::Top>(vtl, rec, ProcId("CurTopITV")); }
void CurBottomITV(TKeySrc& vtl, TInitDatas& rec) { CaretBuiltin<TMove::Bottom>(vtl, rec, ProcId("CurBottomITV")); }

void CurScrollITV(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlTextViews& v = Views(vtl, ProcId("CurScrollITV"));
    const std::int64_t w = vtl.ReadNum(rec);
    const std::int64_t by = vtl.ReadNum(rec);
    if (!GoodWindow(w, rec)) return;
    const int window = static_cast<int>(w);
    const TTextPos p = v.Caret(window);
    const std::int64_t last = std::max(0, v.Lines(window).LineCount() - 1);
    // The column is kept as it was.
    v.SetCaret(window, p.col, static_cast<int>(std::clamp<std::int64_t>(p.line + by, 0, last)));
}

void SetColLineITV(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlTextViews& v = Views(vtl, ProcId("SetColLineITV"));
    const std::int64_t w = vtl.ReadNum(rec);
    const std::int64_t col = vtl.ReadNum(rec), line = vtl.ReadNum(rec);
    // Both coordinates are only saturated to 32 bits; range is left to SetCaret.
    if (GoodWindow(w, rec)) v.SetCaret(static_cast<int>(w), Clamp32(col), Clamp32(line));
}

void GetColLineITV(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlTextViews& v = Views(vtl, ProcId("GetColLineITV"));
    const std::int64_t w = vtl.ReadNum(rec);
    TVarRef col = vtl.ReadNumRef(rec), line = vtl.ReadNumRef(rec);
    if (!GoodWindow(w, rec)) return;
    const TTextPos p = v.Caret(static_cast<int>(w));
    vtl.WriteNumVar(col, rec, p.col);
    vtl.WriteNumVar(line, rec, p.line);
}

// --- selection -------------------------------------------------------------------

void AllSelectITV(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlTextViews& v = Views(vtl, ProcId("AllSelectITV"));
    const std::int64_t w = vtl.ReadNum(rec);
    if (GoodWindow(w, rec)) v.SelectAll(static_cast<int>(w));
}

void ResetSelectITV(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlTextViews& v = Views(vtl, ProcId("ResetSelectITV"));
    const std::int64_t w = vtl.ReadNum(rec);
    if (GoodWindow(w, rec)) v.ResetSelect(static_cast<int>(w));
}

void SetSelectInfoITV(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlTextViews& v = Views(vtl, ProcId("SetSelectInfoITV"));
    const std::int64_t w = vtl.ReadNum(rec);
    const std::int64_t col = vtl.ReadNum(rec), line = vtl.ReadNum(rec), count = vtl.ReadNum(rec);
    // The count is passed as a 64-bit value without clamping.
    if (GoodWindow(w, rec)) v.SelectFrom(static_cast<int>(w), Clamp32(col), Clamp32(line), count);
}

void GetSelectInfoITV(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlTextViews& v = Views(vtl, ProcId("GetSelectInfoITV"));
    const std::int64_t w = vtl.ReadNum(rec);
    // Read in order: first column, first line, second column, second line, length, matching the
    // writes below.
    TVarRef refs[5];
    for (TVarRef& r : refs) r = vtl.ReadNumRef(rec);
    if (!GoodWindow(w, rec)) return;
    const TSelectInfo info = v.SelectInfo(static_cast<int>(w));
    vtl.WriteNumVar(refs[0], rec, info.first.col);
    vtl.WriteNumVar(refs[1], rec, info.first.line);
    vtl.WriteNumVar(refs[2], rec, info.second.col);
    vtl.WriteNumVar(refs[3], rec, info.second.line);
    vtl.WriteNumVar(refs[4], rec, info.length);
}

void GetSelectStrITV(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlTextViews& v = Views(vtl, ProcId("GetSelectStrITV"));
    const std::int64_t w = vtl.ReadNum(rec);
    TVarRef text = vtl.ReadStrRef(rec);
    // The selected text is written only for a good window.
    if (GoodWindow(w, rec)) vtl.WriteStrVar(text, v.SelectedText(static_cast<int>(w)), rec);
}

// --- lengths and lines -----------------------------------------------------------

void GetRectLengthITV(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlTextViews& v = Views(vtl, ProcId("GetRectLengthITV"));
    const std::int64_t w = vtl.ReadNum(rec);
    TVarRef out = vtl.ReadNumRef(rec);
    // All four coordinates are read before the window check.
    const std::int64_t c1 = vtl.ReadNum(rec), l1 = vtl.ReadNum(rec), c2 = vtl.ReadNum(rec), l2 = vtl.ReadNum(rec);
    if (!GoodWindow(w, rec)) return;
    const TTextLines& lines = v.Lines(static_cast<int>(w));
    // Each coordinate is saturated to 32 bits before the length is measured between the two
    // positions.
    vtl.WriteNumVar(out, rec, lines.RectLength({Clamp32(c1), Clamp32(l1)}, {Clamp32(c2), Clamp32(l2)}));
}

void GetLineITV(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlTextViews& v = Views(vtl, ProcId("GetLineITV"));
    const std::int64_t w = vtl.ReadNum(rec);
    const std::int64_t line = vtl.ReadNum(rec);
    TVarRef text = vtl.ReadStrRef(rec);
    if (!GoodWindow(w, rec)) return;
    const TTextLines& lines = v.Lines(static_cast<int>(w));
    // An index below 0 or at least the line count throws; with 3 lines, index 3 fails, and
    // #_RESULT has already been set to 1.
    if (line < 0 || line >= lines.LineCount()) throw EGrammer("インデックスがリストの範囲を超えています");
    vtl.WriteStrVar(text, lines.StoredLine(static_cast<int>(line)), rec);
}

// The count function is a template argument, so each wrapper below is a separate instance with its
// own lookup id.
template <int (*Count)(TVtlTextViews&, int)>
void CountBuiltin(TKeySrc& vtl, TInitDatas& rec, std::int32_t id)
{
    TVtlTextViews& v = Views(vtl, id);
    const std::int64_t w = vtl.ReadNum(rec);
    TVarRef out = vtl.ReadNumRef(rec);
    if (GoodWindow(w, rec)) vtl.WriteNumVar(out, rec, Count(v, static_cast<int>(w)));
}

int LineCountOf(TVtlTextViews& v, int w) { return v.Lines(w).LineCount(); }
int LinesShownOf(TVtlTextViews& v, int w) { return v.VisibleLineCount(w); }

void GetLineCountITV(TKeySrc& vtl, TInitDatas& rec) { CountBuiltin<LineCountOf>(vtl, rec, ProcId("GetLineCountITV")); }
// GetMaxLineITV counts the same lines as GetLineCountITV, so both report the same number.
void GetMaxLineITV(TKeySrc& vtl, TInitDatas& rec) { CountBuiltin<LineCountOf>(vtl, rec, ProcId("GetMaxLineITV")); }
// This counts the lines the view shows, not the lines it holds.
void GetLineSizeITV(TKeySrc& vtl, TInitDatas& rec) { CountBuiltin<LinesShownOf>(vtl, rec, ProcId("GetLineSizeITV")); }

void GetITVText(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlTextViews& v = Views(vtl, ProcId("GetITVText"));
    const std::int64_t w = vtl.ReadNum(rec);
    TVarRef text = vtl.ReadStrRef(rec);
    // The whole stored text of the view is written.
    if (GoodWindow(w, rec)) vtl.WriteStrVar(text, v.Lines(static_cast<int>(w)).Text(), rec);
}

// --- mouse -----------------------------------------------------------------------

void GetColLineFromMouseITV(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlTextViews& v = Views(vtl, ProcId("GetColLineFromMouseITV"));
    const std::int64_t w = vtl.ReadNum(rec);
    TVarRef col = vtl.ReadNumRef(rec), line = vtl.ReadNumRef(rec);
    // The point is read after the two output variables, matching the argument order.
    const std::int64_t x = vtl.ReadNum(rec), y = vtl.ReadNum(rec);
    if (!GoodWindow(w, rec)) return;
    // x and y are saturated to 32 bits before the view maps them to a column and line.
    const TTextPos p = v.ColLineFromPoint(static_cast<int>(w), Clamp32(x), Clamp32(y));
    vtl.WriteNumVar(col, rec, p.col);
    vtl.WriteNumVar(line, rec, p.line);
}

void SetLButtonFlagITV(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlTextViews& v = Views(vtl, ProcId("SetLButtonFlagITV"));
    const std::int64_t w = vtl.ReadNum(rec);
    const bool on = vtl.ReadNum(rec) != 0;
    // Any nonzero number sets the flag.
    if (GoodWindow(w, rec)) v.SetLButtonFlag(static_cast<int>(w), on);
}

// --- searching -------------------------------------------------------------------

void FindInitITV(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlTextViews& v = Views(vtl, ProcId("FindInitITV"));
    const std::int64_t w = vtl.ReadNum(rec);
    std::string text = vtl.ReadStr(rec);
    const std::int64_t mode = vtl.ReadNum(rec);
    if (!GoodWindow(w, rec)) return;
    // Errors from the search pattern reach the script as grammar errors with the same message; any
    // other exception passes through unchanged.
    try {
        v.FindInit(static_cast<int>(w), text, Clamp32(mode));
    } catch (const EAWKStrError& e) {
        throw EGrammer(e.what());
    }
}

// The direction is a run-time argument, so the three find builtins share this body.
void Find(TKeySrc& vtl, TInitDatas& rec, std::int32_t id, TFindFrom from)
{
    TVtlTextViews& v = Views(vtl, id);
    const std::int64_t w = vtl.ReadNum(rec);
    TVarRef col = vtl.ReadNumRef(rec), line = vtl.ReadNumRef(rec), length = vtl.ReadNumRef(rec);
    if (!GoodWindow(w, rec)) return;
    // Column, line and length are written for every good window; what they hold when nothing is
    // found is up to the view.
    const TTextHit hit = v.Find(static_cast<int>(w), from);
    vtl.WriteNumVar(col, rec, hit.pos.col);
    vtl.WriteNumVar(line, rec, hit.pos.line);
    vtl.WriteNumVar(length, rec, hit.length);
}

// Top searches from the start of the text, Forward and Backward search from the current place.
void FindStartITV(TKeySrc& vtl, TInitDatas& rec) { Find(vtl, rec, ProcId("FindStartITV"), TFindFrom::Top); }
void FindDownITV(TKeySrc& vtl, TInitDatas& rec) { Find(vtl, rec, ProcId("FindDownITV"), TFindFrom::Forward); }
void FindUpITV(TKeySrc& vtl, TInitDatas& rec) { Find(vtl, rec, ProcId("FindUpITV"), TFindFrom::Backward); }

void Register(TDispatchTables& t)
{
    t.SetProcedure(ProcId("InnerTextViewer"), InnerTextViewer);
    t.SetProcedure(ProcId("LoadFromFileToITV"), LoadFromFileToITV);
    t.SetProcedure(ProcId("SaveToFileFromITV"), SaveToFileFromITV);
    t.SetProcedure(ProcId("CloseITV"), CloseITV);
    t.SetProcedure(ProcId("SetITVFont"), SetITVFont);
    t.SetProcedure(ProcId("GetITVFont"), GetITVFont);
    t.SetProcedure(ProcId("SetITVMode"), SetITVMode);
    t.SetProcedure(ProcId("GetITVMode"), GetITVMode);
    t.SetProcedure(ProcId("SetITVColor"), SetITVColor);
    t.SetProcedure(ProcId("GetITVColor"), GetITVColor);
    t.SetProcedure(ProcId("CurLeftITV"), CurLeftITV);
    t.SetProcedure(ProcId("CurRightITV"), CurRightITV);
    t.SetProcedure(ProcId("CurUpITV"), CurUpITV);
    t.SetProcedure(ProcId("CurDownITV"), CurDownITV);
    t.SetProcedure(ProcId("CurLineTopITV"), CurLineTopITV);
    t.SetProcedure(ProcId("CurLineBottomITV"), CurLineBottomITV);
    t.SetProcedure(ProcId("CurTopITV"), CurTopITV);
    t.SetProcedure(ProcId("CurBottomITV"), CurBottomITV);
    t.SetProcedure(ProcId("CurScrollITV"), CurScrollITV);
    t.SetProcedure(ProcId("SetColLineITV"), SetColLineITV);
    t.SetProcedure(ProcId("GetColLineITV"), GetColLineITV);
    t.SetProcedure(ProcId("AllSelectITV"), AllSelectITV);
    t.SetProcedure(ProcId("ResetSelectITV"), ResetSelectITV);
    t.SetProcedure(ProcId("SetSelectInfoITV"), SetSelectInfoITV);
    t.SetProcedure(ProcId("GetSelectInfoITV"), GetSelectInfoITV);
    t.SetProcedure(ProcId("GetSelectStrITV"), GetSelectStrITV);
    t.SetProcedure(ProcId("GetRectLengthITV"), GetRectLengthITV);
    t.SetProcedure(ProcId("GetLineITV"), GetLineITV);
    t.SetProcedure(ProcId("GetLineCountITV"), GetLineCountITV);
    t.SetProcedure(ProcId("GetMaxLineITV"), GetMaxLineITV);
    t.SetProcedure(ProcId("GetLineSizeITV"), GetLineSizeITV);
    t.SetProcedure(ProcId("GetITVText"), GetITVText);
    t.SetProcedure(ProcId("GetColLineFromMouseITV"), GetColLineFromMouseITV);
    t.SetProcedure(ProcId("SetLButtonFlagITV"), SetLButtonFlagITV);
    t.SetProcedure(ProcId("FindInitITV"), FindInitITV);
    t.SetProcedure(ProcId("FindStartITV"), FindStartITV);
    t.SetProcedure(ProcId("FindDownITV"), FindDownITV);
    t.SetProcedure(ProcId("FindUpITV"), FindUpITV);
}

// This object is constructed at namespace scope, which hands Register over during static
// initialisation.
const TBuiltinFamilyRegistration family(Register);

}  // namespace

}  // namespace interpreter
