/*
 * Lays out and runs a list-box menu dialog. LayoutMenu computes a first layout from the columns,
 * rows and widest item. The constructor then enlarges it by the list box's frame, places the
 * buttons again, centres the window over its owner, and can hook WM_CHAR for one-key selection
 * through OneKeyStep. Choose records the chosen item, numbered from 1, and closes the dialog;
 * Execute returns that number, or 0 when cancelled.
 */
#include "dialogs/menuform.h"

#include <algorithm>
#include <cctype>

#include "dialogs/dialogmetrics.h"

namespace {
constexpr int kOkId = 201, kCancelId = 202;
}

TMenuLayout LayoutMenu(int c, int r, int w, int itemHeight, int bw, int bh)
{
    TMenuLayout l;
    // At least one column and one row, so the divisions below never divide by zero.
    c = std::max(1, c);
    r = std::max(1, r);
    // The list is never narrower than the two buttons plus 60 pixels. A narrow list is widened and
    // the width shared among the columns: bw 75, c 2 and w 80 give least 210 and columnWidth 105.
    int least = 2 * bw + 60;
    if (c * w < least) {
        l.columnWidth = least / c;
        l.listWidth = least;
    } else {
        l.columnWidth = w;
        l.listWidth = c * w;
    }
    l.listHeight = r * itemHeight;
    l.clientWidth = l.listWidth + 8;
    // A 4-pixel margin above the list, 8 between the list and the buttons, and 8 below.
    l.clientHeight = l.listHeight + bh + 20;
    l.list = RECT{4, 4, 4 + l.listWidth, 4 + l.listHeight};
    int top = l.list.bottom + 8;
    // The gaps at both sides and between the buttons are equal thirds of the spare width.
    int gap = (l.clientWidth - 2 * bw) / 3;
    l.ok = RECT{gap, top, gap + bw, top + bh};
    l.cancel = RECT{l.clientWidth - gap - bw, top, l.clientWidth - gap, top + bh};
    return l;
}

TOneKeyStep OneKeyStep(const std::vector<std::string>& items, int current, unsigned char ch)
{
    TOneKeyStep step;
    // Non-ASCII characters and an empty menu select nothing.
    if (ch >= 128 || items.empty()) return step;
    auto key = [](unsigned char c) { return c < 128 ? std::toupper(c) : c; };
    auto starts = [&](const std::string& s) { return !s.empty() && key(static_cast<unsigned char>(s[0])) == key(ch); };
    int n = static_cast<int>(items.size()), count = 0;
    for (const std::string& s : items) count += starts(s) ? 1 : 0;
    if (count == 0) return step;
    for (int k = 1; k <= n; ++k) {
        // The search starts after the current item and wraps, so the current item is tried last.
        // With items Apple, Banana, avocado, current 0 and 'a', it reaches index 2.
        int i = ((current < 0 ? -1 : current) + k) % n;
        if (starts(items[static_cast<std::size_t>(i)])) {
            step.index = i;
            break;
        }
    }
    // Only a single match closes the menu; with several matches, each press moves to the next one.
    step.close = count == 1;
    return step;
}

