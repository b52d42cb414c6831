/*
 * Builds and runs the attribute and timestamp dialog as Win32 child controls, all laid out by hand
 * from text extents in one font. Build must run first: it takes the enables and initial texts from
 * attrchoice and creates every control. Execute installs a message hook for Escape and runs the
 * modal loop. Clicking OK reads the controls back through ReadFields and stores AttrChoiceOf's
 * result in Choice. The destructor releases the controls before the window and the font.
 */
#include "dialogs/attrform.h"

#include <algorithm>

#include "dialogs/formparts.h"

TAttrForm::~TAttrForm()
{
    // The controls are released before the parent window is destroyed, and the font is deleted
    // only after both, because every control was given font_.
    target_.reset();
    current_.reset();
    attrs_.clear();
    changeAttr_.reset();
    subDirs_.reset();
    for (TTimeRow& r : times_) r = TTimeRow{};
    ok_.reset();
    cancel_.reset();
    if (Handle()) DestroyWindow(Handle());
    if (font_) DeleteObject(font_);
}

void TAttrForm::Build(HWND owner, const std::vector<const TFileInfo*>& entries, const std::string& fileSystem,
                      int buttonStyle, bool windowsNT)
{
    Create("TAttrForm", "属性とタイムスタンプの変更", owner, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN);
    // The form owns font_ and deletes it in the destructor.
    font_ = CreateDialogFont();
    SetFont(font_, false);
    fs_ = AttrFileSystemOf(fileSystem);
    const bool anyDir = std::any_of(entries.begin(), entries.end(), [](const TFileInfo* e) { return e->IsDirectory(); });
    enables_ = AttrEnablesOf(fs_, anyDir, windowsNT);
    // Requires at least one entry; front() on an empty vector is undefined.
    const TFileInfo& first = *entries.front();
    const TAttrFields fields = InitialAttrFields(first, fs_);

    auto w = [&](const std::string& s) { return static_cast<int>(TextExtent(Handle(), font_, s).cx); };
    const int line = TextExtent(Handle(), font_, "Ag").cy;
    const int eh = line + 8, m = 8, box = GetSystemMetrics(SM_CXMENUCHECK) + 8;
    const char* labels[3] = {"作成日時", "アクセス日時", "更新日時"};
    const char* changeCaptions[3] = {"変更する(&T)", "変更する(&U)", "変更する(&V)"};
    int labelW = 0;
    for (const char* l : labels) labelW = std::max(labelW, w(l));
    // The column is sized from the all-dashes text, which is the widest form of the time line.
    const int currentW = w(AttrTimeLine(0)) + 8;
    const int dateW = w("0000/00/00") + 12, timeW = w("00:00:00") + 12, msecW = w("000") + 12;
    const int changeW = w(changeCaptions[0]) + box;
    // The width is the width of one time row: label, current time, date, time and milliseconds
    // edits, then the change box, with margins and 4-pixel gaps.
    int width = labelW + m + currentW + m + dateW + 4 + timeW + 4 + msecW + m + changeW;
    const std::string targetText = AttrTargetLine(entries);
    width = std::max(width, w(targetText) + 4);

    int y = m;
    target_ = MakeControl(this, "STATIC", SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS, 0, targetText, 0, font_, m, y, width, line);
    y += line + 4;
    current_ = MakeControl(this, "STATIC", SS_LEFT | SS_NOPREFIX, 0, AttrCurrentLine(first) + "  [" + fileSystem + "]", 0,
                           font_, m, y, width, line);
    y += line + m;
    const char* attrCaptions[4] = {"&ReadOnly", "&Hidden", "&System", "&Archive"};
    const bool attrState[4] = {fields.readOnly, fields.hidden, fields.system, fields.archive};
    int x = m;
    for (int i = 0; i < 4; ++i) {
        const int bw = w(attrCaptions[i]) + box;
        // Control ids are 110 to 113 for the four attributes, 114 for the change box, 120+k, 130+k
        // and 140+k for the date, time and milliseconds edits of time k, 150+k for its check box,
        // and 160 for the subdirectories box.
        attrs_.push_back(MakeControl(this, "BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX | (i == 0 ? WS_GROUP : 0), 0,
                                     attrCaptions[i], 110 + i, font_, x, y, bw, line + 4));
        SendMessageA(attrs_.back()->Handle(), BM_SETCHECK, attrState[i] ? BST_CHECKED : BST_UNCHECKED, 0);
        x += bw + m;
    }
    changeAttr_ = MakeControl(this, "BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0, "変更(&Z)", 114, font_, x, y,
                              w("変更(&Z)") + box, line + 4);
    // The change-attributes box always starts checked, whatever fields.changeAttr holds.
    SendMessageA(changeAttr_->Handle(), BM_SETCHECK, BST_CHECKED, 0);
    // The attribute row can be wider than a time row, so the form widens to fit it.
    width = std::max(width, x + w("変更(&Z)") + box);
    y += line + 4 + m;
    const TDateTime currentTimes[3] = {first.CreationTime, first.LastAccessTime, first.LastWriteTime};
    for (int k = 0; k < 3; ++k) {
        TTimeRow& r = times_[k];
        const TAttrFields::TTime& t = fields.times[k];
        x = m;
        r.label = MakeControl(this, "STATIC", SS_LEFT, 0, labels[k], 0, font_, x, y + 4, labelW, line);
        x += labelW + m;
        r.current = MakeControl(this, "STATIC", SS_LEFT | SS_NOPREFIX, 0, AttrTimeLine(currentTimes[k]), 0, font_, x, y + 4,
                                currentW, line);
        x += currentW + m;
        r.date = MakeControl(this, "EDIT", WS_TABSTOP | WS_GROUP, WS_EX_CLIENTEDGE, t.date, 120 + k, font_, x, y, dateW, eh);
        // These limits of 10, 8 and 3 characters are the exact lengths that ReadDate, ReadTime and
        // the milliseconds check in AttrChoiceOf accept.
        SendMessageA(r.date->Handle(), EM_LIMITTEXT, 10, 0);
        x += dateW + 4;
        r.time = MakeControl(this, "EDIT", WS_TABSTOP, WS_EX_CLIENTEDGE, t.time, 130 + k, font_, x, y, timeW, eh);
        SendMessageA(r.time->Handle(), EM_LIMITTEXT, 8, 0);
        x += timeW + 4;
        r.msec = MakeControl(this, "EDIT", WS_TABSTOP, WS_EX_CLIENTEDGE, t.msec, 140 + k, font_, x, y, msecW, eh);
        SendMessageA(r.msec->Handle(), EM_LIMITTEXT, 3, 0);
        x += msecW + m;
        r.change = MakeControl(this, "BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0, changeCaptions[k], 150 + k, font_, x, y + 2,
                               changeW, line + 4);
        const TAttrTimeEnable& e = enables_.times[k];
        EnableWindow(r.date->Handle(), e.date);
        EnableWindow(r.time->Handle(), e.time);
        EnableWindow(r.msec->Handle(), e.msec);
        EnableWindow(r.change->Handle(), e.check);
        y += eh + 4;
    }
    y += m;
    subDirs_ = MakeControl(this, "BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX | WS_GROUP, 0, "サブディレクトリ以下も変更(&D)", 160,
                           font_, m, y, w("サブディレクトリ以下も変更(&D)") + box, line + 4);
    EnableWindow(subDirs_->Handle(), enables_.subDirs);
    y += line + 4 + m;
    // Both buttons share one width: the wider caption, but at least 60 pixels, plus 16.
    const int bw = std::max({w(OkCaption(buttonStyle)), w(CancelCaption(buttonStyle)), 60}) + 16, bh = line + 10;
    ok_ = std::make_unique<TButton>();
    ok_->Create(this, OkCaption(buttonStyle), IDOK, true);
    ok_->SetFont(font_, false);
    // OK sits one button width and a margin to the left of Cancel, and Cancel's right edge lines
    // up with the content's right edge.
    ok_->SetBounds(m + width - 2 * bw - m, y, bw, bh);
    // Choice is filled only on OK. Execute resets it first, so a cancelled dialog leaves an empty
    // TAttrDateOpt.
    ok_->OnClick = [this] { Choice = AttrChoiceOf(ReadFields(), fs_, enables_); };
    cancel_ = std::make_unique<TButton>();
    cancel_->Create(this, CancelCaption(buttonStyle), IDCANCEL);
    cancel_->SetFont(font_, false);
    cancel_->SetBounds(m + width - bw, y, bw, bh);
    y += bh + m;

    RECT r{0, 0, width + 2 * m, y};
    // Turns the client rectangle into the outer window size for the form's style. The window is
    // then centred on the owner's rectangle, or on the screen when there is no owner.
    AdjustWindowRectEx(&r, GetWindowLongA(Handle(), GWL_STYLE), FALSE, GetWindowLongA(Handle(), GWL_EXSTYLE));
    RECT o{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner) GetWindowRect(owner, &o);
    const int ww = r.right - r.left, hh = r.bottom - r.top;
    SetWindowPos(Handle(), nullptr, (o.left + o.right - ww) / 2, (o.top + o.bottom - hh) / 2, ww, hh,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SetDialogKeys(true);
}

TAttrFields TAttrForm::ReadFields() const
{
    auto checked = [](HWND h) { return SendMessageA(h, BM_GETCHECK, 0, 0) == BST_CHECKED; };
    TAttrFields f;
    // The indices follow the creation order in Build: 0 read-only, 1 hidden, 2 system, 3 archive.
    f.readOnly = checked(attrs_[0]->Handle());
    f.hidden = checked(attrs_[1]->Handle());
    f.system = checked(attrs_[2]->Handle());
    f.archive = checked(attrs_[3]->Handle());
    f.changeAttr = checked(changeAttr_->Handle());
    for (int k = 0; k < 3; ++k) {
        f.times[k].change = checked(times_[k].change->Handle());
        f.times[k].date = ControlText(times_[k].date->Handle());
        f.times[k].time = ControlText(times_[k].time->Handle());
        f.times[k].msec = ControlText(times_[k].msec->Handle());
    }
    f.subDirs = checked(subDirs_->Handle());
    return f;
}

bool TAttrForm::Hooked(MSG& msg)
{
    // Only an Escape key-down aimed at this form or one of its controls is handled. Everything
    // else passes through.
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_ESCAPE || !msg.hwnd || GetAncestor(msg.hwnd, GA_ROOT) != Handle())
        return false;
    // Escape in an edit with a selection only drops the selection.
    char cls[16];
    GetClassNameA(msg.hwnd, cls, sizeof cls);
    if (lstrcmpiA(cls, "Edit") == 0) {
        DWORD from = 0, to = 0;
        SendMessageA(msg.hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        if (from != to) {
            // The caret moves to the selection's end, which collapses it. The key is then
            // consumed, so the dialog stays open.
            SendMessageA(msg.hwnd, EM_SETSEL, to, to);
            return true;
        }
    }
    ModalResult = IDCANCEL;
    return true;
}

bool TAttrForm::Execute()
{
    // The hook lives only for this call, so Escape is intercepted only while the dialog is modal.
    TMessageHook hook([this](MSG& msg) { return Hooked(msg); });
    Choice = TAttrDateOpt{};
    ShowWindow(Handle(), SW_SHOW);
    ::SetFocus(attrs_[0]->Handle());
    return ShowModal() == IDOK;
}
