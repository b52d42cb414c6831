/*
 * Handles each dialog request from the interpreter by copying the request, plus the fonts,
 * placements and button style kept here, into a form's spec, then running that form modally over
 * the owner window. Positions of message boxes and the text viewer come from Centre, which hands
 * off to PlacementCentre when it is set. Both directory dialogs share the history, network cache,
 * completion source, network access and a network whose refresh rebuilds the cache. The splash is
 * handed to the TSplash member instead, and folder, font and simple message requests go straight
 * to the system dialogs.
 */
#include "dialogs/stddialogs.h"

#include <commdlg.h>
#include <shlobj.h>

#include "dialogs/baseform.h"
#include "dialogs/inpdirform.h"
#include "dialogs/menuform.h"
#include "dialogs/msgform.h"
#include "dialogs/paninputform.h"
#include "dialogs/popupmenu.h"
#include "dialogs/reginpform.h"
#include "dialogs/seldirform.h"
#include "dialogs/setlistforms.h"
#include "dialogs/textviewform.h"
#include "panes/netresource.h"
#include "panes/pathutils.h"
#include "platform/ui/application.h"

// Without PlacementCentre, mode 0 (or no owner) offsets from the screen's centre: on a 1920 by
// 1080 screen with x 10 and y -20 the point is (970, 520). Any other mode uses the owner's window
// rectangle, with its vertical centre moved down by one caption height before the rule's offset is
// added.
POINT TStdDialogs::Centre(const TVtlPlacement& rule) const
{
    if (PlacementCentre) return PlacementCentre(rule);
    if (rule.mode == 0 || !owner_)
        return POINT{GetSystemMetrics(SM_CXSCREEN) / 2 + rule.x, GetSystemMetrics(SM_CYSCREEN) / 2 + rule.y};
    RECT o;
    GetWindowRect(owner_, &o);
    return POINT{o.left + (o.right - o.left) / 2 + rule.x,
                 o.top + (o.bottom - o.top) / 2 + GetSystemMetrics(SM_CYCAPTION) + rule.y};
}

TVtlAnswer TStdDialogs::ShowMessageBox(const TVtlMessageBox& box)
{
    TMsgBoxSpec desc;
    desc.fontName = msgFont_.name;
    desc.fontSize = msgFont_.size;
    desc.caption = box.caption;
    desc.text = box.text;
    desc.buttons = box.buttons;
    desc.icon = box.icon;
    desc.defaultButton = box.defaultButton;
    // A box that asks for the main window's centre never reaches the placement rule, and
    // desc.centre keeps the spec's default.
    if (!box.centredOnMainWindow) desc.centre = Centre(msgPos_);
    TMsgForm form(desc, owner_);
    int r = form.Execute();
    // A negative form result, such as -1, is reported as answer 0.
    return static_cast<TVtlAnswer>(r < 0 ? 0 : r);
}

void TStdDialogs::ShowSimpleMessage(const std::string& text)
{
    // The system message box is used here, so the message font and placement rule play no part;
    // the caption is the application title.
    MessageBoxA(owner_, text.c_str(), Application().Title.c_str(), MB_OK);
}

TVtlFont TStdDialogs::DialogFont(TVtlFontOf which)
{
    // Only kFontTextViewer and kFontSplash select their own fonts. Every other value reads the
    // message font, and SetDialogFont below writes it the same way.
    return which == kFontTextViewer ? viewerFont_ : which == kFontSplash ? splashFont_ : msgFont_;
}

void TStdDialogs::SetDialogFont(TVtlFontOf which, const TVtlFont& font)
{
    (which == kFontTextViewer ? viewerFont_ : which == kFontSplash ? splashFont_ : msgFont_) = font;
}

int TStdDialogs::ShowMenu(const TVtlMenu& menu)
{
    TMenuSpec desc;
    desc.columns = menu.columns;
    desc.rows = menu.rows;
    desc.title = menu.title;
    desc.items = menu.items;
    // The one-key setting from SetOneKeyMenu goes to every menu shown.
    desc.oneKey = oneKey_;
    desc.buttonStyle = ButtonStyle;
    TMenuForm form(desc, owner_);
    return form.Execute();
}

