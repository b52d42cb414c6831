// The ready-made dialogs: the fonts and position rules of message boxes and
// the text viewer, menus, the text viewer and the splash window.
#include "interpreter/keysrc.h"

namespace interpreter {

namespace {

// The template argument picks whose font is set: the message box, the text viewer or the splash
// window. The name is read before the size.
template <TVtlFontOf Which>
void SetFont(TKeySrc& vtl, TInitDatas& rec)
{
    std::string name = vtl.ReadStr(rec);
    int size = vtl.ReadInt(rec);
    vtl.Host().Dialogs().SetDialogFont(Which, TVtlFont{std::move(name), size});
}

// Both references are read before the current font is fetched, so the operands are consumed in
// their order.
template <TVtlFontOf Which>
void GetFont(TKeySrc& vtl, TInitDatas& rec)
{
    TVarRef name = vtl.ReadStrRef(rec);
    TVarRef size = vtl.ReadNumRef(rec);
    TVtlFont font = vtl.Host().Dialogs().DialogFont(Which);
    vtl.WriteStrVar(name, font.name, rec);
    vtl.WriteNumVar(size, rec, font.size);
}

// A mode outside 0..3 is refused with 1 and changes nothing.
template <bool TextViewer>
void SetPos(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlPlacement rule;
    rule.mode = vtl.ReadInt(rec);
    rule.x = vtl.ReadInt(rec);
    rule.y = vtl.ReadInt(rec);
    // The check comes after all three operands are read, so a refused call still consumes them.
    if (rule.mode < 0 || rule.mode > 3) {
        rec.Result = 1;
        return;
    }
    // TextViewer is true for the text viewer's rule and false for the message box's rule, as
    // Register instantiates it.
    vtl.Host().Dialogs().SetDialogPlacement(TextViewer, rule);
    rec.Result = 0;
}

template <bool TextViewer>
void GetPos(TKeySrc& vtl, TInitDatas& rec)
{
    TVarRef mode = vtl.ReadNumRef(rec);
    TVarRef x = vtl.ReadNumRef(rec);
    TVarRef y = vtl.ReadNumRef(rec);
    TVtlPlacement rule = vtl.Host().Dialogs().DialogPlacement(TextViewer);
    vtl.WriteNumVar(mode, rec, rule.mode);
    vtl.WriteNumVar(x, rec, rule.x);
    vtl.WriteNumVar(y, rec, rule.y);
}

void Menu(TKeySrc& vtl, TInitDatas& rec)
{
    // Result is 0 from the start, so it is still 0 when the empty-list error below is thrown.
    rec.Result = 0;
    TVtlMenu menu;
    menu.columns = vtl.ReadInt(rec);
    menu.rows = vtl.ReadInt(rec);
    menu.title = vtl.ReadStr(rec);
    menu.items = vtl.ReadStrList(rec);
    // An empty item list is a script error, and no menu is shown.
    if (menu.items.empty()) throw EGrammer("メニューアイテムが有りません");
    int chosen = vtl.Host().Dialogs().ShowMenu(menu);
    // Any answer outside 1 to the number of items becomes 0. With 3 items, an answer of 4 or -1
    // gives 0.
    rec.Result = chosen >= 1 && chosen <= static_cast<int>(menu.items.size()) ? chosen : 0;
}

void GetOneKeyMenu(TKeySrc& vtl, TInitDatas& rec)
{
    TVarRef v = vtl.ReadNumRef(rec);
    // The setting is stored as 1 or 0.
    vtl.WriteNumVar(v, rec, vtl.Host().Dialogs().OneKeyMenu() ? 1 : 0);
}

// Any nonzero number turns the one-key menu on.
void SetOneKeyMenu(TKeySrc& vtl, TInitDatas& rec) { vtl.Host().Dialogs().SetOneKeyMenu(vtl.ReadNum(rec) != 0); }

void TextViewer(TKeySrc& vtl, TInitDatas& rec)
{
    std::string text = vtl.ReadStr(rec);
    std::string caption = vtl.ReadStr(rec);
    int w = vtl.ReadInt(rec);
    int h = vtl.ReadInt(rec);
    // The text is read before the caption, but ShowTextViewer takes the caption first.
    vtl.Host().Dialogs().ShowTextViewer(caption, text, w, h);
}

void ShowSplash(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlSplash s;
    s.text = vtl.ReadStr(rec);
    s.caption = vtl.ReadStr(rec);
    s.textLeft = vtl.ReadInt(rec);
    s.textTop = vtl.ReadInt(rec);
    s.left = vtl.ReadInt(rec);
    s.top = vtl.ReadInt(rec);
    s.minClientWidth = vtl.ReadInt(rec);
    s.minClientHeight = vtl.ReadInt(rec);
    s.defaultButton = vtl.ReadInt(rec);
    s.buttons = vtl.ReadStrList(rec);
    // The splash window needs 1 to 5 button strings. Other counts are script errors raised before
    // anything is shown.
    if (s.buttons.empty()) throw EGrammer("文字列が最低１つは必要です");
    if (s.buttons.size() > 5) throw EGrammer("文字列が５つを越えています");
    rec.Result = vtl.Host().Dialogs().ShowSplash(s);
}

void CloseSplash(TKeySrc& vtl, TInitDatas& rec) { rec.Result = vtl.Host().Dialogs().CloseSplash(); }

void GetSplashState(TKeySrc& vtl, TInitDatas& rec)
{
    TVarRef v = vtl.ReadNumRef(rec);
    vtl.WriteNumVar(v, rec, vtl.Host().Dialogs().SplashState());
}

void ClearSplashState(TKeySrc& vtl, TInitDatas&) { vtl.Host().Dialogs().ClearSplashState(); }

void GetSplashMsg(TKeySrc& vtl, TInitDatas& rec)
{
    TVarRef text = vtl.ReadStrRef(rec);
    TVarRef left = vtl.ReadNumRef(rec);
    TVarRef top = vtl.ReadNumRef(rec);
    std::string t;
    int l = 0, tp = 0;
    if (!vtl.Host().Dialogs().SplashMessage(t, l, tp)) return;  // no splash: nothing written
    vtl.WriteStrVar(text, std::move(t), rec);
    vtl.WriteNumVar(left, rec, l);
    vtl.WriteNumVar(top, rec, tp);
}

void SetSplashMsg(TKeySrc& vtl, TInitDatas& rec)
{
    std::string text = vtl.ReadStr(rec);
    int left = vtl.ReadInt(rec);
    int top = vtl.ReadInt(rec);
    vtl.Host().Dialogs().SetSplashMessage(text, left, top);
}

// T is written only when the answer is 0.
void GetSplashBtnMsg(TKeySrc& vtl, TInitDatas& rec)
{
    TVarRef target = vtl.ReadStrRef(rec);
    int button = vtl.ReadInt(rec);
    std::string text;
    // The host's answer goes to #_RESULT whatever it is. Only 0 also writes the text.
    int r = vtl.Host().Dialogs().SplashButtonText(button, text);
    if (r == 0) vtl.WriteStrVar(target, std::move(text), rec);
    rec.Result = r;
}

void SetSplashBtnMsg(TKeySrc& vtl, TInitDatas& rec)
{
    int button = vtl.ReadInt(rec);
    std::string text = vtl.ReadStr(rec);
    // The button number is read before the text here, the reverse of the order in
    // GetSplashBtnMsg's operands.
    rec.Result = vtl.Host().Dialogs().SetSplashButtonText(button, text);
}

// Every argument is read first; an array without any text shows nothing.
void PopupMenu(TKeySrc& vtl, TInitDatas& rec)
{
    // -1 stays the result when no item has any text.
    rec.Result = -1;
    TArrayOperand<TStrArray> items = vtl.ReadStrArray(rec);
    int x = vtl.ReadInt(rec);
    int y = vtl.ReadInt(rec);
    bool autoHotKeys = vtl.ReadNum(rec) != 0;
    std::string lines;
    bool any = false;
    for (const std::string& item : items->Items) {
        // Every item gets a CRLF, empty ones included, so each item keeps its place. For example,
        // "a", "" and "b" give "a\r\n\r\nb\r\n".
        lines += item + "\r\n";
        any = any || !item.empty();
    }
    if (!any) return;
    rec.Result = vtl.Host().Dialogs().ShowPopupMenu(lines, x, y, autoHotKeys);
}

void About(TKeySrc& vtl, TInitDatas&) { vtl.Host().Dialogs().ShowAbout(); }

void Register(TDispatchTables& t)
{
    t.SetProcedure(ProcId("SetMsgBoxFont"), SetFont<kFontMessageBox>);
    t.SetProcedure(ProcId("GetMsgBoxFont"), GetFont<kFontMessageBox>);
    t.SetProcedure(ProcId("SetTextViewerFont"), SetFont<kFontTextViewer>);
    t.SetProcedure(ProcId("GetTextViewerFont"), GetFont<kFontTextViewer>);
    t.SetProcedure(ProcId("SetSplashFont"), SetFont<kFontSplash>);
    t.SetProcedure(ProcId("GetSplashFont"), GetFont<kFontSplash>);
    // The false instantiations handle the message box, and the true ones handle the text viewer.
    t.SetProcedure(ProcId("SetMsgBoxPos"), SetPos<false>);
    t.SetProcedure(ProcId("GetMsgBoxPos"), GetPos<false>);
    t.SetProcedure(ProcId("SetTextViewerPos"), SetPos<true>);
    t.SetProcedure(ProcId("GetTextViewerPos"), GetPos<true>);
    t.SetProcedure(ProcId("Menu"), Menu);
    t.SetProcedure(ProcId("GetOneKeyMenu"), GetOneKeyMenu);
    t.SetProcedure(ProcId("SetOneKeyMenu"), SetOneKeyMenu);
    t.SetProcedure(ProcId("TextViewer"), TextViewer);
    t.SetProcedure(ProcId("ShowSplash"), ShowSplash);
    t.SetProcedure(ProcId("CloseSplash"), CloseSplash);
    t.SetProcedure(ProcId("GetSplashState"), GetSplashState);
    t.SetProcedure(ProcId("ClearSplashState"), ClearSplashState);
    t.SetProcedure(ProcId("GetSplashMsg"), GetSplashMsg);
    t.SetProcedure(ProcId("SetSplashMsg"), SetSplashMsg);
    t.SetProcedure(ProcId("GetSplashBtnMsg"), GetSplashBtnMsg);
    t.SetProcedure(ProcId("SetSplashBtnMsg"), SetSplashBtnMsg);
    t.SetProcedure(ProcId("About"), About);
    t.SetProcedure(ProcId("PopupMenu"), PopupMenu);
}

const TBuiltinFamilyRegistration family(Register);

}  // namespace

}  // namespace interpreter
