#pragma once
// The program's message box: a message, an optional system icon and one to
// five buttons, laid out from the widths of its own font.

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"

struct TMsgBoxSpec {
    std::string fontName = "ＭＳ Ｐゴシック";
    int fontSize = 11;
    std::string caption, text;
    std::vector<std::string> buttons;  // caption i answers i
    int icon = 0;         // 1 information, 2 warning, 3 question, 4 error; else none
    int defaultButton = 0;  // 0-based; outside the buttons: the first
    // Centred on this point; without one, on the owner (or the screen).
    std::optional<POINT> centre;
};

// Where everything goes, in client coordinates.
struct TMsgLayout {
    int clientWidth = 0, clientHeight = 0;
    RECT icon{}, text{};
    int buttonWidth = 0, buttonHeight = 0;
    std::vector<RECT> buttons;
};

// textSize is the message as measured (and wrapped) in the window font;
// iconSize zero when no icon is shown.
TMsgLayout LayoutMessageBox(SIZE textSize, SIZE iconSize, int buttonWidth, int buttonHeight, int buttonCount);

class TMsgForm : public TForm {
public:
    // No button caption: nothing is created.
    explicit TMsgForm(const TMsgBoxSpec& desc, HWND owner);
    ~TMsgForm() override;
    // 1-5 the button pressed, 0 Escape or the close box; -1 without captions.
    int Execute();

    const TMsgLayout& Layout() const { return layout_; }
    TLabel& Message() { return message_; }
    TButton& Button(int i) { return *buttons_[static_cast<std::size_t>(i)]; }
    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    HFONT FontHandle() const { return font_.Handle(); }
    // The text is wrapped to this width at most (the screen's width less room for the frame).
    static int MaxTextWidth(int iconWidth);

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    TMsgBoxSpec desc_;
    TFont font_;
    TMsgLayout layout_;
    TLabel iconLabel_, message_;
    std::vector<std::unique_ptr<TButton>> buttons_;
    int defaultIndex_ = 0;
};

// The system icon and sound of an icon kind (nullptr / no sound otherwise).
HICON MessageIcon(int kind);
void MessageSound(int kind);

// The window class of the box, for the tests and automation tools.
constexpr const char* kMsgFormClass = "TMsgForm";
constexpr int kFirstButtonId = 101;
