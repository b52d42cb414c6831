#pragma once
// The forms and controls the windows of VELK are made of. Every text a user
// reads in a form is a real child window (labels, buttons, edits), so that
// screen readers and automation tools can read it; the header and the
// status bars keep their texts as their window text too.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/window.h"

// A top-level window: the main window and every dialog.
class TForm : public TWindow {
public:
    // className is the form's own window class (automation tools find forms
    // by it); owner is the form that a dialog belongs to.
    void Create(const char* className, const std::string& caption, HWND owner = nullptr,
                DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN);

    // Asked before closing; false refuses the close.
    std::function<bool()> OnCloseQuery;
    // After a close was accepted, before the window goes.
    std::function<void()> OnClose;
    // The main form: closing it destroys it and ends the application.
    bool MainForm = false;

    // Shows the form modally: its owner is disabled until ModalResult is set
    // or the form closes (a close gives IDCANCEL). Returns ModalResult.
    int ShowModal();
    int ModalResult = 0;

    // Tab, Enter and Esc move between and press child controls.
    void SetDialogKeys(bool on);

    TWindow* ActiveControl() const { return activeControl_; }
    void SetActiveControl(TWindow* control) { activeControl_ = control; }
    bool Modal() const { return modal_; }

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc, const RECT& area) override;

private:
    TWindow* activeControl_ = nullptr;
    bool modal_ = false;
};

// A plain container in the button face colour.
class TPanel : public TWindow {
public:
    void Create(TWindow* parent, int tag = 0);
    int Tag = 0;
    TColorValue Color = SystemColor(COLOR_BTNFACE);

protected:
    void Paint(HDC dc, const RECT& area) override;
};

// A bar between two aligned controls: dragging it resizes the control
// aligned the same way just before it.
class TSplitter : public TWindow {
public:
    void Create(TWindow* parent);
    int MinSize = 1;
    std::function<void()> OnMoved;
    // A drag by the mouse from the splitter's far corner by pixels (right or
    // down; negative the other way).
    void DragBy(int pixels);

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc, const RECT& area) override;

private:
    TWindow* Target() const;
    bool Horizontal() const { return Align() == TAlign::Left || Align() == TAlign::Right; }
    void MoveTo(int pos);
    bool dragging_ = false;
    int start_ = 0;
    int startSize_ = 0;
};

class TLabel : public TWindow {
public:
    void Create(TWindow* parent, const std::string& text, DWORD style = SS_LEFT);
};

class TButton : public TWindow {
public:
    void Create(TWindow* parent, const std::string& caption, int id, bool isDefault = false);
    std::function<void()> OnClick;

protected:
    bool Reflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

class TEdit : public TWindow {
public:
    void Create(TWindow* parent, const std::string& text = "", DWORD style = ES_AUTOHSCROLL);
    std::function<void()> OnChange;

protected:
    bool Reflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

enum class TTextAlign { Left, Right, Center };

// Sections (header) and panels (status bar) share this shape.
struct TBarPart {
    std::string text;
    int width = 0;
    TTextAlign align = TTextAlign::Left;
    int minWidth = 0, maxWidth = 0;  // 0: no limit
};

// A strip of parts drawn by the owner (OnDrawPart) or, without one, in the
// button face colours. Its window text is the parts' texts joined by tabs.
class TPartBar : public TWindow {
public:
    using TDrawPart = std::function<void(TCanvas& canvas, int index, const RECT& r)>;
    TDrawPart OnDrawPart;

    int PartCount() const { return static_cast<int>(parts_.size()); }
    void SetPartCount(int n);
    const TBarPart& Part(int i) const { return parts_[static_cast<std::size_t>(i)]; }
    void SetPartText(int i, const std::string& text, TTextAlign align);
    void SetPartText(int i, const std::string& text) { SetPartText(i, text, Part(i).align); }
    void SetPartWidth(int i, int width);
    void SetPartLimits(int i, int minWidth, int maxWidth);
    // The part's rectangle in client coordinates; the last part fills the rest.
    RECT PartRect(int i) const;
    // The default look of a part: button face, button text, the text placed
    // by its alignment min(5, blank width / 3) from the edge and clipped.
    void DrawPlainPart(TCanvas& canvas, int index, const RECT& r) const;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc, const RECT& area) override;

private:
    // Setting the window text or invalidating costs a round trip to the
    // window server: the text is set once when the bar paints or is asked
    // for it, and the parts changed before one paint are invalidated once.
    void TextChanged();
    void SyncText();
    void InvalidatePart(int i);
    bool CanPaint() const;  // a WM_PAINT follows an invalidation
    std::vector<TBarPart> parts_;
    bool textStale_ = false;
    bool paintPending_ = false;      // an update region of ours awaits WM_PAINT
    RECT pendingRect_{0, 0, 0, 0};   // what it must cover
    RECT invalidRect_{0, 0, 0, 0};   // what the window server was told
};

class THeaderControl : public TPartBar {
public:
    void Create(TWindow* parent);
};

class TStatusBar : public TPartBar {
public:
    void Create(TWindow* parent);
};
