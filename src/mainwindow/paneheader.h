#pragma once
// A pane's header: the header control that also reports a click, with
// which the user focuses the other pane.

#include <functional>

#include "platform/ui/controls.h"

class TPaneHeader : public THeaderControl {
public:
    std::function<void()> OnClick;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
