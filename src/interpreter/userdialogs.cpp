// #DLG routines: the body is read into a TUserDialog (its items are
// expressions, evaluated now), the host shows it, and unless it was
// cancelled each part's value goes into its RESULT variable in creation
// order. Every fault of the body ends the run before anything is shown.
#include <windows.h>

#include "interpreter/keysrc.h"
#include "platform/format.h"
#include "script-format/dialogbody.h"

namespace interpreter {

namespace {

using bc::DialogItemId;
using bc::DialogPartId;

// The message code_.Word reports when the stream ends before a word can be read.
constexpr const char* kStatementEnd = "文を読み込めない";
// DIALOG and GROUPBOX have no entry in kRules; Part handles them by these ids before consulting
// the table.
constexpr std::int32_t kDialog = DialogPartId("DIALOG");
constexpr std::int32_t kGroupBox = DialogPartId("GROUPBOX");

// The starting size and caption of a new part of one kind, and which items that kind may carry.
struct TPartRule {
    std::int32_t id;
    TUserPartKind kind;
    // Bit n: item n (SIZE is 1) is accepted. The compiler checks the same.
    std::uint32_t items;
    int width, height;
    const char* caption;
};

// Searched linearly by RuleOf. An item whose DialogItemNumber is n passes only when (items >> n) &
// 1 is set. Bit 0 is never tested, because n is checked to be at least 1.
constexpr TPartRule kRules[] = {
    {DialogPartId("EDIT"), TUserPartKind::Edit, 0x01E2807A, 121, 20, ""},
    {DialogPartId("COMBOBOX"), TUserPartKind::ComboBox, 0x0022C0DA, 145, 20, ""},
    {DialogPartId("BUTTON"), TUserPartKind::Button, 0x00008302, 75, 25, "Button"},
    {DialogPartId("RADIOBUTTON"), TUserPartKind::RadioButton, 0x00008D4A, 185, 105, "RadioGroup"},
    {DialogPartId("CHECKBOX"), TUserPartKind::CheckBox, 0x0000814A, 97, 17, "CheckBox"},
    {DialogPartId("MEMO"), TUserPartKind::Memo, 0x0000904A, 185, 85, ""},
    {DialogPartId("LABEL"), TUserPartKind::Label, 0x00012102, 42, 13, ""},
    {DialogPartId("BEVEL"), TUserPartKind::Bevel, 0x00004002, 50, 50, ""},
    {DialogPartId("LISTBOX"), TUserPartKind::ListBox, 0x00168C0A, 121, 97, ""},
};
// The accepted-item mask of the DIALOG part, tested with the same bit scheme by DialogPart.
constexpr std::uint32_t kDialogItems = 0x00080106;

const TPartRule* RuleOf(std::int32_t id)
{
    // Returns null for an unknown id, and also for DIALOG and GROUPBOX, which never reach this
    // lookup.
    for (const TPartRule& r : kRules)
        if (r.id == id) return &r;
    return nullptr;
}

std::string NameOf(std::int32_t id)
{
    // Used only to build error messages; an id without a builtin entry is shown in hex.
    const bc::TBuiltin* b = bc::FindBuiltinById(id);
    return b ? std::string(b->name) : Hex8(id);
}

bool NeedsResult(TUserPartKind k)
{
    // These kinds must carry a RESULT item; Part checks this once the part's items are read.
    return k == TUserPartKind::Edit || k == TUserPartKind::ComboBox || k == TUserPartKind::RadioButton ||
           k == TUserPartKind::CheckBox || k == TUserPartKind::Memo || k == TUserPartKind::ListBox;
}

// For these kinds DEFAULT is read as a number and the result is written as a number.
bool NumericResult(TUserPartKind k) { return k == TUserPartKind::RadioButton || k == TUserPartKind::CheckBox; }

// The password character of a MASK text.
char MaskOf(const std::string& s)
{
    // An empty MASK text leaves the part without a password character.
    if (s.empty()) return 0;
    // A double-byte lead byte cannot stand alone as one char, so such a text falls back to '*'.
    return IsDBCSLeadByte(static_cast<BYTE>(s[0])) ? '*' : s[0];
}

// Reads the body's compound statement from the code stream, evaluating item expressions as they
// come. It fills dialog.parts and results side by side, so results[i] is always the RESULT
// reference of parts[i], or empty.
class TDialogReader {
public:
    TDialogReader(TKeySrc& vtl, TInitDatas& rec) : vtl_(vtl), rec_(rec), code_(vtl.Code()) {}

