#pragma once
// The sort-set editor (TSetSortSetsForm, "ソートキーの設定") and the
// view-item editor (TSetViewItemForm, "表示要素の設定"): the list in use
// and the list of the others side by side, "&Reset", OK and Cancel. The
// moves are the editors' (listeditors.h); the forms map keys onto them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/listeditors.h"
#include "platform/ui/controls.h"

class TUsedListForm : public TForm {
public:
    ~TUsedListForm() override;
    // True on OK.
    bool Execute();
    // Shows "これ以上追加できません"; a message box unless replaced (tests).
    std::function<void(const std::string&)> ShowMessage;

    HWND UsedList() const { return used_->Handle(); }
    HWND UnusedList() const { return unused_->Handle(); }
    HWND ResetButton() const { return reset_->Handle(); }
    HWND OkButton() const { return ok_->Handle(); }
    HWND CancelButton() const { return cancel_->Handle(); }

protected:
    TUsedListForm(TUsedListEditor& editor, bool sortKeys) : editor_(editor), sortKeys_(sortKeys) {}
    void Build(HWND owner, const char* className, const char* caption, const char* usedLabel, const char* unusedLabel,
               int buttonStyle);
    virtual std::vector<std::string> UsedRows() const = 0;
    virtual std::vector<std::string> UnusedRows() const = 0;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool Hooked(MSG& msg);
    void Fill(int usedRow, int unusedRow);
    void RemoveSelected();
    void InsertSelected();
    int Selected(HWND list) const;

    TUsedListEditor& editor_;
    bool sortKeys_;
    std::unique_ptr<TWindow> usedLabel_, unusedLabel_, used_, unused_;
    std::unique_ptr<TButton> reset_, ok_, cancel_;
    HFONT font_ = nullptr;
};

class TSetSortSetsForm : public TUsedListForm {
public:
    explicit TSetSortSetsForm(const TSortSet& set) : TUsedListForm(editor_, true), editor_(set) {}
    void Build(HWND owner, int buttonStyle);
    TSortSet Result() const { return editor_.Result(); }

protected:
    std::vector<std::string> UsedRows() const override { return editor_.UsedRows(); }
    std::vector<std::string> UnusedRows() const override { return editor_.UnusedRows(); }

private:
    TSortSetEditor editor_;
};

class TSetViewItemForm : public TUsedListForm {
public:
    explicit TSetViewItemForm(const TViewItems& items) : TUsedListForm(editor_, false), editor_(items) {}
    void Build(HWND owner, int buttonStyle);
    TViewItems Result() const { return editor_.Result(); }

protected:
    std::vector<std::string> UsedRows() const override { return editor_.UsedRows(); }
    std::vector<std::string> UnusedRows() const override { return editor_.UnusedRows(); }

private:
    TViewItemEditor editor_;
};

// The editors over the main window: true on OK with the edited value.
bool EditSortSetForm(HWND owner, int buttonStyle, TSortSet& set);
bool EditViewItemsForm(HWND owner, int buttonStyle, TViewItems& items);
