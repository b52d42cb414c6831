// Message boxes: a message, a caption and one to five buttons; the answer
// is the number of the button pressed (0 for Escape).
#include "interpreter/keysrc.h"

namespace interpreter {

namespace {

// Reads the button captions as one list. An empty list or more than five is a grammar error, so
// six captions throw.
std::vector<std::string> ReadButtons(TKeySrc& vtl, TInitDatas& rec)
{
    std::vector<std::string> captions = vtl.ReadStrList(rec);
    if (captions.empty()) throw EGrammer("文字列が最低１つは必要です");
    if (captions.size() > 5) throw EGrammer("文字列が５つを越えています");
    return captions;
}

// MsgBoxEx: 0 to 4, any other value counts as 0.
TVtlIcon IconKind(int kind) { return kind >= kIconNone && kind <= kIconError ? static_cast<TVtlIcon>(kind) : kIconNone; }

// Packs the arguments into one TVtlMessageBox and returns the host's answer unchanged. The strings
// and the button list are moved in.
TVtlAnswer Show(TKeySrc& vtl, std::string text, std::string caption, std::vector<std::string> buttons, TVtlIcon icon,
                int defaultButton)
{
    TVtlMessageBox box;
    box.text = std::move(text);
    box.caption = std::move(caption);
    box.buttons = std::move(buttons);
    box.icon = icon;
    box.defaultButton = defaultButton;
    return vtl.Host().Dialogs().ShowMessageBox(box);
}

// Arguments come in the order text, caption, default button, then the caption list; the icon is
// always kIconSilent.
void MsgBox(TKeySrc& vtl, TInitDatas& rec)
{
    std::string text = vtl.ReadStr(rec);
    std::string caption = vtl.ReadStr(rec);
    int defaultButton = vtl.ReadInt(rec);
    std::vector<std::string> buttons = ReadButtons(vtl, rec);
    // The TVtlAnswer value itself becomes Result, with no mapping.
    rec.Result = Show(vtl, std::move(text), std::move(caption), std::move(buttons), kIconSilent, defaultButton);
}

void MsgBoxEx(TKeySrc& vtl, TInitDatas& rec)
{
    // MsgBoxEx reads the icon first, before the text, and passes it through IconKind.
    TVtlIcon icon = IconKind(vtl.ReadInt(rec));
    std::string text = vtl.ReadStr(rec);
    std::string caption = vtl.ReadStr(rec);
    int defaultButton = vtl.ReadInt(rec);
    std::vector<std::string> buttons = ReadButtons(vtl, rec);
    rec.Result = Show(vtl, std::move(text), std::move(caption), std::move(buttons), icon, defaultButton);
}

// The three fixed boxes (S S N N): message, caption, default button, icon.
TVtlAnswer FixedBox(TKeySrc& vtl, TInitDatas& rec, std::vector<std::string> buttons)
{
    std::string text = vtl.ReadStr(rec);
    std::string caption = vtl.ReadStr(rec);
    int defaultButton = vtl.ReadInt(rec);
    // Unlike MsgBoxEx, no IconKind range check is applied here.
    TVtlIcon icon = static_cast<TVtlIcon>(vtl.ReadInt(rec));  // as given
    return Show(vtl, std::move(text), std::move(caption), std::move(buttons), icon, defaultButton);
}

// Only the first button gives 1; NO and any other answer give 0.
void YesNoBox(TKeySrc& vtl, TInitDatas& rec) { rec.Result = FixedBox(vtl, rec, {"&YES", "&NO"}) == kAnswerButton1 ? 1 : 0; }

void OkCancelBox(TKeySrc& vtl, TInitDatas& rec) { rec.Result = FixedBox(vtl, rec, {"&OK", "CANCEL"}) == kAnswerButton1 ? 1 : 0; }

void YesNoCancelBox(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlAnswer answer = FixedBox(vtl, rec, {"&YES", "&NO", "&CANCEL"});
    // Mapped as YES 2, NO 1, and CANCEL or any other answer 0.
    rec.Result = answer == kAnswerButton1 ? 2 : answer == kAnswerButton2 ? 1 : 0;
}

void ShowMessage(TKeySrc& vtl, TInitDatas& rec)
{
    std::string text = vtl.ReadStr(rec);
    std::string caption = vtl.ReadStr(rec);
    TVtlIcon icon = static_cast<TVtlIcon>(vtl.ReadInt(rec));  // as given
    // The answer is discarded and Result is left as it was; the single OK button gets default 0.
    Show(vtl, std::move(text), std::move(caption), {"&OK"}, icon, 0);
}

void Register(TDispatchTables& t)
{
    t.SetProcedure(ProcId("MsgBox"), MsgBox);
    t.SetProcedure(ProcId("MsgBoxEx"), MsgBoxEx);
    t.SetProcedure(ProcId("YesNoBox"), YesNoBox);
    t.SetProcedure(ProcId("OkCancelBox"), OkCancelBox);
    t.SetProcedure(ProcId("YesNoCancelBox"), YesNoCancelBox);
    t.SetProcedure(ProcId("ShowMessage"), ShowMessage);
}

const TBuiltinFamilyRegistration family(Register);

}  // namespace

}  // namespace interpreter