void TStdDialogs::ShowTextViewer(const std::string& caption, const std::string& text, int w, int h)
{
    TTextViewSpec desc;
    desc.fontName = viewerFont_.name;
    desc.fontSize = viewerFont_.size;
    desc.caption = caption;
    desc.text = text;
    desc.clientWidth = w;
    desc.clientHeight = h;
    // The text viewer is always positioned by its own placement rule. It has no main-window
    // option.
    desc.centre = Centre(viewerPos_);
    TTextViewForm form(desc, owner_);
    form.Execute();
}

bool TStdDialogs::InputText(const TVtlTextInput& input, std::string& text)
{
    TPanInputSpec desc;
    desc.caption = input.caption;
    desc.label = input.prompt;
    desc.text = text;
    desc.maxLength = input.maxLength;
    desc.closeAtMaxLength = input.closeAtMaxLength;
    desc.masked = input.masked;
    desc.buttonStyle = ButtonStyle;
    TPanInputForm form(desc, owner_);
    // text is the default on entry, and Execute writes the edited text back into it.
    return form.Execute(text);
}

bool TStdDialogs::InputDirectory(const std::string& label, bool directoriesOnly, std::string& text)
{
    TInpDirSpec desc;
    desc.label = label;
    desc.text = text;
    desc.directoriesOnly = directoriesOnly;
    desc.buttonStyle = ButtonStyle;
    // The history is fetched again each time the dialog opens.
    if (DirectoryHistory) desc.history = DirectoryHistory();
    desc.netCompletion = NetCompletion;
    desc.net = NetCache;
    desc.access = NetAccess;
    // Both objects are locals, so the form is destroyed before the network it was built with.
    TRefreshingDirNetwork network = RefreshingNetwork();
    TInpDirForm form(desc, owner_, network);
    return form.Execute(text);
}

TRefreshingDirNetwork TStdDialogs::RefreshingNetwork()
{
    // The lambda captures this, so the returned network must not outlive this object. When
    // DirNetwork is null the system network is wrapped instead.
    return TRefreshingDirNetwork(
        [this] {
            if (NetCache) NetCache->Rebuild();
        },
        DirNetwork ? *DirNetwork : SystemDirNetwork());
}

bool TStdDialogs::SelectDirectory(std::string& dir)
{
    TSelDirSpec desc;
    {
        // The guard exists only for this block, which covers reading and checking the start
        // directory.
        TCriticalErrorsOff quiet;
        desc.directory = ActivePaneDirectory ? ActivePaneDirectory() : std::string();
        // If the active pane gives no directory, or PathStatus does not report a directory, the
        // chooser starts in the Windows directory. If that call fails, the zeroed buffer leaves
        // the start empty.
        if (desc.directory.empty() || PathStatus(desc.directory) != psDirectory) {
            char windows[MAX_PATH] = {};
            GetWindowsDirectoryA(windows, MAX_PATH);
            desc.directory = windows;
        }
    }
    desc.buttonStyle = ButtonStyle;
    if (DirectoryHistory) desc.history = DirectoryHistory();
    desc.net = NetCache;
    desc.access = NetAccess;
    desc.netCompletion = NetCompletion;
    TRefreshingDirNetwork network = RefreshingNetwork();
    TSelDirForm form(desc, owner_, network);
    // Execute writes the chosen directory into dir.
    return form.Execute(dir);
}

void TStdDialogs::ShowDirectoryError(const std::string& text)
{
    // The box goes through ShowMessageBox with the message font. Because centredOnMainWindow is
    // set, the message placement rule is skipped.
    TVtlMessageBox box;
    box.caption = Application().Title;
    box.text = text;
    box.buttons = {"&OK"};
    box.icon = kIconNone;
    box.centredOnMainWindow = true;
    ShowMessageBox(box);
}

int TStdDialogs::ShowSplash(const TVtlSplash& s)
{
    // Only the font comes from here; every other setting is taken from the request. The result is
    // Show's: 0 for a new window, -1 when one was already open.
    TSplashSpec desc;
    desc.fontName = splashFont_.name;
    desc.fontSize = splashFont_.size;
    desc.text = s.text;
    desc.caption = s.caption;
    desc.textLeft = s.textLeft;
    desc.textTop = s.textTop;
    desc.left = s.left;
    desc.top = s.top;
    desc.minClientWidth = s.minClientWidth;
    desc.minClientHeight = s.minClientHeight;
    desc.defaultButton = s.defaultButton;
    desc.buttons = s.buttons;
    return splash_.Show(desc);
}

