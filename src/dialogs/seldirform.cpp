/*
 * Builds the directory chooser's rows and runs the dialog around them. DirectoryRows turns a
 * current path into a flat list of rows: the drive list entry, then one of three things. That is
 * every drive (and the network root), a drive's way down with its subdirectories, or a server with
 * its shares and the way down inside the open share. TSelDirForm keeps the list and the combo box
 * in step: choosing a row calls Fill, which rebuilds the rows, and then writes the path into the
 * combo; typing an existing directory into the combo calls Fill as well. The filling_ flag stops
 * each control's change handler from reacting while the other control is being updated, and the
 * process's current directory is saved at construction and put back on destruction.
 */
#include "dialogs/seldirform.h"

#include <algorithm>

#include "dialogs/dialogmetrics.h"
#include "panes/netresource.h"
#include "panes/pathutils.h"
#include "platform/sjis.h"
#include "platform/textcase.h"

namespace {

// Control ids of the five buttons, handed to CreateButtonRow in this order; kOkId is also the
// DM_GETDEFID fallback and the command WndProc watches for Enter.
constexpr int kOkId = 601, kCancelId = 602, kConnectId = 603, kDisconnectId = 604, kRefreshId = 605;

// A drive's row: its root and volume label, or "- Not Ready".
TDirRow DriveRow(char letter)
{
    // Every drive row sits at depth 1, and its path is the root with a backslash; for example,
    // letter C gives C:\.
    std::string root = std::string(1, letter) + ":\\";
    char label[MAX_PATH + 1] = {};
    // Kept alive across both the drive type and the volume queries below.
    TCriticalErrorsOff quiet;
    TDirPicture picture = DrivePicture(GetDriveTypeA(root.c_str()));
    // A failed label query still yields the root path and picture, so a not-ready drive stays
    // selectable as a row.
    if (!GetVolumeInformationA(root.c_str(), label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0))
        return {root + " - Not Ready", root, picture, 1};
    return {root + " [" + label + "]", root, picture, 1};
}

// A directory's attributes; INVALID_FILE_ATTRIBUTES when it is none.
DWORD DirectoryAttributes(const std::string& path)
{
    TCriticalErrorsOff quiet;
    DWORD a = GetFileAttributesA(path.c_str());
    // A missing path and a path that names a file both map to INVALID_FILE_ATTRIBUTES, so callers
    // test only one value.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) ? a : INVALID_FILE_ATTRIBUTES;
}

bool IsDirectory(const std::string& path) { return DirectoryAttributes(path) != INVALID_FILE_ATTRIBUTES; }

// The last character is taken with SjisLastChar rather than as the last byte; an empty string
// becomes a lone backslash.
std::string WithSlash(const std::string& p) { return !p.empty() && SjisLastChar(p) == "\\" ? p : p + "\\"; }

}  // namespace

namespace {

// The way down from a root row to the current directory (open folders),
// then the current directory's subdirectories (closed folders). A level
// that is gone ends the walk at the last one there.
void AppendWayDown(std::vector<TDirRow>& rows, const std::string& root, const std::string& rest, int depth,
                   bool showHidden, int& currentRow)
{
    std::string path = root;
    for (const std::string& part : SjisSplit(rest, '\\')) {
        // Empty parts from leading, trailing or doubled backslashes are skipped.
        if (part.empty()) continue;
        std::string next = WithSlash(path) + part;
        DWORD attributes = DirectoryAttributes(next);
        if (attributes == INVALID_FILE_ATTRIBUTES) break;
        path = next;
        rows.push_back({part, path, FolderPicture(attributes, true), depth});
        // Each existing level becomes the current row in turn; if none exists, currentRow keeps
        // the caller's value.
        currentRow = static_cast<int>(rows.size()) - 1;
        ++depth;
    }
    TCriticalErrorsOff quiet;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((WithSlash(path) + "*.*").c_str(), &fd);
    // When the listing cannot be opened, only the way down is kept.
    if (h == INVALID_HANDLE_VALUE) return;
    std::vector<TDirRow> subs;
    do {
        std::string name = fd.cFileName;
        // Only real subdirectories count, without the . and .. entries.
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == "." || name == "..") continue;
        if (!showHidden && (fd.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))) continue;
        subs.push_back({name, WithSlash(path) + name, FolderPicture(fd.dwFileAttributes, false), depth});
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    // The sort is case-insensitive through SjisUpperCase and covers only the subdirectories, which
    // are appended after the open folders of the way down.
    std::sort(subs.begin(), subs.end(),
              [](const TDirRow& a, const TDirRow& b) { return SjisUpperCase(a.text) < SjisUpperCase(b.text); });
    rows.insert(rows.end(), subs.begin(), subs.end());
}

