/*
 * Answers the interpreter's layout calls by reading and changing the main form it was given, and
 * keeps no state of its own. Arrangement calls go straight to the form's methods. Font calls write
 * the settings and then have the form rebuild its fonts. Pane calls pick a pane by its number.
 * Every call acts on the form at once.
 */
#include "velk/layoutpart.h"

#include "dialogs/reginpform.h"
#include "velk/velkform.h"

bool TLayoutPart::Divided() { return form_.Divided(); }
void TLayoutPart::SetDivided(bool on) { form_.SetDivided(on); }
bool TLayoutPart::SideBySide() { return form_.DivisionMode(); }
void TLayoutPart::SetSideBySide(bool on) { form_.SetDivisionMode(on); }
void TLayoutPart::FocusOtherPane() { form_.FocusOtherPane(); }
void TLayoutPart::MoveSplitter(int pixels) { form_.MoveSplitter(pixels); }

int TLayoutPart::WindowState()
{
    // Returns -1 for no window or a hidden one, then 0 when minimised, 2 when maximised and 1
    // otherwise; SetWindowState takes the same 0 to 2.
    const HWND h = form_.Handle();
    if (!h || !IsWindowVisible(h)) return -1;
    if (IsIconic(h)) return 0;
    if (IsZoomed(h)) return 2;
    return 1;
}

void TLayoutPart::SetWindowState(int state)
{
    // Indexed by state: 0 minimises, 1 restores and 2 maximises. Any other value is ignored.
    static constexpr int kShow[] = {SW_MINIMIZE, SW_RESTORE, SW_MAXIMIZE};
    if (state < 0 || state > 2 || !form_.Handle()) return;
    // Restoring a window that is normal already would do nothing visible.
    if (state == 1 && !IsIconic(form_.Handle()) && !IsZoomed(form_.Handle())) return;
    ShowWindow(form_.Handle(), kShow[state]);
}

// The main window has no owner: minimised, it is the program's button on
// the task bar.
void TLayoutPart::MinimiseApplication()
{
    if (form_.Handle()) ShowWindow(form_.Handle(), SW_MINIMIZE);
}

TVtlBounds TLayoutPart::Bounds()
{
    RECT r{};
    GetWindowRect(form_.Handle(), &r);
    // Screen coordinates of the whole window, frame included, given as left, top, width and
    // height.
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void TLayoutPart::SetBounds(const TVtlBounds& b) { form_.SetBounds(b.left, b.top, b.width, b.height); }

TVtlFont TLayoutPart::WindowFont() { return {form_.cfg_.FONTNAME, form_.cfg_.FONTSIZE}; }

void TLayoutPart::SetWindowFont(const TVtlFont& font)
{
    form_.cfg_.FONTNAME = font.name;
    form_.cfg_.FONTSIZE = font.size;
    // ApplyFonts builds the fonts again from these settings and rearranges the bars and headers,
    // whose heights follow the fonts.
    form_.ApplyFonts();
}

TVtlFont TLayoutPart::InfoFont() { return {form_.cfg_.INFOFONTNAME, form_.cfg_.INFOFONTSIZE}; }

void TLayoutPart::SetInfoFont(const TVtlFont& font)
{
    form_.cfg_.INFOFONTNAME = font.name;
    form_.cfg_.INFOFONTSIZE = font.size;
    form_.ApplyFonts();
}

// The getters read the form's fields directly. The setters go through the form so that the status
// texts are refilled or the layout is redone.
bool TLayoutPart::ShowFreeSize() { return form_.showFree_; }
void TLayoutPart::SetShowFreeSize(bool on) { form_.SetShowFreeSize(on); }
bool TLayoutPart::ShowFileInfo() { return form_.fileInfo_; }
void TLayoutPart::SetShowFileInfo(bool on) { form_.SetFileInfoVisible(on); }
std::string TLayoutPart::StartKeyFile() { return form_.cfg_.KEYDEFINEFILE; }
// The message is posted, not sent, so the close runs after the current message returns, and the
// form's close query can still refuse it.
void TLayoutPart::PostClose() { PostMessageA(form_.Handle(), WM_CLOSE, 0, 0); }

bool TLayoutPart::AskMask(const std::string& history, std::string& mask)
{
    TRegInpForm box;
    box.Build(form_.Handle(), kMaskPrompt, history, false, form_.cfg_.BUTTONCHAR);
    // On cancel, mask is left as it was.
    if (!box.Execute()) return false;
    mask = box.Pattern;
    return true;
}

void TLayoutPart::TinyMessage(bool shown, std::string& text, int& alignment)
{
    // With shown set, the form's message area gives its Current() text; otherwise it gives its
    // Message() text.
    const TStatusText& t = shown ? form_.message_.Current() : form_.message_.Message();
    text = t.text;
    alignment = t.alignment;
}

int TLayoutPart::ShowTinyMessage(const std::string& text, int alignment) { return form_.message_.Show(text, alignment); }

int TLayoutPart::ShowTimedTinyMessage(const std::string& text, int alignment, int ms)
{
    return form_.message_.ShowTimed(text, alignment, ms);
}

TPaneState& TLayoutPart::PaneSettings(int window) { return form_.PaneState(window); }
TPaneColors& TLayoutPart::PaneColors(int window) { return form_.PaneBox(window).Colors(); }
void TLayoutPart::RepaintPane(int window) { form_.PaneBox(window).Repaint(); }
bool TLayoutPart::SingleColumn(int window) { return form_.PaneBox(window).SingleColumn(); }

void TLayoutPart::SetSingleColumn(int window, bool on)
{
    TPaneBox& box = form_.PaneBox(window);
    box.SetSingleColumn(on);
    // A change of column layout can move the cursor row out of view, so the list is scrolled back
    // to it.
    box.MakeCursorVisible();
}