    void Read()
    {
        // The position before the begin marker is the base of the size check.
        const std::size_t begin = code_.Position();
        std::int32_t w;
        if (!code_.TryWord(w)) throw EGrammer("複文開始マーカーを読み込めない");
        if (w != bc::bcCompoundBegin) throw EGrammer("複文開始マーカーがない : " + Hex8(w));
        std::int32_t size;
        if (!code_.TryWord(size)) throw EGrammer("複文のサイズを読み込めない");
        // The bound no part may start beyond. For example, begin 100 and size 40 give 152, and
        // NextPart throws once the position passes 152.
        limit_ = static_cast<std::int64_t>(begin) + size + 12;
        for (;;) {
            const std::int32_t part = NextPart();
            if (part == bc::bcCompoundEnd) return;
            // Parent -1 marks a top-level part.
            Part(part, -1);
        }
    }

    TUserDialog dialog;
    std::vector<TVarRef> results;  // by part index

private:
    std::int32_t NextPart()
    {
        TVtlHost& host = vtl_.Host();
        // Pending messages are processed before every part so the stop keys are seen. A stop
        // request ends the whole run rather than only this dialog.
        host.ProcessMessages();
        if (host.ReadStopRequest()) throw EExitForce();
        if (static_cast<std::int64_t>(code_.Position()) > limit_) throw EGrammer("複文サイズ不一致");
        return code_.Word(kStatementEnd);
    }

    void Part(std::int32_t id, int parent)
    {
        if (id == kDialog) {
            // DIALOG is accepted only at the top level, never inside a GROUPBOX.
            if (parent >= 0) throw EGrammer("GROUPBOX で DIALOG は使えません");
            return DialogPart();
        }
        if (id == kGroupBox) return GroupBox(parent);
        const TPartRule* rule = RuleOf(id);
        if (!rule) throw EGrammer("不明なバイトコード : " + Hex8(id));
        TUserPart p;
        p.kind = rule->kind;
        p.parent = parent;
        p.width = rule->width;
        p.height = rule->height;
        p.caption = rule->caption;
        // A radio group starts at -1 until a DEFAULT item gives it a number.
        if (p.kind == TUserPartKind::RadioButton) p.number = -1;
        TVarRef result;
        for (std::int32_t item = code_.Word(kStatementEnd); item != bc::bcDialogPartEnd;
             item = code_.Word(kStatementEnd)) {
            // Each item is checked three ways: its class, a number from 1 to 24, and the part's
            // mask. Only then is it applied.
            const int n = bc::DialogItemNumber(item);
            if (bc::ClassOf(item) != bc::ccDialogItem || n < 1 || n > 24)
                throw EGrammer("不明なパーツアイテム : " + Hex8(item));
            if (!(rule->items >> n & 1)) throw EGrammer(NameOf(id) + " で使用できないパーツアイテム : " + NameOf(item));
            Item(id, item, p, result);
        }
        if (NeedsResult(p.kind) && !p.hasResult) throw EGrammer(NameOf(id) + " には RESULT が必要です");
        // The part and its result are pushed together after all items are read, keeping both
        // vectors aligned.
        dialog.parts.push_back(std::move(p));
        results.push_back(result);
    }