// A server's row: its name and comment; locked when it wants a password.
TDirRow ServerRow(const std::string& server, const TNetResourceCache& net, int depth)
{
    // Servers the cache reports as refusing unauthenticated access get the locked picture; the
    // row's path is the bare server name.
    TDirPicture picture = net.RefusesUnauthenticated(server) ? TDirPicture::LockedFolder : TDirPicture::Network;
    return {server + " [" + net.Comment(server) + "]", server, picture, depth};
}

// The shares of a server the cache knows.
std::vector<std::string> SharesOf(const std::string& server, const TNetResourceCache& net)
{
    std::vector<std::string> shares;
    // Shares are entries named server\something. The length check drops the bare prefix and
    // anything shorter, and only connectable entries are kept.
    const std::string prefix = server + "\\";
    for (int i = 0; i < net.Count(); ++i) {
        const TNetResourceObj& o = net.Object(i);
        if (o.remoteName.size() <= prefix.size() || !(o.usage & net_usage::kConnectable)) continue;
        if (SameFileName(std::string_view(o.remoteName).substr(0, prefix.size()), prefix)) shares.push_back(o.remoteName);
    }
    return shares;
}

// A network path: the server, its shares, and below the current share the
// way down as on a drive.
void AppendNetworkRows(std::vector<TDirRow>& rows, const std::string& current, bool showHidden,
                       const TNetResourceCache* net, int& currentRow)
{
    // Both names are taken without a trailing backslash; for a bare server path share stays empty,
    // so no share is opened.
    const std::string server = SjisExcludeTrailingBackslash(ServerPart(current));
    const std::string share = IsServerPath(current) ? std::string() : SjisExcludeTrailingBackslash(UNCRoot(current));
    if (net) {
        rows.push_back(ServerRow(server, *net, 1));
    } else {
        rows.push_back({server + " []", server, TDirPicture::Network, 1});
    }
    // The server row is current until an open share takes over.
    currentRow = static_cast<int>(rows.size()) - 1;
    std::vector<std::string> shares = net ? SharesOf(server, *net) : std::vector<std::string>();
    // The current share is added when the cache does not list it, or when there is no cache, so
    // its way down can still be shown.
    if (!share.empty() && std::none_of(shares.begin(), shares.end(), [&](const std::string& s) {
            return SameFileName(s, share);
        }))
        shares.push_back(share);
    for (const std::string& s : shares) {
        const bool open = !share.empty() && SameFileName(s, share);
        // The share's text drops the server and its backslash; for example, for server \\srv the
        // share \\srv\docs shows as docs.
        rows.push_back({s.substr(server.size() + 1), s, open ? TDirPicture::OpenFolder : TDirPicture::ClosedFolder, 2});
        if (!open) continue;
        currentRow = static_cast<int>(rows.size()) - 1;
        // rest is what follows the share in the current path, walked at depth 3 below the share
        // row.
        const std::string rest = current.size() > share.size() ? current.substr(share.size()) : std::string();
        AppendWayDown(rows, s, rest, 3, showHidden, currentRow);
    }
}

}  // namespace

