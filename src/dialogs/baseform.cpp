/*
 * Builds a modal popup form from a TUserDialog description, one child control per part, and writes
 * the values the user left back into that description. Build creates the window, the font and the
 * controls, placing each part relative to the accumulated offset of its parent part. Execute
 * chains HookedMessage into the application's message handler, so that keystrokes inside the form
 * reach filename completion, the Escape, Return, Space and Up handling, and one-key list
 * selection. Buttons and those keys end the dialog through CloseWith. After ShowModal returns,
 * ReadBack copies text, checks and selections into dialog_.parts, whose indices match parts_ one
 * for one.
 */
#include "dialogs/baseform.h"

#include <stdexcept>

#include "panes/completekey.h"
#include "platform/ui/application.h"

namespace {

// Control ids are this plus the part index, so part 0 gets 100; every radio button of a group
// shares its group's id.
constexpr int kFirstPartId = 100;  // clear of IDOK and IDCANCEL

// Splits on '\n' and drops one trailing '\r' per line; an empty final piece is dropped, so
// "a\r\nb\n" gives {"a","b"}, while an empty line in the middle is kept and "" gives no lines.
std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::size_t from = 0;
    for (;;) {
        std::size_t at = text.find('\n', from);
        std::string line = text.substr(from, at == std::string::npos ? std::string::npos : at - from);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (at == std::string::npos) {
            if (!line.empty()) lines.push_back(line);
            return lines;
        }
        lines.push_back(line);
        from = at + 1;
    }
}

// A label's colour: negative values name a system colour, the others are
// 0x00BBGGRR (the palette bits above are dropped).
COLORREF LabelColor(int value) { return value < 0 ? GetSysColor(-value) : static_cast<COLORREF>(value & 0xFFFFFF); }

// Selects the font into the window's DC only long enough to read tmHeight, and puts the old object
// back before the DC is released.
int FontHeight(HWND window, HFONT font)
{
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return tm.tmHeight;
}

// Buffers length + 1 bytes for the terminator, trims to the reported length, then trims again at
// the first NUL, because fewer bytes than reported may be copied.
std::string WindowText(HWND h)
{
    const int n = GetWindowTextLengthA(h);
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    GetWindowTextA(h, s.data(), n + 1);
    s.resize(static_cast<std::size_t>(n < 0 ? 0 : n));
    s.resize(std::char_traits<char>::length(s.c_str()));
    return s;
}

}  // namespace

// net defaults to nullptr in the declaration and is handed straight to the completion state comp_.
TBaseForm::TBaseForm(TUserDialog& dialog, const TNetCompletionSource* net) : dialog_(dialog), comp_(net) {}

TBaseForm::~TBaseForm()
{
    // The controls go before the font they use.
    parts_.clear();
    // The form window goes before the font and the label brush that its controls and its
    // WM_CTLCOLORSTATIC handler use.
    if (Handle()) DestroyWindow(Handle());
    if (font_) DeleteObject(font_);
    if (labelBrush_) DeleteObject(labelBrush_);
}