    void DialogPart()
    {
        dialog.hasDialogPart = true;
        for (std::int32_t item = code_.Word(kStatementEnd); item != bc::bcDialogPartEnd;
             item = code_.Word(kStatementEnd)) {
            const int n = bc::DialogItemNumber(item);
            if (bc::ClassOf(item) != bc::ccDialogItem || n < 1 || n > 24)
                throw EGrammer("不明なパーツアイテム : " + Hex8(item));
            if (!(kDialogItems >> n & 1)) throw EGrammer("DIALOG で使用できないパーツアイテム : " + NameOf(item));
            // Both items read the same four numbers; clientSize records which one was given.
            if (item == DialogItemId("SIZE") || item == DialogItemId("CLIENTSIZE")) {
                dialog.clientSize = item == DialogItemId("CLIENTSIZE");
                dialog.left = Int();
                dialog.top = Int();
                dialog.width = Int();
                dialog.height = Int();
            } else if (item == DialogItemId("FONT")) {
                dialog.fontName = vtl_.ReadStr(rec_);
                dialog.fontSize = Int();
            } else {
                dialog.caption = vtl_.ReadStr(rec_);
            }
        }
    }

    void GroupBox(int parent)
    {
        TUserPart g;
        g.kind = TUserPartKind::GroupBox;
        g.parent = parent;
        g.width = 185;
        g.height = 105;
        g.caption = "GroupBox";
        // The group's index is taken before it is pushed, and its children use it as their parent.
        const int self = static_cast<int>(dialog.parts.size());
        dialog.parts.push_back(g);
        // An empty placeholder keeps results aligned with parts, since a group has no RESULT.
        results.push_back({});
        // Its items and its parts may come in any order.
        for (std::int32_t w = NextPart(); w != bc::bcDialogPartEnd; w = NextPart()) {
            if (bc::ClassOf(w) == bc::ccDialogPart) {
                Part(w, self);
                continue;
            }
            // Fetched again on each pass, because a nested Part pushes into dialog.parts and may
            // reallocate it, which would leave an earlier reference dangling.
            TUserPart& me = dialog.parts[static_cast<std::size_t>(self)];
            if (w == DialogItemId("SIZE")) {
                me.left = Int();
                me.top = Int();
                me.width = Int();
                me.height = Int();
            } else if (w == DialogItemId("CAPTION")) {
                me.caption = vtl_.ReadStr(rec_);
            } else {
                throw EGrammer("GROUPBOX で使用できないパーツアイテム : " + Hex8(w));
            }
        }
    }

    void Item(std::int32_t partId, std::int32_t item, TUserPart& p, TVarRef& result)
    {
        const int n = bc::DialogItemNumber(item);
        switch (n) {
        case 1:  // SIZE
            p.left = Int();
            p.top = Int();
            p.width = Int();
            p.height = Int();
            return;
        case 3:  // RESULT
            // DialogItemValues decides whether the RESULT is a numeric or a string variable
            // reference.
            result = bc::DialogItemValues(partId, item) == "V" ? vtl_.ReadNumRef(rec_) : vtl_.ReadStrRef(rec_);
            p.hasResult = true;
            return;
        case 4: p.limit = Int(); return;
        case 5: p.mask = MaskOf(vtl_.ReadStr(rec_)); return;
        case 6:  // DEFAULT
            if (NumericResult(p.kind)) {
                p.number = Int();
                // Only 1 counts as checked; for example, DEFAULT 2 leaves the box unchecked.
                if (p.kind == TUserPartKind::CheckBox) p.number = p.number == 1;
            } else {
                p.text = vtl_.ReadStr(rec_);
            }
            return;
        case 7: p.history = vtl_.ReadStr(rec_); return;
        case 8: p.caption = vtl_.ReadStr(rec_); return;
        case 9: p.value = Int(); return;
        case 10: p.columns = Int(); return;
        case 11: p.items = vtl_.ReadStr(rec_); return;
        case 12: p.readOnly = Int() == 1; return;
        case 13: {
            const std::int64_t c = vtl_.ReadNum(rec_);
            // A value outside this range is read but ignored, and the part keeps no colour.
            if (c >= -31 && c <= 0x2FFFFFF) {
                p.hasColor = true;
                p.color = static_cast<int>(c);
            }
            return;
        }
        case 14: {  // TYPE
            const int t = Int();
            // On a combo box TYPE 1 means list-only. On other parts it sets the bevel style only
            // when it lies in the bevel range; otherwise it is ignored.
            if (p.kind == TUserPartKind::ComboBox)
                p.listOnly = t == 1;
            else if (t >= kBevelBoxLowered && t <= kBevelFrameRaised)
                p.bevel = t;
            return;
        }
        // The current part is pushed only after its items, so parts.size() is its future index.
        // Inside a group this still holds, because the group was pushed first.
        case 15: dialog.focus = static_cast<int>(dialog.parts.size()); return;
        case 16: {
            const int a = Int();
            // Any value other than 1 or 2 means left alignment.
            p.align = a == 1 ? kUserAlignCentre : a == 2 ? kUserAlignRight : kUserAlignLeft;
            return;
        }
        case 17: p.ret = Int(); return;
        case 18: p.multi = Int() == 1; return;
        case 20:
            p.oneKey = true;
            p.oneKeyValue = Int();
            return;
        case 21: p.fileNameComp = Int(); return;
        case 22: p.curPos = Int(); return;
        case 23: p.selLength = Int(); return;
        case 24: p.autoSel = Int() != 0; return;
        // Item numbers 2 and 19 have no case here, so they are refused even if a mask allowed
        // them.
        default: throw EGrammer("不明なパーツアイテム : " + Hex8(item));
        }
    }