TMenuForm::TMenuForm(const TMenuSpec& desc, HWND owner) : desc_(desc), font_(desc.fontName, desc.fontSize)
{
    Create(kMenuFormClass, desc_.title, owner, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN);
    SetFont(font_.Handle(), false);
    std::string okText = desc_.buttonStyle == 1 ? "&Yes" : "&OK";
    std::string cancelText = desc_.buttonStyle == 1 ? "&No" : "&Cancel";
    TButtonSize b = StandardButtonSize(font_.Handle(), {okText, cancelText});

    list_.Create(this, desc_.columns > 1 ? LBS_MULTICOLUMN | WS_HSCROLL : 0);
    list_.SetFont(font_.Handle(), false);
    int widest = 0;
    // Measured without prefix handling: items are shown as they are.
    for (const std::string& item : desc_.items) widest = std::max(widest, MeasureText(font_.Handle(), item + " ").width);
    layout_ = LayoutMenu(desc_.columns, desc_.rows, widest, list_.ItemHeight(), b.width, b.height);
    list_.SetItems(desc_.items);
    if (desc_.columns > 1) list_.SetColumnWidth(layout_.columnWidth);
    // The list's client area gets the computed size; its frame goes around it.
    RECT client = list_.ClientRect(), outer = list_.Bounds();
    int frameW = (outer.right - outer.left) - (client.right - client.left);
    int frameH = (outer.bottom - outer.top) - (client.bottom - client.top);
    // A single-column list also gets room for a vertical scroll bar.
    if (desc_.columns <= 1) frameW += GetSystemMetrics(SM_CXVSCROLL);
    layout_.clientWidth += frameW;
    layout_.clientHeight += frameH;
    list_.SetBounds(4, 4, layout_.listWidth + frameW, layout_.listHeight + frameH);
    // The buttons are placed again because the frame moved everything down and widened the client
    // area.
    int top = 4 + layout_.listHeight + frameH + 8;
    int gap = (layout_.clientWidth - 2 * b.width) / 3;
    layout_.list = list_.Bounds();
    layout_.ok = RECT{gap, top, gap + b.width, top + b.height};
    layout_.cancel = RECT{layout_.clientWidth - gap - b.width, top, layout_.clientWidth - gap, top + b.height};

    ok_.Create(this, okText, kOkId, true);
    cancel_.Create(this, cancelText, kCancelId);
    for (auto [button, r] : {std::pair{&ok_, layout_.ok}, std::pair{&cancel_, layout_.cancel}}) {
        button->SetFont(font_.Handle(), false);
        button->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    ok_.OnClick = [this] { Choose(); };
    cancel_.OnClick = [this] {
        chosen_ = 0;
        ModalResult = IDCANCEL;
    };
    list_.OnDblClick = [this] { Choose(); };
    if (!desc_.items.empty()) list_.SetItemIndex(0);
    if (desc_.oneKey) {
        list_.On(WM_CHAR, [this](WPARAM wParam, LPARAM) -> LRESULT {
            TOneKeyStep step = OneKeyStep(desc_.items, list_.ItemIndex(), static_cast<unsigned char>(wParam));
            if (step.index >= 0) {
                list_.SetItemIndex(step.index);
                if (step.close) Choose();
            }
            return 0;
        });
    }

    SIZE outerSize = OuterSize(Handle(), layout_.clientWidth, layout_.clientHeight);
    RECT o{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // Centres on the owner's window, or on the screen when there is no owner.
    if (owner) GetWindowRect(owner, &o);
    POINT at = CentredOn(POINT{o.left + (o.right - o.left) / 2, o.top + (o.bottom - o.top) / 2}, outerSize.cx,
                         outerSize.cy);
    SetWindowPos(Handle(), nullptr, at.x, at.y, outerSize.cx, outerSize.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    SetDialogKeys(true);
    SetActiveControl(&list_);
}

void TMenuForm::Choose()
{
    int i = list_.ItemIndex();
    // Items are numbered from 1, so 0 can mean nothing was chosen.
    chosen_ = i >= 0 ? i + 1 : 0;
    ModalResult = chosen_ > 0 ? IDOK : IDCANCEL;
}

LRESULT TMenuForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Enter presses Cancel only when Cancel has the focus.
    if (message == DM_GETDEFID) return MAKELONG(cancel_.Focused() ? kCancelId : kOkId, DC_HASDEFID);
    return TForm::WndProc(message, wParam, lParam);
}

int TMenuForm::Execute()
{
    chosen_ = 0;
    int r = ShowModal();
    // Any modal result other than IDOK returns 0.
    return r == IDOK ? chosen_ : 0;
}
