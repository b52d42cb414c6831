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
#include "panes/pathutils.h"
#include "platform/ui/application.h"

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
    TMsgBoxSpec spec;
    spec.fontName = msgFont_.name;
    spec.fontSize = msgFont_.size;
    spec.caption = box.caption;
    spec.text = box.text;
    spec.buttons = box.buttons;
    spec.icon = box.icon;
    spec.defaultButton = box.defaultButton;
    if (!box.centredOnMainWindow) spec.centre = Centre(msgPos_);
    TMsgForm form(spec, owner_);
    int r = form.Execute();
    return static_cast<TVtlAnswer>(r < 0 ? 0 : r);
}

void TStdDialogs::ShowSimpleMessage(const std::string& text)
{
    MessageBoxA(owner_, text.c_str(), Application().Title.c_str(), MB_OK);
}

TVtlFont TStdDialogs::DialogFont(TVtlFontOf which)
{
    return which == kFontTextViewer ? viewerFont_ : which == kFontSplash ? splashFont_ : msgFont_;
}

void TStdDialogs::SetDialogFont(TVtlFontOf which, const TVtlFont& font)
{
    (which == kFontTextViewer ? viewerFont_ : which == kFontSplash ? splashFont_ : msgFont_) = font;
}

int TStdDialogs::ShowMenu(const TVtlMenu& menu)
{
    TMenuSpec spec;
    spec.columns = menu.columns;
    spec.rows = menu.rows;
    spec.title = menu.title;
    spec.items = menu.items;
    spec.oneKey = oneKey_;
    spec.buttonStyle = ButtonStyle;
    TMenuForm form(spec, owner_);
    return form.Execute();
}

void TStdDialogs::ShowTextViewer(const std::string& caption, const std::string& text, int w, int h)
{
    TTextViewSpec spec;
    spec.fontName = viewerFont_.name;
    spec.fontSize = viewerFont_.size;
    spec.caption = caption;
    spec.text = text;
    spec.clientWidth = w;
    spec.clientHeight = h;
    spec.centre = Centre(viewerPos_);
    TTextViewForm form(spec, owner_);
    form.Execute();
}

bool TStdDialogs::InputText(const TVtlTextInput& input, std::string& text)
{
    TPanInputSpec spec;
    spec.caption = input.caption;
    spec.label = input.prompt;
    spec.text = text;
    spec.maxLength = input.maxLength;
    spec.closeAtMaxLength = input.closeAtMaxLength;
    spec.masked = input.masked;
    spec.buttonStyle = ButtonStyle;
    TPanInputForm form(spec, owner_);
    return form.Execute(text);
}

bool TStdDialogs::InputDirectory(const std::string& label, bool directoriesOnly, std::string& text)
{
    TInpDirSpec spec;
    spec.label = label;
    spec.text = text;
    spec.directoriesOnly = directoriesOnly;
    spec.buttonStyle = ButtonStyle;
    if (DirectoryHistory) spec.history = DirectoryHistory();
    TInpDirForm form(spec, owner_);
    return form.Execute(text);
}

bool TStdDialogs::SelectDirectory(std::string& dir)
{
    TSelDirSpec spec;
    {
        TCriticalErrorsOff quiet;
        spec.directory = ActivePaneDirectory ? ActivePaneDirectory() : std::string();
        if (spec.directory.empty() || PathStatus(spec.directory) != psDirectory) {
            char windows[MAX_PATH] = {};
            GetWindowsDirectoryA(windows, MAX_PATH);
            spec.directory = windows;
        }
    }
    spec.buttonStyle = ButtonStyle;
    if (DirectoryHistory) spec.history = DirectoryHistory();
    TSelDirForm form(spec, owner_);
    return form.Execute(dir);
}

void TStdDialogs::ShowDirectoryError(const std::string& text)
{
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
    TSplashSpec spec;
    spec.fontName = splashFont_.name;
    spec.fontSize = splashFont_.size;
    spec.text = s.text;
    spec.caption = s.caption;
    spec.textLeft = s.textLeft;
    spec.textTop = s.textTop;
    spec.left = s.left;
    spec.top = s.top;
    spec.minClientWidth = s.minClientWidth;
    spec.minClientHeight = s.minClientHeight;
    spec.defaultButton = s.defaultButton;
    spec.buttons = s.buttons;
    return splash_.Show(spec);
}

namespace {

// The folder browser's first selection; nothing may escape to the system.
int CALLBACK BrowseCallback(HWND h, UINT message, LPARAM, LPARAM data) noexcept
{
    if (message == BFFM_INITIALIZED && data) SendMessageA(h, BFFM_SETSELECTIONA, TRUE, data);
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
    bi.lParam = initial.empty() ? 0 : reinterpret_cast<LPARAM>(initial.c_str());
    LPITEMIDLIST item = SHBrowseForFolderA(&bi);
    if (!item) return false;
    char path[MAX_PATH] = {};
    bool ok = SHGetPathFromIDListA(item, path) != FALSE;
    CoTaskMemFree(item);
    if (ok) folder = path;
    return ok;
}

bool TStdDialogs::InputFont(TVtlFont& font)
{
    LOGFONTA lf{};
    HDC screen = GetDC(nullptr);
    lf.lfHeight = -MulDiv(font.size > 0 ? font.size : 9, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    lf.lfCharSet = DEFAULT_CHARSET;
    font.name.copy(lf.lfFaceName, LF_FACESIZE - 1);
    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = owner_;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    if (!ChooseFontA(&cf)) return false;
    font.name = lf.lfFaceName;
    font.size = cf.iPointSize / 10;
    return true;
}

void TStdDialogs::ShowAbout()
{
    TAboutForm form(ProgramVersion, ArchiverVersions ? ArchiverVersions() : TAboutVersions(), owner_);
    form.Execute();
}

bool TStdDialogs::AskNetworkPassword(const std::string& path)
{
    return ::AskNetworkPassword(path, *NetAccess, [this](const std::string& p) {
        TNetPWForm form(p, *NetAccess, owner_);
        return form.Execute();
    });
}

int TStdDialogs::ShowPopupMenu(const std::string& lines, int x, int y, bool)
{
    return TrackPopupLines(owner_, lines, x, y);
}

int TStdDialogs::ShowUserDialog(TUserDialog& dialog) { return ShowUserDialogForm(dialog, owner_); }

bool TStdDialogs::AskMarkPattern(const std::string& prompt, const std::string& history, std::string& pattern,
                                 bool& dirsToo)
{
    return AskMarkPatternForm(owner_, prompt, history, ButtonStyle, pattern, dirsToo);
}

bool TStdDialogs::EditSortSet(TSortSet& set) { return EditSortSetForm(owner_, ButtonStyle, set); }

bool TStdDialogs::EditViewItems(TViewItems& items) { return EditViewItemsForm(owner_, ButtonStyle, items); }
