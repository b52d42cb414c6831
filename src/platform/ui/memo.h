#pragma once
// A multi-line edit: plain text with scroll bars, editable or read-only.

#include <functional>
#include <string>

#include "platform/ui/window.h"

class TMemo : public TWindow {
public:
    // Without wrap the text scrolls sideways.
    void Create(TWindow* parent, const std::string& text = "", bool readOnly = false, bool wrap = false);
    int LineCount() const;
    // A key pressed in the editor; true when handled (the editor never sees it).
    std::function<bool(WPARAM key)> OnKeyDown;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
