/*
 * Lays out, builds and runs the program's message box. LayoutMessageBox turns the measured text,
 * the icon size and the button size and count into client rectangles. The constructor measures and
 * clamps the text in the box's own font, feeds that layout, creates the icon, label and buttons at
 * the rectangles it returns, then sizes and centres the window. WndProc tells the dialog keys
 * which button Enter presses, and Execute plays the kind's sound, focuses the default button and
 * turns the modal result back into a 1-based button number.
 */
#include "dialogs/msgform.h"

#include <algorithm>

#include "dialogs/dialogmetrics.h"

TMsgLayout LayoutMessageBox(SIZE text, SIZE icon, int bw, int bh, int n)
{
    TMsgLayout l;
    bool hasIcon = icon.cx > 0;
    l.buttonWidth = bw;
    l.buttonHeight = bh;
    // Text and icon share one row, with 8 pixels between them. Example: text 200×30, icon 32×32
    // and two 75×23 buttons give a text row of 240 against a button row of 2×83−8 = 158, so the
    // client is 256 wide and max(30,32)+23+40 = 95 high.
    int textNeed = text.cx + (hasIcon ? icon.cx + 8 : 0);
    l.clientWidth = std::max(textNeed, n * (bw + 8) - 8) + 16;
    int h = std::max<int>(text.cy, hasIcon ? icon.cy : 0);
    l.clientHeight = h + bh + 40;
    int textLeft, textTop;
    if (hasIcon) {
        int iconTop = (h - icon.cy) / 2 + 16;
        l.icon = RECT{8, iconTop, 8 + icon.cx, iconTop + icon.cy};
        // In the example, (256−32−200−24)/2+32+16 = 48. Because that is past 28, the text moves
        // left to 44, and textTop = (32−30)/2+16 = 17.
        textLeft = (l.clientWidth - icon.cx - text.cx - 24) / 2 + icon.cx + 16;
        if (textLeft > 8 + 20) textLeft -= 4;
        textTop = (h - text.cy) / 2 + 16;
    } else {
        textLeft = (l.clientWidth - text.cx) / 2;
        textTop = 16;
    }
    l.text = RECT{textLeft, textTop, textLeft + text.cx, textTop + text.cy};
    // The buttons start 16 pixels below the taller of text and icon: 32+32 = 64 in the example.
    int top = h + 32;
    for (int x : SpreadButtons(l.clientWidth, n, bw)) l.buttons.push_back(RECT{x, top, x + bw, top + bh});
    return l;
}

HICON MessageIcon(int kind)
{
    switch (kind) {
    case 1: return LoadIconA(nullptr, IDI_ASTERISK);
    case 2: return LoadIconA(nullptr, IDI_EXCLAMATION);
    case 3: return LoadIconA(nullptr, IDI_QUESTION);
    case 4: return LoadIconA(nullptr, IDI_HAND);
    default: return nullptr;
    }
}

void MessageSound(int kind)
{
    // Indexed by kind, so kind 0 still beeps with MB_OK, and kinds outside 0…4 make no sound.
    static const UINT sounds[] = {MB_OK, MB_ICONASTERISK, MB_ICONEXCLAMATION, MB_ICONQUESTION, MB_ICONHAND};
    if (kind >= 0 && kind <= 4) MessageBeep(sounds[kind]);
}

int TMsgForm::MaxTextWidth(int iconWidth)
{
    // The screen width less 64, and less the icon with its 8-pixel gap, but never below 64.
    return std::max(64, GetSystemMetrics(SM_CXSCREEN) - 64 - (iconWidth > 0 ? iconWidth + 8 : 0));
}