    int Int() { return vtl_.ReadInt(rec_); }

    TKeySrc& vtl_;
    TInitDatas& rec_;
    TCodeReader& code_;
    std::int64_t limit_ = 0;
};

// Walks the parts in creation order and writes only those that read a RESULT. Radio groups write
// their number as it is, check boxes write 0 or 1, list boxes write UserListBoxResult, and every
// other kind writes its text.
void WriteResults(TKeySrc& vtl, TInitDatas& rec, const TUserDialog& dialog, const std::vector<TVarRef>& results)
{
    for (std::size_t i = 0; i < dialog.parts.size(); ++i) {
        const TUserPart& p = dialog.parts[i];
        if (!p.hasResult) continue;
        switch (p.kind) {
        case TUserPartKind::RadioButton: vtl.WriteNumVar(results[i], rec, p.number); break;
        case TUserPartKind::CheckBox: vtl.WriteNumVar(results[i], rec, p.number ? 1 : 0); break;
        case TUserPartKind::ListBox: vtl.WriteStrVar(results[i], UserListBoxResult(p), rec); break;
        default: vtl.WriteStrVar(results[i], p.text, rec); break;
        }
    }
}

void RunDialog(TKeySrc& vtl, TInitDatas& rec)
{
    TDialogReader reader(vtl, rec);
    // The whole body is read before anything is shown, so any fault ends the run with no dialog on
    // screen.
    reader.Read();
    const int result = vtl.Host().Dialogs().ShowUserDialog(reader.dialog);
    // The host's answer is stored even on cancel, but the variables are left untouched then.
    rec.Result = result;
    if (result != kUserDialogCancel) WriteResults(vtl, rec, reader.dialog, reader.results);
}

// The caller's arguments are bound and the terminator is read before the jump, and the return
// position is saved. EExitProc ends the routine normally. Any other exception first restores the
// position and leaves the frame, then rethrows, so both paths leave the frame exactly once.
void CallDialog(TKeySrc& vtl, std::int32_t word, TInitDatas& rec)
{
    const TUserSubProc& r = vtl.Routine(TRoutineKind::Dialog, word);
    TFrameLists args = vtl.BindArguments(TRoutineKind::Dialog, r, rec);
    vtl.ReadTerminator(TRoutineKind::Dialog, r);
    TCodeReader& code = vtl.Code();
    const std::size_t back = code.Position();
    vtl.EnterFrame(rec, args);
    try {
        code.SetPosition(static_cast<std::size_t>(r.CodeOffset));
        RunDialog(vtl, rec);
    } catch (const EExitProc&) {
    } catch (...) {
        code.SetPosition(back);
        vtl.LeaveFrame(rec, args);
        throw;
    }
    code.SetPosition(back);
    vtl.LeaveFrame(rec, args);
}

// Makes CallDialog the handler for calls to #DLG routines.
void Register(TDispatchTables& t) { t.SetDialogCall(CallDialog); }

TBuiltinFamilyRegistration registration(Register);

}  // namespace

}  // namespace interpreter