namespace {

// The folder browser's first selection; nothing may escape to the system.
int CALLBACK BrowseCallback(HWND h, UINT message, LPARAM, LPARAM data) noexcept
{
    // TRUE tells the browser that data is a path string, not an item ID list. Without an initial
    // folder, data is 0 and no selection is made.
    try {
        if (message == BFFM_INITIALIZED && data) SendMessageA(h, BFFM_SETSELECTIONA, TRUE, data);
    } catch (...) {
    }
    return 0;
}

}  // namespace

bool TStdDialogs::InputFolder(const std::string& title, const std::string& initial, std::string& folder)
{
    char name[MAX_PATH] = {};
    BROWSEINFOA bi{};
    bi.hwndOwner = owner_;
    bi.pszDisplayName = name;
    bi.lpszTitle = title.c_str();
    bi.ulFlags = BIF_RETURNONLYFSDIRS;
    bi.lpfn = BrowseCallback;
    // initial is still alive for the whole SHBrowseForFolderA call, so the pointer the callback
    // receives stays valid.
    bi.lParam = initial.empty() ? 0 : reinterpret_cast<LPARAM>(initial.c_str());
    LPITEMIDLIST item = SHBrowseForFolderA(&bi);
    // A cancelled browse returns no item and leaves folder unchanged.
    if (!item) return false;
    char path[MAX_PATH] = {};
    // The item list is freed whether or not a path could be read from it. A failure returns false
    // and leaves folder unchanged.
    bool ok = SHGetPathFromIDListA(item, path) != FALSE;
    CoTaskMemFree(item);
    if (ok) folder = path;
    return ok;
}

bool TStdDialogs::InputFont(TVtlFont& font)
{
    LOGFONTA lf{};
    HDC screen = GetDC(nullptr);
    // The point size becomes a negative character height in logical pixels: 11 points at 96 dpi
    // gives MulDiv(11, 96, 72) = 15, so lfHeight is -15. A size of 0 or less is treated as 9.
    lf.lfHeight = -MulDiv(font.size > 0 ? font.size : 9, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    lf.lfCharSet = DEFAULT_CHARSET;
    // At most 31 characters are copied. The zeroed structure supplies the terminator.
    font.name.copy(lf.lfFaceName, LF_FACESIZE - 1);
    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = owner_;
    cf.lpLogFont = &lf;
    // CF_INITTOLOGFONTSTRUCT makes the dialog open on lf's face and height.
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    if (!ChooseFontA(&cf)) return false;
    font.name = lf.lfFaceName;
    // iPointSize is in tenths of a point, and integer division drops the fraction, so 10.5 points
    // (105) becomes 10.
    font.size = cf.iPointSize / 10;
    return true;
}

void TStdDialogs::ShowAbout()
{
    // Without ArchiverVersions, a default-built TAboutVersions is shown.
    TAboutForm form(ProgramVersion, ArchiverVersions ? ArchiverVersions() : TAboutVersions(), owner_);
    form.Execute();
}

bool TStdDialogs::AskNetworkPassword(const std::string& path)
{
    // NetAccess is dereferenced here and in the callback, which relies on it being set, as it is
    // by default. For the path it is given, the callback shows the password form over the owner
    // and returns that form's result.
    return ::AskNetworkPassword(path, *NetAccess, [this](const std::string& p) {
        TNetPWForm form(p, *NetAccess, owner_);
        return form.Execute();
    });
}

int TStdDialogs::ShowPopupMenu(const std::string& lines, int x, int y, bool)
{
    // The lines go to TrackPopupLines as a single text, with the menu shown at x, y over the
    // owner.
    return TrackPopupLines(owner_, lines, x, y);
}

int TStdDialogs::ShowUserDialog(TUserDialog& dialog) { return ShowUserDialogForm(dialog, owner_, NetCompletion); }

// These editors are free functions taking the owner and the caption style. Each writes its results
// into the arguments passed by reference.
bool TStdDialogs::AskMarkPattern(const std::string& prompt, const std::string& history, std::string& pattern,
                                 bool& dirsToo)
{
    return AskMarkPatternForm(owner_, prompt, history, ButtonStyle, pattern, dirsToo);
}

bool TStdDialogs::EditSortSet(TSortSet& set) { return EditSortSetForm(owner_, ButtonStyle, set); }

bool TStdDialogs::EditViewItems(TViewItems& items) { return EditViewItemsForm(owner_, ButtonStyle, items); }
