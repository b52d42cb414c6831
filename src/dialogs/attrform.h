#pragma once
// The attribute and timestamp dialog (TAttrForm, "属性とタイムスタンプの
// 変更"): the first entry's values, what to change, and the choice for the
// file operation engine (attrchoice.h holds the rules).

#include <memory>
#include <string>
#include <vector>

#include "dialogs/attrchoice.h"
#include "platform/ui/controls.h"

class TAttrForm : public TForm {
public:
    ~TAttrForm() override;
    // entries: the marked entries (at least one); fileSystem: the name the
    // pane header shows; windowsNT: directory times can be set.
    void Build(HWND owner, const std::vector<const TFileInfo*>& entries, const std::string& fileSystem, int buttonStyle,
               bool windowsNT = true);
    // True on OK, with Choice filled.
    bool Execute();
    TAttrDateOpt Choice;

    HWND AttrBox(int i) const { return attrs_[static_cast<std::size_t>(i)]->Handle(); }  // R H S A
    HWND ChangeAttrBox() const { return changeAttr_->Handle(); }
    HWND TimeBox(int kind) const { return times_[kind].change->Handle(); }
    HWND DateEdit(int kind) const { return times_[kind].date->Handle(); }
    HWND TimeEdit(int kind) const { return times_[kind].time->Handle(); }
    HWND MsecEdit(int kind) const { return times_[kind].msec->Handle(); }
    HWND SubDirsBox() const { return subDirs_->Handle(); }
    HWND TargetLine() const { return target_->Handle(); }
    HWND OkButton() const { return ok_->Handle(); }

private:
    bool Hooked(MSG& msg);
    TAttrFields ReadFields() const;

    struct TTimeRow {
        std::unique_ptr<TWindow> label, current, date, time, msec, change;
    };
    TAttrFileSystem fs_ = TAttrFileSystem::Other;
    TAttrEnables enables_;
    std::unique_ptr<TWindow> target_, current_;
    std::vector<std::unique_ptr<TWindow>> attrs_;
    std::unique_ptr<TWindow> changeAttr_, subDirs_;
    TTimeRow times_[3];
    std::unique_ptr<TButton> ok_, cancel_;
    HFONT font_ = nullptr;
};
