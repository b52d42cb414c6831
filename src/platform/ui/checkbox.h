#pragma once
// The button family's other members: check box, radio button, group box.

#include <functional>
#include <string>

#include "platform/ui/window.h"

class TCheckBox : public TWindow {
public:
    void Create(TWindow* parent, const std::string& caption, int id = 0);
    bool Checked() const;
    void SetChecked(bool on);
    std::function<void()> OnClick;

protected:
    bool Reflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

// Radio buttons created one after the other form a group; the first of a
// group is created with group set.
class TRadioButton : public TCheckBox {
public:
    void Create(TWindow* parent, const std::string& caption, bool group, int id = 0);
};

class TGroupBox : public TWindow {
public:
    void Create(TWindow* parent, const std::string& caption);
};