std::vector<TDirRow> DirectoryRows(const std::string& current, bool showHidden, DWORD drives, int& currentRow,
                                   bool showNetwork, const TNetResourceCache* net)
{
    // Row 0 is always the drive list entry with an empty path, and it stays current unless a later
    // step moves currentRow.
    std::vector<TDirRow> rows{{kDriveListItem, "", TDirPicture::DriveList, 0}};
    currentRow = 0;
    if (IsUNCPath(current)) {
        AppendNetworkRows(rows, current, showHidden, net, currentRow);
        return rows;
    }
    // Any path without a drive letter, including an empty one, lists the drives from the bitmask.
    // Bit 0 is A and bit 25 is Z; for example, drives 0b101 gives A and C.
    if (current.size() < 2 || current[1] != ':') {
        for (int i = 0; i < 26; ++i)
            if ((drives >> i) & 1) rows.push_back(DriveRow(static_cast<char>('A' + i)));
        if (showNetwork) {
            rows.push_back({kNetworkRoot, kNetworkRoot, TDirPicture::Network, 1});
            // The known servers are listed, at depth 2, only when the network root itself is
            // current.
            if (current == kNetworkRoot) {
                currentRow = static_cast<int>(rows.size()) - 1;
                // The network root: the servers the cache knows.
                for (int i = 0; net && i < net->Count(); ++i)
                    if (net->Object(i).displayType == kNetDisplayServer)
                        rows.push_back(ServerRow(net->Object(i).remoteName, *net, 2));
            }
        }
        return rows;
    }
    std::string root = std::string(1, AsciiUpper(current[0])) + ":\\";
    rows.push_back(DriveRow(root[0]));
    // The drive row is current until the walk reaches an existing directory.
    currentRow = 1;
    AppendWayDown(rows, root, current.size() > 3 ? current.substr(3) : std::string(), 2, showHidden, currentRow);
    return rows;
}

TSelDirForm::TSelDirForm(const TSelDirSpec& desc, HWND owner, TDirNetwork& network)
    : desc_(desc), network_(network), font_(desc.fontName, desc.fontSize)
{
    // The process's current directory is recorded first, so the destructor can put it back.
    char cwd[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, cwd);
    savedCwd_ = cwd;
    Create(kSelDirFormClass, "Directoryの選択", owner, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN);
    HFONT f = font_.Handle();
    SetFont(f, false);
    std::vector<std::string> captions = DirectoryButtonCaptions(desc_.buttonStyle, ">>>");
    TButtonSize b = StandardButtonSize(f, captions);
    // The client width fits five buttons with 8-pixel gaps and margins, and is never below 360;
    // for example, 70-pixel buttons give 5*78+8 = 398.
    int cw = std::max(5 * (b.width + 8) + 8, 360);
    // The list is 16 font lines tall.
    int listH = FontPixelHeight(f) * 16;
    list_.ShowHidden = desc_.showHidden;
    list_.ShowLine = desc_.showLine;
    list_.ShowNetwork = desc_.showNetwork;
    list_.Create(this);
    list_.SetFont(f, false);
    list_.SetBounds(8, 8, cw - 16, listH);
    int y = 8 + listH + 8;
    combo_.Create(this);
    combo_.SetFont(f, false);
    combo_.SetBounds(8, y, cw - 16, 200);
    combo_.SetItems(HistoryLines(desc_.history));
    // Each control goes below the previous one with 8 pixels between; y ends at the button row,
    // and the window's height is derived from it.
    y += combo_.Height() + 8;
    CreateButtonRow(this, {&ok_, &cancel_, &connect_, &disconnect_, &refresh_},
                    {kOkId, kCancelId, kConnectId, kDisconnectId, kRefreshId}, captions, f, b, cw, y);
    ok_.OnClick = [this] { TryOk(); };
    cancel_.OnClick = [this] { ModalResult = IDCANCEL; };
    connect_.OnClick = [this] { NetworkAction(network_.Connect(Handle())); };
    disconnect_.OnClick = [this] { NetworkAction(network_.Disconnect(Handle())); };
    refresh_.OnClick = [this] { NetworkAction(0); };
    // Changes raised by Fill's SetRows are ignored through filling_; otherwise rebuilding the list
    // would choose a row again.
    list_.OnChange = [this] {
        if (!filling_) ChooseRow(list_.ItemIndex());
    };
    // Shift+double-click takes the directory at once.
    list_.OnDblClick = [this] {
        if (GetKeyState(VK_SHIFT) < 0) TryOk();
    };
    // Only text naming an existing directory refills the list, so partial typing leaves the list
    // as it is; text set by ChooseRow is ignored through filling_.
    combo_.OnChange = [this] {
        std::string text = combo_.Text();
        if (!filling_ && IsDirectory(text)) Fill(text);
    };
    combo_.OnEditKey = [this](WPARAM key) {
        // Returning true consumes the key; every other key is passed on.
        if (key == VK_UP && GetKeyState(VK_CONTROL) < 0 && !combo_.DroppedDown()) {
            combo_.SetText(desc_.directory);  // Ctrl+Up: back to where it started
            combo_.SelectEnd();
            return true;
        }
        return false;
    };
    completion_ = std::make_unique<TComboCompletion>(combo_, cfDirectories | cfShares | cfServers, desc_.netCompletion);
    const std::string& start = desc_.directory;
    // A start that is neither an existing directory, a UNC path nor the network root falls back to
    // the drive listing, while the combo still shows the text as given.
    Fill(IsDirectory(start) || IsUNCPath(start) || start == kNetworkRoot ? start : std::string());
    combo_.SetText(desc_.directory);
    PlaceOverOwner(Handle(), owner, cw, y + b.height + 8);
    SetDialogKeys(true);
    SetActiveControl(&combo_);
}