// Parts must be listed parents first: a parent index that is not below the part's own index is
// ignored, and the part is placed relative to the client origin.
void TBaseForm::Build(HWND owner, POINT origin)
{
    Create("TBaseForm", dialog_.hasDialogPart ? dialog_.caption : "BaseForm", owner,
           WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN);
    SetWindowLongA(Handle(), GWL_EXSTYLE, GetWindowLongA(Handle(), GWL_EXSTYLE) | WS_EX_DLGMODALFRAME);
    if (dialog_.hasDialogPart) {
        HDC dc = GetDC(Handle());
        // Converts points to a negative pixel height, which asks for the character height: 9
        // points at 96 dpi gives -MulDiv(9, 96, 72) = -12.
        const int height = -MulDiv(dialog_.fontSize, GetDeviceCaps(dc, LOGPIXELSY), 72);
        ReleaseDC(Handle(), dc);
        font_ = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, dialog_.fontName.c_str());
    } else {
        // Without a DIALOG part the form uses its own caption, a fixed 13-pixel font and a default
        // size.
        font_ = CreateFontA(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
    }
    SetFont(font_, false);

    if (dialog_.hasDialogPart) {
        int w = dialog_.width, h = dialog_.height;
        // clientSize means that width and height describe the client area, so the dialog frame on
        // both sides and the caption height are added to reach the outer size.
        if (dialog_.clientSize) {
            w += 2 * GetSystemMetrics(SM_CXDLGFRAME);
            h += 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
        }
        SetWindowPos(Handle(), nullptr, origin.x + dialog_.left, origin.y + dialog_.top, w, h,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        // The default client area of 302 x 223 is turned into an outer size for the styles the
        // window actually has.
        RECT r{0, 0, 302, 223};
        AdjustWindowRectEx(&r, GetWindowLongA(Handle(), GWL_STYLE), FALSE, GetWindowLongA(Handle(), GWL_EXSTYLE));
        SetWindowPos(Handle(), nullptr, origin.x, origin.y, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }

    parts_.resize(dialog_.parts.size());
    offsets_.assign(dialog_.parts.size(), POINT{0, 0});
    for (std::size_t i = 0; i < dialog_.parts.size(); ++i) {
        const TUserPart& p = dialog_.parts[i];
        POINT offset{0, 0};
        // Offsets accumulate along the parent chain: if part 0 is at (10,20) and part 1 sits at
        // (5,5) inside it, part 2 inside part 1 gets the offset (15,25).
        if (p.parent >= 0 && static_cast<std::size_t>(p.parent) < i) {
            const TUserPart& g = dialog_.parts[static_cast<std::size_t>(p.parent)];
            const POINT& go = offsets_[static_cast<std::size_t>(p.parent)];
            offset = POINT{go.x + g.left, go.y + g.top};
        }
        offsets_[i] = offset;
        CreatePart(static_cast<int>(i), offset);
    }
    SetDialogKeys(true);

    // Labels draw in their own colours.
    On(WM_CTLCOLORSTATIC, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        // lParam is the control being drawn; PartOf maps it to its part, so only a label with
        // hasColor gets its own text colour, while every static control gets the button-face
        // background.
        const int part = PartOf(reinterpret_cast<HWND>(lParam));
        HDC dc = reinterpret_cast<HDC>(wParam);
        if (part >= 0 && dialog_.parts[static_cast<std::size_t>(part)].kind == TUserPartKind::Label &&
            dialog_.parts[static_cast<std::size_t>(part)].hasColor)
            SetTextColor(dc, LabelColor(dialog_.parts[static_cast<std::size_t>(part)].color));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        // The brush is made once, on first use, and kept until the destructor deletes it; the
        // returned brush paints the control's background.
        if (!labelBrush_) labelBrush_ = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(labelBrush_);
    });
}

// Each case of the switch leaves a control in w.window, and the shared steps after the switch set
// its font and bounds; radio buttons and the edit selection come last because they need the
// placed, filled control.
void TBaseForm::CreatePart(int index, POINT offset)
{
    const TUserPart& p = dialog_.parts[static_cast<std::size_t>(index)];
    TPartWindow& w = parts_[static_cast<std::size_t>(index)];
    const int id = kFirstPartId + index;
    const DWORD child = WS_CHILD | WS_VISIBLE;
    // Captures w and id by reference, so each call puts a new system-class control with the part's
    // id into w.window.
    auto system = [&](const char* cls, DWORD style, DWORD ex, const std::string& text) {
        auto win = std::make_unique<TWindow>();
        win->CreateSystem(cls, this, child | style, ex, text.c_str(), id);
        w.window = std::move(win);
    };
    switch (p.kind) {
    case TUserPartKind::Edit:
        system("EDIT", WS_TABSTOP | ES_AUTOHSCROLL | (p.mask ? ES_PASSWORD : 0), WS_EX_CLIENTEDGE, p.text);
        if (p.limit > 0) SendMessageA(w.window->Handle(), EM_LIMITTEXT, static_cast<WPARAM>(p.limit), 0);
        if (p.mask) SendMessageA(w.window->Handle(), EM_SETPASSWORDCHAR, static_cast<unsigned char>(p.mask), 0);
        if (!p.autoSel) {
            // Without AUTOSEL the dialog keys leave the caret where it is when
            // the edit gains the focus.
            HWND h = w.window->Handle();
            // The answer is the stock EDIT class procedure's own dialog code, with only
            // DLGC_HASSETSEL masked out.
            w.window->On(WM_GETDLGCODE, [h](WPARAM wParam, LPARAM lParam) -> LRESULT {
                WNDCLASSA wc{};
                GetClassInfoA(nullptr, "EDIT", &wc);
                return CallWindowProcA(wc.lpfnWndProc, h, WM_GETDLGCODE, wParam, lParam) & ~DLGC_HASSETSEL;
            });
        }
        break;
    case TUserPartKind::ComboBox: {
        system("COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_AUTOHSCROLL | (p.listOnly ? CBS_DROPDOWNLIST : CBS_DROPDOWN), 0,
               "");
        // The history lines fill the list; then the text is picked from that list when listOnly is
        // set, and otherwise written into the edit field.
        for (const std::string& line : LinesOf(p.history))
            SendMessageA(w.window->Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        if (p.limit > 0) SendMessageA(w.window->Handle(), CB_LIMITTEXT, static_cast<WPARAM>(p.limit), 0);
        if (p.listOnly)
            SendMessageA(w.window->Handle(), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(p.text.c_str()));
        else
            SetWindowTextA(w.window->Handle(), p.text.c_str());
        // Kept so that Ctrl+Up in KeyDown can put the starting text back.
        w.initialText = p.text;
        break;
    }
    case TUserPartKind::Button: {
        auto b = std::make_unique<TButton>();
        b->Create(this, p.caption, id);
        const int value = p.value;
        // A button's click ends the dialog with the button's value; CloseWith maps
        // kUserDialogCancel to IDCANCEL and any other value to IDOK.
        b->OnClick = [this, value] { CloseWith(value); };
        w.window = std::move(b);
        break;
    }
    case TUserPartKind::RadioButton:
        // A radio part is itself only a group-box frame; CreateRadios adds its buttons once the
        // frame is placed.
        system("BUTTON", BS_GROUPBOX, 0, p.caption);
        break;
    case TUserPartKind::CheckBox:
        system("BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0, p.caption);
        // A nonzero number checks the box; ReadBack later writes 0 or 1 back.
        SendMessageA(w.window->Handle(), BM_SETCHECK, p.number ? BST_CHECKED : BST_UNCHECKED, 0);
        break;
    case TUserPartKind::Memo:
        system("EDIT", WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | (p.readOnly ? ES_READONLY : 0),
               WS_EX_CLIENTEDGE, p.text);
        break;
    case TUserPartKind::Label: {
        // Any align value other than centre or right gives left alignment.
        const DWORD align = p.align == kUserAlignCentre ? SS_CENTER : p.align == kUserAlignRight ? SS_RIGHT : SS_LEFT;
        system("STATIC", align, 0, p.caption);
        break;
    }
    case TUserPartKind::Bevel: {
        // A bevel value other than the three tested keeps the etched frame without an extended
        // style.
        DWORD style = SS_ETCHEDFRAME, ex = 0;
        if (p.bevel == kBevelBoxLowered) style = 0, ex = WS_EX_STATICEDGE;
        if (p.bevel == kBevelBoxRaised) style = 0, ex = WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME;
        if (p.bevel == kBevelFrameRaised) style = SS_ETCHEDFRAME, ex = WS_EX_WINDOWEDGE;
        system("STATIC", style, ex, "");
        break;
    }
    case TUserPartKind::ListBox: {
        DWORD style = WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | (p.multi ? LBS_EXTENDEDSEL : 0);
        if (p.columns > 1) style |= LBS_MULTICOLUMN | WS_HSCROLL;
        system("LISTBOX", style, WS_EX_CLIENTEDGE, "");
        for (const std::string& line : LinesOf(p.items))
            SendMessageA(w.window->Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        break;
    }
    case TUserPartKind::GroupBox: system("BUTTON", BS_GROUPBOX, 0, p.caption); break;
    }
    w.window->SetFont(font_, false);
    // A drop-down combo box's height includes its list.
    const int height = p.kind == TUserPartKind::ComboBox ? p.height + 200 : p.height;
    w.window->SetBounds(offset.x + p.left, offset.y + p.top, p.width, height);
    if (p.kind == TUserPartKind::ListBox && p.columns > 1) {
        const RECT r = w.window->ClientRect();
        // The column width divides the client width of the sized list: 200 pixels over 3 columns
        // gives 66, and the width is never less than 1.
        const int column = (r.right - r.left) / p.columns;
        SendMessageA(w.window->Handle(), LB_SETCOLUMNWIDTH, static_cast<WPARAM>(column < 1 ? 1 : column), 0);
    }
    if (p.kind == TUserPartKind::RadioButton) CreateRadios(index, w, p, POINT{offset.x + p.left, offset.y + p.top});
    if (p.kind == TUserPartKind::Edit) {
        const int len = GetWindowTextLengthA(w.window->Handle());
        // The selection is clamped to the text: curPos 3 with selLength 10 in a 5-character edit
        // selects 3 to 5; a negative curPos leaves the edit's default selection.
        if (p.curPos >= 0) {
            const int end = p.curPos + (p.selLength > 0 ? p.selLength : 0);
            SendMessageA(w.window->Handle(), EM_SETSEL, static_cast<WPARAM>(p.curPos < len ? p.curPos : len),
                         end < len ? end : len);
        }
    }
}

// The buttons of a radio group, by columns: each column filled from the
// top, the rows sharing the height below the caption's line.
void TBaseForm::CreateRadios(int index, TPartWindow& w, const TUserPart& p, POINT at)
{
    // Example: 5 items in 2 columns give 3 per column; a width of 210 gives columns 100 wide; a
    // height of 80 with a 13-pixel font leaves 62, so rows are 20 high and top is 13 + 1 + 1 = 15.
    const std::vector<std::string> items = LinesOf(p.items);
    if (items.empty()) return;
    const int columns = p.columns < 1 ? 1 : p.columns;
    const int count = static_cast<int>(items.size());
    const int perColumn = (count + columns - 1) / columns;
    const int fontHeight = FontHeight(Handle(), font_);
    const int width = (p.width - 10) / columns;
    const int free = p.height - fontHeight - 5;
    const int rowHeight = free / perColumn;
    const int top = fontHeight + 1 + (free % perColumn) / 2;
    for (int i = 0; i < count; ++i) {
        auto r = std::make_unique<TWindow>();
        // Only the first button carries WS_GROUP and WS_TABSTOP, so the whole group is a single
        // tab stop.
        const DWORD style = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
        r->CreateSystem("BUTTON", this, style, 0, items[static_cast<std::size_t>(i)].c_str(),
                        kFirstPartId + index);
        r->SetFont(font_, false);
        r->SetBounds(at.x + (i / perColumn) * width + 8, at.y + (i % perColumn) * rowHeight + top, width, rowHeight);
        // number picks the checked button by index; a value outside the range checks none.
        if (i == p.number) SendMessageA(r->Handle(), BM_SETCHECK, BST_CHECKED, 0);
        // The raw handles are kept beside the owning objects for PartOf, Execute and ReadBack.
        w.radioHandles.push_back(r->Handle());
        w.radios.push_back(std::move(r));
    }
    // The parts after the group start a new tab group.
}

HWND TBaseForm::PartHandle(int part) const
{
    // An index out of range gives nullptr, so callers may pass -1 for a window that belongs to no
    // part.
    if (part < 0 || static_cast<std::size_t>(part) >= parts_.size() || !parts_[static_cast<std::size_t>(part)].window)
        return nullptr;
    return parts_[static_cast<std::size_t>(part)].window->Handle();
}

const std::vector<HWND>& TBaseForm::RadioButtons(int part) const
{
    // at() throws std::out_of_range for a bad index; for a part that is not a radio group the
    // vector is empty.
    return parts_.at(static_cast<std::size_t>(part)).radioHandles;
}

int TBaseForm::PartOf(HWND h) const
{
    // The edit inside a combo box belongs to the combo box.
    for (HWND at = h; at && at != Handle(); at = GetParent(at)) {
        for (std::size_t i = 0; i < parts_.size(); ++i) {
            if (parts_[i].window && parts_[i].window->Handle() == at) return static_cast<int>(i);
            for (HWND r : parts_[i].radioHandles)
                if (r == at) return static_cast<int>(i);
        }
    }
    return -1;
}

void TBaseForm::CloseWith(int result)
{
    DialogResult = result;
    // DialogResult keeps the part's own value, which Execute returns; ModalResult only separates
    // cancel from the rest.
    ModalResult = result == kUserDialogCancel ? IDCANCEL : IDOK;
}

bool TBaseForm::HookedMessage(MSG& msg)
{
    // Only messages for windows whose root is this form are examined; returning true consumes the
    // message.
    if (!Handle() || !msg.hwnd || GetAncestor(msg.hwnd, GA_ROOT) != Handle()) return false;
    const int part = PartOf(msg.hwnd);
    // Completion is tried first, so the completion key wins over KeyDown's keys; WM_CHAR reaches
    // OneKey only for list boxes with oneKey set.
    if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && CompleteKey(part, msg.wParam)) return true;
    if (msg.message == WM_KEYDOWN) return KeyDown(part, msg.hwnd, msg.wParam);
    if (msg.message == WM_CHAR && part >= 0 && dialog_.parts[static_cast<std::size_t>(part)].kind == TUserPartKind::ListBox &&
        dialog_.parts[static_cast<std::size_t>(part)].oneKey)
        return OneKey(part, PartHandle(part), static_cast<unsigned char>(msg.wParam));
    return false;
}

// The kind flags of a FILENAMECOMP value: bit 0 files, bit 1 directories,
// bit 2 servers; shares with files or directories.
static int CompletionFlags(int value)
{
    // For example, 2 gives directories and shares, 4 gives servers only, and 5 gives files,
    // servers and shares.
    int flags = 0;
    if (value & 1) flags |= cfFiles;
    if (value & 2) flags |= cfDirectories;
    if (value & 4) flags |= cfServers;
    if (value & 3) flags |= cfShares;
    return flags;
}

bool TBaseForm::CompleteKey(int part, WPARAM key)
{
    if (part < 0) return false;
    const TUserPart& p = dialog_.parts[static_cast<std::size_t>(part)];
    if ((p.kind != TUserPartKind::Edit && p.kind != TUserPartKind::ComboBox) || p.fileNameComp <= 0) return false;
    const TCompleteKey& k = FilenameCompleteKey();
    const bool alt = GetKeyState(VK_MENU) < 0, ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    HWND control = PartHandle(part);
    // Tab completes, so Ctrl+Tab is what moves on.
    if (k.key == VK_TAB && key == VK_TAB && ctrl && !k.Matches(VK_TAB, alt, ctrl, shift)) {
        if (HWND next = GetNextDlgTabItem(Handle(), control, shift)) ::SetFocus(next);
        return true;
    }
    // The key with Shift added, where Shift is not part of it, goes back.
    const bool forward = k.Matches(static_cast<int>(key), alt, ctrl, shift);
    const bool backward = !forward && shift && !(k.modifiers & kCompleteShift) &&
                          k.Matches(static_cast<int>(key), alt, ctrl, false);
    if (!forward && !backward) return false;
    char buffer[MAX_PATH * 2] = {};
    GetWindowTextA(control, buffer, sizeof buffer);
    const std::string text = buffer;
    // While the control still shows the last candidate, the prefix is kept, so repeated presses
    // cycle through candidates; any change by the user, or another part, makes the current text
    // the new prefix.
    if (part != compPart_ || compShown_.empty() || text != compShown_) {
        compPart_ = part;
        compPrefix_ = text;
    }
    const std::string next = comp_.Complete(compPrefix_, CompletionFlags(p.fileNameComp), forward);
    // With no candidate the text stays as it is, but the key is still consumed.
    if (next.empty()) return true;
    compShown_ = next;
    SetWindowTextA(control, next.c_str());
    // The caret goes to the end of the inserted candidate, through the message that fits the
    // control's kind.
    const LPARAM end = static_cast<LPARAM>(next.size());
    if (p.kind == TUserPartKind::ComboBox) SendMessageA(control, CB_SETEDITSEL, 0, MAKELPARAM(end, end));
    else SendMessageA(control, EM_SETSEL, static_cast<WPARAM>(end), end);
    return true;
}

bool TBaseForm::KeyDown(int part, HWND h, WPARAM key)
{
    // part is -1 for a window that belongs to no part; p is then null and only Escape does
    // anything.
    const TUserPart* p = part >= 0 ? &dialog_.parts[static_cast<std::size_t>(part)] : nullptr;
    HWND control = PartHandle(part);
    const bool combo = p && p->kind == TUserPartKind::ComboBox;
    const bool dropped = combo && SendMessageA(control, CB_GETDROPPEDSTATE, 0, 0);
    (void)h;
    switch (key) {
    case VK_ESCAPE:
        if (dropped) return false;  // the list closes first
        CloseWith(kUserDialogCancel);
        return true;
    case VK_RETURN:
        if (!p) return false;
        // Return on an open list closes the list and moves the caret to the end instead of ending
        // the dialog.
        if (dropped) {
            SendMessageA(control, CB_SHOWDROPDOWN, FALSE, 0);
            const int len = GetWindowTextLengthA(control);
            SendMessageA(control, CB_SETEDITSEL, 0, MAKELPARAM(len, len));
            return true;
        }
        // An edit or combo box with ret set closes the dialog only when it holds text; when empty,
        // the key is still swallowed.
        if ((p->kind == TUserPartKind::Edit || combo) && p->ret != -1) {
            if (GetWindowTextLengthA(control) > 0) CloseWith(p->ret);
            return true;
        }
        if (p->kind == TUserPartKind::ListBox && p->ret != -1) {
            CloseWith(p->ret);
            return true;
        }
        return false;
    case VK_SPACE:
        // Space toggles the caret item of an extended-selection list.
        if (p && p->kind == TUserPartKind::ListBox && p->multi) {
            const LRESULT caret = SendMessageA(control, LB_GETCARETINDEX, 0, 0);
            if (caret >= 0) {
                const bool on = SendMessageA(control, LB_GETSEL, static_cast<WPARAM>(caret), 0) > 0;
                SendMessageA(control, LB_SETSEL, on ? FALSE : TRUE, caret);
            }
            return true;
        }
        return false;
    case VK_UP:
        // Ctrl+Up on a closed combo box puts back the text it started with and selects all of it.
        if (combo && !dropped && (GetKeyState(VK_CONTROL) & 0x8000)) {
            const std::string& initial = parts_[static_cast<std::size_t>(part)].initialText;
            SetWindowTextA(control, initial.c_str());
            SendMessageA(control, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
            return true;
        }
        return false;
    default: return false;
    }
}

// One-key selection: the items after the current one (wrapping) whose
// first byte is the key, ASCII case ignored.
bool TBaseForm::OneKey(int part, HWND list, unsigned char ch)
{
    // Control characters, DEL and DBCS lead bytes return false, so the list box handles them
    // itself; any other key is consumed even when nothing matches.
    if (ch < 0x20 || ch == 0x7F || IsDBCSLeadByte(ch)) return false;
    auto fold = [](unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c; };
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    const int current = static_cast<int>(SendMessageA(list, LB_GETCARETINDEX, 0, 0));
    int first = -1, hits = 0;
    for (int k = 1; k <= count; ++k) {
        // The scan starts after the caret item and wraps: with 4 items and the caret on 2 it
        // checks 3, 0, 1, 2; with no caret (-1) it checks 0 to 3.
        const int i = ((current < 0 ? -1 : current) + k) % count;
        const int len = static_cast<int>(SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
        if (len <= 0) continue;
        std::string text(static_cast<std::size_t>(len) + 1, '\0');
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        if (fold(static_cast<unsigned char>(text[0])) != fold(ch)) continue;
        if (first < 0) first = i;
        ++hits;
    }
    if (first >= 0) {
        if (dialog_.parts[static_cast<std::size_t>(part)].multi) {
            SendMessageA(list, LB_SETSEL, FALSE, -1);
            SendMessageA(list, LB_SETSEL, TRUE, first);
            SendMessageA(list, LB_SETCARETINDEX, static_cast<WPARAM>(first), 0);
        } else {
            SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(first), 0);
        }
        // A single match also ends the dialog with oneKeyValue; with several matches the selection
        // only moves to the first one.
        if (hits == 1) CloseWith(dialog_.parts[static_cast<std::size_t>(part)].oneKeyValue);
    }
    return true;
}

int TBaseForm::Execute()
{
    // The previous handler is copied into the new one and restored by the destructor, so it comes
    // back when Execute leaves, by return or by exception.
    struct THook {
        std::function<bool(MSG&)> saved;
        explicit THook(TBaseForm& form) : saved(Application().OnMessage)
        {
            Application().OnMessage = [&form, previous = saved](MSG& msg) {
                if (form.HookedMessage(msg)) return true;
                return previous ? previous(msg) : false;
            };
        }
        ~THook() { Application().OnMessage = saved; }
    } hook(*this);

    // Focus goes to the checked button of a radio group, else to its first button, else to the
    // part's control; with no focus part it goes to the first tab stop.
    int focus = dialog_.focus;
    HWND focusWindow = nullptr;
    if (focus >= 0) {
        const TPartWindow& w = parts_[static_cast<std::size_t>(focus)];
        focusWindow = !w.radioHandles.empty() ? w.radioHandles.front() : w.window ? w.window->Handle() : nullptr;
        if (!w.radioHandles.empty())
            for (std::size_t i = 0; i < w.radioHandles.size(); ++i)
                if (SendMessageA(w.radioHandles[i], BM_GETCHECK, 0, 0) == BST_CHECKED) focusWindow = w.radioHandles[i];
    }
    // Preset so that a dialog closed without CloseWith returns cancel.
    DialogResult = kUserDialogCancel;
    ShowWindow(Handle(), SW_SHOW);
    HWND target = focusWindow ? focusWindow : GetNextDlgTabItem(Handle(), nullptr, FALSE);
    if (target) ::SetFocus(target);
    ShowModal();
    ReadBack();
    return DialogResult;
}

void TBaseForm::ReadBack()
{
    // Radio groups report the last checked index, or -1 when none is checked; a single-selection
    // list reports its selection or -1; a multi-selection list reports every selected index, none
    // when nothing is chosen and {-1} when the count fails.
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        TUserPart& p = dialog_.parts[i];
        TPartWindow& w = parts_[i];
        if (!w.window) continue;
        HWND h = w.window->Handle();
        switch (p.kind) {
        case TUserPartKind::Edit:
        case TUserPartKind::ComboBox:
        case TUserPartKind::Memo: p.text = WindowText(h); break;
        case TUserPartKind::RadioButton:
            p.number = -1;
            for (std::size_t r = 0; r < w.radioHandles.size(); ++r)
                if (SendMessageA(w.radioHandles[r], BM_GETCHECK, 0, 0) == BST_CHECKED) p.number = static_cast<int>(r);
            break;
        case TUserPartKind::CheckBox: p.number = SendMessageA(h, BM_GETCHECK, 0, 0) == BST_CHECKED; break;
        case TUserPartKind::ListBox:
            p.selected.clear();
            if (p.multi) {
                const LRESULT n = SendMessageA(h, LB_GETSELCOUNT, 0, 0);
                if (n == LB_ERR) {
                    p.selected = {-1};
                } else if (n > 0) {
                    std::vector<int> items(static_cast<std::size_t>(n));
                    SendMessageA(h, LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(items.data()));
                    p.selected = items;
                }
            } else {
                const LRESULT sel = SendMessageA(h, LB_GETCURSEL, 0, 0);
                p.selected = {sel == LB_ERR ? -1 : static_cast<int>(sel)};
            }
            break;
        default: break;
        }
    }
}

int ShowUserDialogForm(TUserDialog& dialog, HWND mainWindow, const TNetCompletionSource* net)
{
    // The DIALOG part's position is relative to the main window's top-left corner; without a main
    // window it is relative to the screen's (0,0).
    RECT r{0, 0, 0, 0};
    if (mainWindow) GetWindowRect(mainWindow, &r);
    TBaseForm form(dialog, net);
    form.Build(mainWindow, POINT{r.left, r.top});
    return form.Execute();
}
