#pragma once
// The system list box as a control: items, the selection, multiple columns.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/window.h"

class TListBox : public TWindow {
public:
    // style adds to the plain single-selection list (LBS_MULTICOLUMN, ...).
    void Create(TWindow* parent, DWORD style = 0);

    void SetItems(const std::vector<std::string>& items);
    void Add(const std::string& item);
    void Clear();
    int Count() const;
    std::string Item(int index) const;
    // -1 when nothing is selected.
    int ItemIndex() const;
    void SetItemIndex(int index);
    int ItemHeight() const;
    void SetItemHeight(int height);
    void SetColumnWidth(int width);

    // The selection changed by the user.
    std::function<void()> OnChange;
    std::function<void()> OnDblClick;

protected:
    bool Reflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};
