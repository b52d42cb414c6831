#pragma once
// The system combo box with an edit field and a drop-down list (histories).
// Its edit field can claim the Tab key for name completion.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/window.h"

class TComboBox : public TWindow {
public:
    // style CBS_DROPDOWN (editable) or CBS_DROPDOWNLIST.
    void Create(TWindow* parent, DWORD style = CBS_DROPDOWN);
    ~TComboBox() override;

    void SetItems(const std::vector<std::string>& items);
    int Count() const;
    std::string Item(int index) const;
    int ItemIndex() const;
    void SetItemIndex(int index);
    bool DroppedDown() const;
    void SetDroppedDown(bool down);
    // The edit field inside (nullptr for a drop-down list).
    HWND EditHandle() const { return edit_; }
    // Caret at the end of the text.
    void SelectEnd();
    void SetMaxLength(int bytes);

    std::function<void()> OnChange;
    // Tab or Shift+Tab in the edit field (backwards true with Shift). While
    // set, the dialog keys do not move the focus from the edit field.
    std::function<void(bool backwards)> OnTabKey;
    // Every key pressed in the edit field; true when handled.
    std::function<bool(WPARAM key)> OnEditKey;

protected:
    bool Reflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    static LRESULT CALLBACK EditProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    HWND edit_ = nullptr;
    WNDPROC editProc_ = nullptr;
};