// Restores the current directory recorded by the constructor.
TSelDirForm::~TSelDirForm() { SetCurrentDirectoryA(savedCwd_.c_str()); }

void TSelDirForm::Fill(const std::string& path)
{
    // filling_ brackets SetRows so the list's change handler does not call ChooseRow back; shown_
    // is what ChooseRow refills when a password is refused.
    filling_ = true;
    shown_ = path;
    int current = 0;
    std::vector<TDirRow> rows =
        DirectoryRows(path, list_.ShowHidden, GetLogicalDrives(), current, list_.ShowNetwork, desc_.net);
    list_.SetRows(rows, current);
    filling_ = false;
}

void TSelDirForm::ChooseRow(int row)
{
    // Rows out of range, including -1 for no selection, do nothing.
    if (row < 0 || row >= static_cast<int>(Rows().size())) return;
    std::string path = Rows()[static_cast<std::size_t>(row)].path;
    if (desc_.access && IsUNCPath(path)) {
        // Entering a server or share that wants a password asks for it
        // first; without it the list stays where it was.
        bool server = false;
        // The callback shows the password form for the path it is given and notes whether any such
        // path was a server.
        const bool ok = AskNetworkPassword(path, *desc_.access, [this, &server](const std::string& p) {
            server = server || IsServerPath(p);
            TNetPWForm form(p, *desc_.access, Handle());
            return form.Execute();
        });
        if (!ok) {
            Fill(shown_);
            return;
        }
        // After a server was entered, the network view and completion are reloaded.
        if (server) {
            network_.Refresh();
            if (completion_) completion_->Reset();
        }
    }
    Fill(path);
    // The combo is set under filling_ so its change handler does not Fill a second time.
    filling_ = true;
    combo_.SetText(path);
    filling_ = false;
}

void TSelDirForm::TryOk()
{
    std::string text = combo_.Text();
    // The network root is accepted though it is no directory; anything else must exist as a
    // directory, or the dialog stays open.
    if (text == kNetworkRoot || IsDirectory(text)) ModalResult = IDOK;
}

void TSelDirForm::NetworkAction(int code)
{
    // Code 0 is success, and the refresh button passes 0 directly: reload the network view, reset
    // completion and refill for the combo text. Any other code is shown as a network error.
    if (code == 0) {
        network_.Refresh();
        completion_->Reset();
        Fill(combo_.Text());
        return;
    }
    ShowNetworkError(Handle(), code);
}

LRESULT TSelDirForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // FocusedDefaultId is asked with the four other buttons, with OK as the fallback.
    if (message == DM_GETDEFID) return FocusedDefaultId({&cancel_, &connect_, &disconnect_, &refresh_}, kOkId);
    if (message == WM_COMMAND && LOWORD(wParam) == kOkId && GetFocus() == combo_.EditHandle()) {
        // Enter in the combo box: any path on an existing, ready drive.
        if (combo_.DroppedDown()) {
            combo_.SetDroppedDown(false);
            combo_.SelectEnd();
            return 0;
        }
        std::string text = combo_.Text();
        if (!text.empty() && (text.rfind("\\\\", 0) == 0 || (text.size() >= 2 && text[1] == ':' &&
                                                            IsDirectory(std::string(1, text[0]) + ":\\")))) {
            ModalResult = IDOK;
        }
        // Without acceptance the dialog stays open and the command is not passed on.
        return 0;
    }
    return TForm::WndProc(message, wParam, lParam);
}

bool TSelDirForm::Execute(std::string& dir)
{
    if (ShowModal() != IDOK) return false;
    // The result is the combo text, not the selected row, so it may name a directory that Enter
    // accepted without it existing.
    dir = combo_.Text();
    return true;
}