TMsgForm::TMsgForm(const TMsgBoxSpec& desc, HWND owner) : desc_(desc), font_(desc.fontName, desc.fontSize)
{
    // More than five captions are cut to five. With none, no window is made, and Execute returns
    // −1 because buttons_ stays empty.
    if (desc_.buttons.size() > 5) desc_.buttons.resize(5);
    int n = static_cast<int>(desc_.buttons.size());
    if (n == 0) return;
    Create(kMsgFormClass, desc_.caption, owner, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN);
    SetFont(font_.Handle(), false);

    HICON icon = MessageIcon(desc_.icon);
    SIZE iconSize{0, 0};
    if (icon) iconSize = SIZE{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
    // A text too wide for the screen is wrapped, one too high is cut: the
    // label clips it, so it never runs into the buttons.
    TTextSize t = MeasureText(font_.Handle(), desc_.text, MaxTextWidth(iconSize.cx));
    TButtonSize b = StandardButtonSize(font_.Handle(), desc_.buttons);
    // The text may be as high as the screen less the caption bar, one button row and 64 pixels of
    // margins, but no less than 16.
    int maxTextHeight = std::max(16, GetSystemMetrics(SM_CYSCREEN) - GetSystemMetrics(SM_CYCAPTION) - b.height - 64);
    t.height = std::min(t.height, maxTextHeight);
    layout_ = LayoutMessageBox(SIZE{t.width, t.height}, iconSize, b.width, b.height, n);

    if (icon) {
        iconLabel_.Create(this, "", SS_ICON);
        SendMessageA(iconLabel_.Handle(), STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
        const RECT& r = layout_.icon;
        iconLabel_.SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    message_.Create(this, desc_.text, SS_LEFT | SS_NOPREFIX);
    message_.SetFont(font_.Handle(), false);
    const RECT& r = layout_.text;
    message_.SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);

    // A default index outside the buttons falls back to the first button.
    defaultIndex_ = desc_.defaultButton >= 0 && desc_.defaultButton < n ? desc_.defaultButton : 0;
    for (int i = 0; i < n; ++i) {
        auto button = std::make_unique<TButton>();
        button->Create(this, desc_.buttons[static_cast<std::size_t>(i)], kFirstButtonId + i, i == defaultIndex_);
        button->SetFont(font_.Handle(), false);
        const RECT& br = layout_.buttons[static_cast<std::size_t>(i)];
        button->SetBounds(br.left, br.top, br.right - br.left, br.bottom - br.top);
        // Each button stores its own id as the modal result. Execute turns that id back into a
        // 1-based number.
        button->OnClick = [this, i] { ModalResult = kFirstButtonId + i; };
        buttons_.push_back(std::move(button));
    }

    SIZE outer = OuterSize(Handle(), layout_.clientWidth, layout_.clientHeight);
    POINT centre;
    // The centre comes from the spec's point first, then from the middle of the owner's window,
    // and last from the middle of the screen.
    if (desc_.centre) {
        centre = *desc_.centre;
    } else if (owner) {
        RECT o;
        GetWindowRect(owner, &o);
        centre = POINT{o.left + (o.right - o.left) / 2, o.top + (o.bottom - o.top) / 2};
    } else {
        centre = POINT{GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2};
    }
    POINT at = CentredOn(centre, outer.cx, outer.cy);
    SetWindowPos(Handle(), nullptr, at.x, at.y, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    SetDialogKeys(true);
    SetActiveControl(buttons_[static_cast<std::size_t>(defaultIndex_)].get());
}

TMsgForm::~TMsgForm()
{
    buttons_.clear();
}

LRESULT TMsgForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Answering DM_GETDEFID here lets Enter follow the focus instead of always pressing the button
    // created as default.
    if (message == DM_GETDEFID) {
        // Enter presses the focused button, else the default one.
        for (std::size_t i = 0; i < buttons_.size(); ++i)
            if (buttons_[i]->Focused()) return MAKELONG(kFirstButtonId + static_cast<int>(i), DC_HASDEFID);
        return MAKELONG(kFirstButtonId + defaultIndex_, DC_HASDEFID);
    }
    return TForm::WndProc(message, wParam, lParam);
}

int TMsgForm::Execute()
{
    if (buttons_.empty()) return -1;
    MessageSound(desc_.icon);
    buttons_[static_cast<std::size_t>(defaultIndex_)]->SetFocus();
    int r = ShowModal();
    // Example: a result of 102 gives button 2. Any result outside 101…100+count, such as the one
    // from Escape or the close box, gives 0.
    return r >= kFirstButtonId && r < kFirstButtonId + ButtonCount() ? r - kFirstButtonId + 1 : 0;
}
