// The main window: panes shown and their division, focus, window state
// and bounds, fonts, the status bars and their message area, the end of
// the program, and two small system services (Sleep, GetSystemMetrics).
#include <windows.h>

#include <algorithm>
#include <climits>

#include "interpreter/layoutaccess.h"

namespace interpreter {

namespace {

// Saturates a 64-bit script number into int instead of wrapping: 5000000000 becomes 2147483647 and
// -5000000000 becomes -2147483648, while values already in range pass unchanged.
int Clamp32(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// --- panes shown, division, focus ----------------------------------------

void WindowTrigger(TKeySrc& vtl, TInitDatas&)
{
    // No script argument is read: the current division is fetched and its opposite set, so two
    // calls in a row restore the first state.
    TVtlLayout& l = HostLayout(vtl, ProcId("WindowTrigger"));
    l.SetDivided(!l.Divided());
}

void ChangeDivMode(TKeySrc& vtl, TInitDatas&)
{
    TVtlLayout& l = HostLayout(vtl, ProcId("ChangeDivMode"));
    l.SetSideBySide(!l.SideBySide());
}

// No argument is read; the layout alone decides which pane is the other one.
void ChangeActiveWindow(TKeySrc& vtl, TInitDatas&) { HostLayout(vtl, ProcId("ChangeActiveWindow")).FocusOtherPane(); }

void MoveSplit(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlLayout& l = HostLayout(vtl, ProcId("MoveSplit"));
    // The one numeric argument is saturated to int before MoveSplitter sees it, so an oversized
    // value arrives as INT32_MAX or INT32_MIN rather than wrapped.
    l.MoveSplitter(Clamp32(vtl.ReadNum(rec)));
}

// --- window state and bounds -----------------------------------------------

void WindowState(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlLayout& l = HostLayout(vtl, ProcId("WindowState"));
    // The variable reference is read from the record before the state is fetched, then the state
    // number is written through it.
    const TVarRef target = vtl.ReadNumRef(rec);
    vtl.WriteNumVar(target, rec, l.WindowState());
}

// These setters pass fixed numbers to SetWindowState: 0 here, 1 for NormalSize and 2 for Maximam.
void Minimam(TKeySrc& vtl, TInitDatas&) { HostLayout(vtl, ProcId("Minimam")).SetWindowState(0); }
void NormalSize(TKeySrc& vtl, TInitDatas&) { HostLayout(vtl, ProcId("NormalSize")).SetWindowState(1); }
void Maximam(TKeySrc& vtl, TInitDatas&) { HostLayout(vtl, ProcId("Maximam")).SetWindowState(2); }
// Unlike Minimam it does not go through SetWindowState but calls MinimiseApplication.
void MinimamEx(TKeySrc& vtl, TInitDatas&) { HostLayout(vtl, ProcId("MinimamEx")).MinimiseApplication(); }

void GetVELKBounds(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlLayout& l = HostLayout(vtl, ProcId("GetVELKBounds"));
    TVarRef refs[4];
    // All four references are read first, in the order left, top, width, height, and only then is
    // Bounds fetched once; the writes follow the same order.
    for (TVarRef& r : refs) r = vtl.ReadNumRef(rec);
    const TVtlBounds b = l.Bounds();
    vtl.WriteNumVar(refs[0], rec, b.left);
    vtl.WriteNumVar(refs[1], rec, b.top);
    vtl.WriteNumVar(refs[2], rec, b.width);
    vtl.WriteNumVar(refs[3], rec, b.height);
}

void SetVELKBounds(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlLayout& l = HostLayout(vtl, ProcId("SetVELKBounds"));
    TVtlBounds b;
    b.left = Clamp32(vtl.ReadNum(rec));
    b.top = Clamp32(vtl.ReadNum(rec));
    // Width and height are floored at 1 after saturation, so 0 or -20 becomes 1, while left and
    // top may stay negative.
    b.width = std::max(1, Clamp32(vtl.ReadNum(rec)));
    b.height = std::max(1, Clamp32(vtl.ReadNum(rec)));
    l.SetBounds(b);
}

// --- fonts -----------------------------------------------------------------------

template <TVtlFont (TVtlLayout::*Get)()>
void GetFont(TKeySrc& vtl, TInitDatas& rec, std::int32_t id)
{
    // The getter is a member-function template argument, so one body serves both the window and
    // the info font, with the procedure id passed at run time; the name reference is read before
    // the size reference.
    TVtlLayout& l = HostLayout(vtl, id);
    const TVarRef name = vtl.ReadStrRef(rec);
    const TVarRef size = vtl.ReadNumRef(rec);
    TVtlFont font = (l.*Get)();
    vtl.WriteStrVar(name, std::move(font.name), rec);
    vtl.WriteNumVar(size, rec, font.size);
}

template <void (TVtlLayout::*Set)(const TVtlFont&)>
void SetFont(TKeySrc& vtl, TInitDatas& rec, std::int32_t id)
{
    // Arguments come in the order the getter reads them, name string then size, and the size is
    // saturated to int.
    TVtlLayout& l = HostLayout(vtl, id);
    TVtlFont font;
    font.name = vtl.ReadStr(rec);
    font.size = Clamp32(vtl.ReadNum(rec));
    (l.*Set)(font);
}

// --- status bar switches ----------------------------------------------------------

template <bool (TVtlLayout::*Get)()>
void GetSwitch(TKeySrc& vtl, TInitDatas& rec, std::int32_t id)
{
    TVtlLayout& l = HostLayout(vtl, id);
    const TVarRef target = vtl.ReadNumRef(rec);
    vtl.WriteNumVar(target, rec, (l.*Get)() ? 1 : 0);
}

template <void (TVtlLayout::*Set)(bool)>
void SetSwitch(TKeySrc& vtl, TInitDatas& rec, std::int32_t id)
{
    // Any nonzero number switches on: 1, -1 and 2 all pass true, and the getter reports the flag
    // back as 1 or 0.
    TVtlLayout& l = HostLayout(vtl, id);
    (l.*Set)(vtl.ReadNum(rec) != 0);
}

// --- the message area -------------------------------------------------------------

template <bool Shown>
void GetMessage(TKeySrc& vtl, TInitDatas& rec, std::int32_t id)
{
    TVtlLayout& l = HostLayout(vtl, id);
    const TVarRef text = vtl.ReadStrRef(rec);
    const TVarRef alignment = vtl.ReadNumRef(rec);
    std::string t;
    int a = 0;
    // Shown is passed straight to TinyMessage: GetTinyMsg is registered with the false form and
    // GetCurrentTinyMsg with the true one. t and a start empty and 0, so if TinyMessage leaves
    // them untouched the script receives an empty text and alignment 0.
    l.TinyMessage(Shown, t, a);
    vtl.WriteStrVar(text, std::move(t), rec);
    vtl.WriteNumVar(alignment, rec, a);
}

// An alignment outside int stays outside 0..2 (refused).
int Alignment(std::int64_t v) { return v >= 0 && v <= 2 ? static_cast<int>(v) : -1; }

void SetTinyMsg(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlLayout& l = HostLayout(vtl, ProcId("SetTinyMsg"));
    const std::string text = vtl.ReadStr(rec);
    // Alignment turns anything outside 0..2 into -1, so 3 and -1 both arrive as -1; the layout's
    // answer is handed back as the call's result.
    const int alignment = Alignment(vtl.ReadNum(rec));
    rec.Result = l.ShowTinyMessage(text, alignment);
}

void SetTinyMsgWithTimer(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlLayout& l = HostLayout(vtl, ProcId("SetTinyMsgWithTimer"));
    const std::string text = vtl.ReadStr(rec);
    const int alignment = Alignment(vtl.ReadNum(rec));
    // The duration is saturated to int; the call's result is 1 whatever ShowTimedTinyMessage does.
    const int ms = Clamp32(vtl.ReadNum(rec));
    l.ShowTimedTinyMessage(text, alignment, ms);
    rec.Result = 1;
}

// --- program and key files ----------------------------------------------------------

void GetVELKDir(TKeySrc& vtl, TInitDatas& rec)
{
    const TVarRef target = vtl.ReadStrRef(rec);
    char path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // GetModuleFileNameA returns MAX_PATH when the path was cut short and 0 on failure; either way
    // the directory starts empty rather than holding a partial path.
    std::string dir(path, n < MAX_PATH ? n : 0);
    // Backslashes are searched byte by byte from the end: a trail byte of
    // 0x5C inside a double-byte name is never one.
    const char* last = nullptr;
    // CharNextExA steps whole characters, so each p examined is the start of a character; the last
    // backslash met is the one kept.
    for (const char* p = dir.c_str(); *p; p = CharNextExA(CP_ACP, p, 0))
        if (*p == '\\') last = p;
    dir.resize(last ? static_cast<std::size_t>(last - dir.c_str()) : 0);
    if (dir.size() == 2 && dir[1] == ':') dir += '\\';  // a root keeps it
    vtl.WriteStrVar(target, std::move(dir), rec);
}

void GetOrgKeyFilename(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlLayout& l = HostLayout(vtl, ProcId("GetOrgKeyFilename"));
    const TVarRef target = vtl.ReadStrRef(rec);
    vtl.WriteStrVar(target, l.StartKeyFile(), rec);
}

// N not 0: asked first. Confirmed, the window gets its close request and
// the run ends as by Exit; the window closes after it.
void QuitVELK(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlLayout& l = HostLayout(vtl, ProcId("QuitVELK"));
    const bool ask = vtl.ReadNum(rec) != 0;
    if (ask) {
        TVtlMessageBox box;
        box.caption = "Velkano";
        box.text = "終了しますか？";
        box.buttons = {"&YES", "&NO"};
        box.icon = kIconQuestion;
        box.defaultButton = 0;
        box.centredOnMainWindow = true;
        // Only the first button's answer goes on to close; any other answer returns normally and
        // the script keeps running.
        if (vtl.Host().Dialogs().ShowMessageBox(box) != kAnswerButton1) return;
    }
    l.PostClose();
    // The close request is posted before the throw, since nothing after the throw in this function
    // runs; EExitVTL then unwinds the run.
    throw EExitVTL();
}

// The pattern input as a mask prompt; OK writes the typed mask.
void InputRegMask(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlLayout& l = HostLayout(vtl, ProcId("InputRegMask"));
    const TVarRef target = vtl.ReadStrRef(rec);
    std::string mask;
    // The prompt gets the hlRegExp history, and the target is written only when AskMask returns
    // true, so a cancel leaves the variable as it was.
    if (l.AskMask(vtl.Host().Histories().History(hlRegExp), mask)) vtl.WriteStrVar(target, std::move(mask), rec);
}

// --- system ----------------------------------------------------------------------------

// Messages wait too: the window does not repaint meanwhile.
void SleepBuiltin(TKeySrc& vtl, TInitDatas& rec)
{
    const std::int64_t ms = vtl.ReadNum(rec);
    // Zero or negative durations return at once; larger ones are capped at INT32_MAX milliseconds
    // before the cast to DWORD.
    if (ms > 0) ::Sleep(static_cast<DWORD>(std::min<std::int64_t>(ms, INT32_MAX)));
}

void GetSystemMetricsBuiltin(TKeySrc& vtl, TInitDatas& rec)
{
    const TVarRef target = vtl.ReadNumRef(rec);
    const std::int64_t index = vtl.ReadNum(rec);
    // An index outside int gives 0 without calling GetSystemMetrics; otherwise its answer is
    // written unchanged.
    const int value = index >= INT32_MIN && index <= INT32_MAX ? ::GetSystemMetrics(static_cast<int>(index)) : 0;
    vtl.WriteNumVar(target, rec, value);
}

void Register(TDispatchTables& t)
{
    // Each script name is bound with its own ProcId; the templated helpers take an id parameter
    // and are registered through Identified with the same ProcId as their name.
    t.SetProcedure(ProcId("WindowTrigger"), WindowTrigger);
    t.SetProcedure(ProcId("ChangeDivMode"), ChangeDivMode);
    t.SetProcedure(ProcId("ChangeActiveWindow"), ChangeActiveWindow);
    t.SetProcedure(ProcId("MoveSplit"), MoveSplit);
    t.SetProcedure(ProcId("WindowState"), WindowState);
    t.SetProcedure(ProcId("Minimam"), Minimam);
    t.SetProcedure(ProcId("NormalSize"), NormalSize);
    t.SetProcedure(ProcId("Maximam"), Maximam);
    t.SetProcedure(ProcId("MinimamEx"), MinimamEx);
    t.SetProcedure(ProcId("GetVELKBounds"), GetVELKBounds);
    t.SetProcedure(ProcId("SetVELKBounds"), SetVELKBounds);
    t.SetProcedure(ProcId("GetVELKFont"), Identified<&GetFont<&TVtlLayout::WindowFont>, ProcId("GetVELKFont")>);
    t.SetProcedure(ProcId("SetVELKFont"), Identified<&SetFont<&TVtlLayout::SetWindowFont>, ProcId("SetVELKFont")>);
    t.SetProcedure(ProcId("GetInfoFont"), Identified<&GetFont<&TVtlLayout::InfoFont>, ProcId("GetInfoFont")>);
    t.SetProcedure(ProcId("SetInfoFont"), Identified<&SetFont<&TVtlLayout::SetInfoFont>, ProcId("SetInfoFont")>);
    t.SetProcedure(ProcId("GetShowFreeSize"), Identified<&GetSwitch<&TVtlLayout::ShowFreeSize>, ProcId("GetShowFreeSize")>);
    t.SetProcedure(ProcId("SetShowFreeSize"), Identified<&SetSwitch<&TVtlLayout::SetShowFreeSize>, ProcId("SetShowFreeSize")>);
    t.SetProcedure(ProcId("GetShowFileInfo"), Identified<&GetSwitch<&TVtlLayout::ShowFileInfo>, ProcId("GetShowFileInfo")>);
    t.SetProcedure(ProcId("SetShowFileInfo"), Identified<&SetSwitch<&TVtlLayout::SetShowFileInfo>, ProcId("SetShowFileInfo")>);
    t.SetProcedure(ProcId("GetTinyMsg"), Identified<&GetMessage<false>, ProcId("GetTinyMsg")>);
    t.SetProcedure(ProcId("GetCurrentTinyMsg"), Identified<&GetMessage<true>, ProcId("GetCurrentTinyMsg")>);
    t.SetProcedure(ProcId("SetTinyMsg"), SetTinyMsg);
    t.SetProcedure(ProcId("SetTinyMsgWithTimer"), SetTinyMsgWithTimer);
    t.SetProcedure(ProcId("GetVELKDir"), GetVELKDir);
    t.SetProcedure(ProcId("GetOrgKeyFilename"), GetOrgKeyFilename);
    t.SetProcedure(ProcId("QuitVELK"), QuitVELK);
    t.SetProcedure(ProcId("InputRegMask"), InputRegMask);
    t.SetProcedure(ProcId("Sleep"), SleepBuiltin);
    t.SetProcedure(ProcId("GetSystemMetrics"), GetSystemMetricsBuiltin);
}

// Namespace-scope object constructed with Register; it is the one place this file hands Register
// on.
const TBuiltinFamilyRegistration family(Register);

}  // namespace

}  // namespace interpreter
