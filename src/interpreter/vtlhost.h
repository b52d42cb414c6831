#pragma once
// What the interpreter needs from the rest of VELK: the main window, its
// panes, its dialogs and the shared histories. VELK's main window
// implements it; tests use a recording host.
//
// Builtins reach their subsystems only through these part interfaces,
// never through the interpreter core:
// - pane builtins (cursor, directory, list, marks) through TVtlPanes: the
//   pane model of window 1 or 2 (TPaneOps), and the pane control's own
//   operations added here as the pane control grows them;
// - file-operation builtins through TVtlFileOps (copying, moving, deleting
//   with its progress and confirmations), so that logic tests can stand in
//   for the engine;
// - dialog builtins (input boxes, menus, user #DLG dialogs) through
//   TVtlDialogs, which shows them modally over the main window and gives
//   back the answer; the interpreter never creates a window itself.
// No exception leaves a run (TKeySrc reports them all), so a window
// procedure may call the entry points directly.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/historylist.h"
#include "dialogs/userdialog.h"
#include "panes/sortset.h"
#include "panes/viewitems.h"
#include "textview/textfind.h"

class TPaneOps;
class TNetResourceNames;
class TFileOps;
struct TFileOpShared;
struct TFileOpSettings;
class TPaneControl;
class TPaneState;
struct TPaneColors;

// The icon of a message box. Values outside the list are passed on as the
// script gave them (the message box decides).
enum TVtlIcon : int {
    kIconSilent = -1,  // no icon and no sound
    kIconNone = 0,     // no icon, the default beep
    kIconInformation = 1,
    kIconWarning = 2,
    kIconQuestion = 3,
    kIconError = 4,
};

// The answer of a message box: the button pressed, counted from 1, or
// Escape and the close box.
enum TVtlAnswer : int {
    kAnswerEscape = 0,
    kAnswerButton1 = 1,
    kAnswerButton2 = 2,
    kAnswerButton3 = 3,
    kAnswerButton4 = 4,
    kAnswerButton5 = 5,
};

// A message box (the program's own, with up to five buttons).
struct TVtlMessageBox {
    std::string caption;
    std::string text;
    std::vector<std::string> buttons;  // caption i answers i (1 to 5)
    TVtlIcon icon = kIconSilent;
    int defaultButton = 0;  // 0-based index into buttons
    // Centred on the main window; otherwise placed by the message-box
    // position rule of the settings.
    bool centredOnMainWindow = false;
};

struct TVtlFont {
    std::string name;
    int size = 0;
};
enum TVtlFontOf : int { kFontMessageBox = 0, kFontTextViewer = 1, kFontSplash = 2 };

// Where a message box or the text viewer is centred: mode 0 the screen,
// 1 the main window, 2 the active pane's list, 3 the other pane's; plus
// the offset x, y.
struct TVtlPlacement {
    int mode = 0;
    int x = 0, y = 0;
};

struct TVtlMenu {
    int columns = 1, rows = 1;
    std::string title;
    std::vector<std::string> items;
};

struct TVtlTextInput {
    std::string prompt, caption;
    int maxLength = 0;  // bytes; 0: no limit
    bool closeAtMaxLength = false;
    bool masked = false;  // every character shown as "*"
};

struct TVtlSplash {
    std::string text, caption;
    int textLeft = 0, textTop = 0;
    int left = 0, top = 0;
    int minClientWidth = 0, minClientHeight = 0;
    int defaultButton = 0;  // 0-based
    std::vector<std::string> buttons;  // one to five
};

// Splash answers: ShowSplash 0 or kSplashNone when one was open already;
// the button texts kSplashNone, kSplashBadButton, kSplashButtonDisabled.
enum TVtlSplashAnswer : int {
    kSplashClosed = -2,  // the state without a splash window
    kSplashNone = -1,
    kSplashBadButton = -2,
    kSplashButtonDisabled = -3,
};

class TVtlDialogs {
public:
    virtual ~TVtlDialogs() = default;
    // Shown modally with the message-box font.
    virtual TVtlAnswer ShowMessageBox(const TVtlMessageBox& box) = 0;
    // The platform's simple message box: one OK button, the application's
    // title as its caption.
    virtual void ShowSimpleMessage(const std::string& text) = 0;
    // A #DLG dialog, shown modally: returns the dialog result (-1 for
    // Escape, the close box and a cancelling button) and leaves in the
    // parts what the user left there.
    virtual int ShowUserDialog(TUserDialog& dialog) = 0;
    // The marking-pattern dialog with the caller's prompt and history (one
    // line each): true on OK with a pattern that is not empty, and the
    // state of its "ディレクトリもマーク" box.
    virtual bool AskMarkPattern(const std::string& prompt, const std::string& history, std::string& pattern,
                                bool& dirsToo) = 0;
    // The sort-set and view-item editors: true on OK with the edited value.
    virtual bool EditSortSet(TSortSet& set) = 0;
    virtual bool EditViewItems(TViewItems& items) = 0;

    // --- the ready-made dialogs: settings kept by the main window
    virtual TVtlFont DialogFont(TVtlFontOf which) = 0;
    virtual void SetDialogFont(TVtlFontOf which, const TVtlFont& font) = 0;
    // The position rules of message boxes and of the text viewer; the
    // builtins refuse modes outside 0..3 before setting.
    virtual TVtlPlacement DialogPlacement(bool textViewer) = 0;
    virtual void SetDialogPlacement(bool textViewer, const TVtlPlacement& rule) = 0;
    virtual bool OneKeyMenu() = 0;
    virtual void SetOneKeyMenu(bool on) = 0;

    // --- modal dialogs; true (or a chosen number) when the user confirmed
    // 1-based number of the chosen item, 0 when cancelled.
    virtual int ShowMenu(const TVtlMenu& menu) = 0;
    virtual void ShowTextViewer(const std::string& caption, const std::string& text, int clientWidth,
                                int clientHeight) = 0;
    // text holds the initial text and receives the typed one on OK.
    virtual bool InputText(const TVtlTextInput& input, std::string& text) = 0;
    // The directory input dialog (label, initial text in text); on OK text
    // is the combo box's text, unchecked.
    virtual bool InputDirectory(const std::string& label, bool directoriesOnly, std::string& text) = 0;
    // The directory chooser started at the active pane's directory (the
    // Windows directory when that does not pass the status check); on OK
    // dir is the chosen path.
    virtual bool SelectDirectory(std::string& dir) = 0;
    // A plain message of the directory checks ("既に存在します", ...).
    virtual void ShowDirectoryError(const std::string& text) = 0;

    // --- the splash window (non-modal): answers as TVtlSplashAnswer
    virtual int ShowSplash(const TVtlSplash& splash) = 0;
    virtual int CloseSplash() = 0;
    virtual int SplashState() = 0;
    virtual void ClearSplashState() = 0;
    // False when no splash is open.
    virtual bool SplashMessage(std::string& text, int& left, int& top) = 0;
    virtual void SetSplashMessage(const std::string& text, int left, int top) = 0;
    virtual int SplashButtonText(int button, std::string& text) = 0;
    virtual int SetSplashButtonText(int button, const std::string& text) = 0;

    // --- the system's choosers and the about window
    // The folder browser with a title, starting at initial; on OK folder.
    virtual bool InputFolder(const std::string& title, const std::string& initial, std::string& folder) = 0;
    // The font dialog started from font; on OK font is the chosen one.
    virtual bool InputFont(TVtlFont& font) = 0;
    virtual void ShowAbout() = 0;

    // --- the network password steps for a server or share that asks for
    // a user name and password; true when the path can be reached now.
    virtual bool AskNetworkPassword(const std::string& path) = 0;
    // The network resource cache the directory checks consult (none
    // without a network layer).
    virtual const TNetResourceNames* NetResources() { return nullptr; }

    // The main window's pop-up menu built from lines at a client position;
    // the chosen item's number, or -1.
    virtual int ShowPopupMenu(const std::string& lines, int x, int y, bool autoHotKeys) = 0;
};

enum TVtlAlignment : int { kAlignLeft = 0, kAlignRight = 1, kAlignCentre = 2 };

class TVtlWindow {
public:
    virtual ~TVtlWindow() = default;
    // The status bar's message area: text and alignment for ms milliseconds.
    virtual void ShowTimedStatusMessage(const std::string& text, TVtlAlignment alignment, int ms) = 0;
    // The main window's handle (an HWND), owner of what libraries show
    // while a builtin calls them; nullptr when there is no window.
    virtual void* MainWindowHandle() { return nullptr; }
    // What the panel of window 1 or 2 shows: 0 its list, 1 a picture, 3 the
    // read-only text view (4 an editable one); an archive listed in the
    // list is the pane's to tell.
    virtual int PanelMode(int window)
    {
        (void)window;
        return 0;
    }
};

// The panes as builtins reach them: window 1 is the left or upper pane,
// window 2 the right or lower one.
class TVtlPanes {
public:
    virtual ~TVtlPanes() = default;
    // The active pane does not split directory names into name and extension.
    virtual bool ActivePaneDirNoExt() = 0;
    // The window number (1 or 2) of the pane with the focus.
    virtual int ActiveWindow() = 0;
    // The entries and marks of window 1 or 2 (the builtins check the number).
    virtual TPaneOps& Pane(int window) = 0;

    TPaneOps& ActivePane() { return Pane(ActiveWindow()); }
    TPaneOps& OtherPane() { return Pane(3 - ActiveWindow()); }

    // The cursor, directory and geometry operations of window 1 or 2;
    // nullptr while the window has none wired (the builtins that need them
    // then report themselves undefined).
    virtual TPaneControl* Control(int window)
    {
        (void)window;
        return nullptr;
    }
};

// The histories shared by every running VELK (TSharedHistories adapts the
// shared block). Without shared history they read empty, store nothing,
// and the counts are -1.
class TVtlHistories {
public:
    virtual ~TVtlHistories() = default;
    // The list's lines, newest first, each followed by CR LF.
    virtual std::string History(THistoryList list) = 0;
    virtual void AddHistory(THistoryList list, const std::string& line) = 0;
    virtual void SetHistory(THistoryList list, const std::string& text) = 0;
    // Running copies that share the histories, and this copy's number.
    virtual int InstanceCount() = 0;
    virtual int InstanceNumber() = 0;
};

// The read-only text view each pane can show over its list, as the
// inner text viewer builtins reach it (window 1 or 2; the builtins check
// the number). The find state of each pane is kept behind it.
class TVtlTextViews {
public:
    virtual ~TVtlTextViews() = default;
    // Shows the view over the pane with the text, the pane's picture
    // hidden; the focus goes to it when the pane has the focus.
    virtual void ShowText(int window, const std::string& text) = 0;
    // Loads and shows; false (the old text kept, nothing shown) on failure.
    virtual bool LoadTextFile(int window, const std::string& path) = 0;
    virtual bool SaveTextFile(int window, const std::string& path) = 0;
    // Hides the view; the pane's list gets back a focus the view held.
    virtual void CloseTextView(int window) = 0;
    virtual void SetFont(int window, const std::string& face, int size) = 0;
    virtual void GetFont(int window, std::string& face, int& size) = 0;
    virtual void SetMode(int window, bool wordWrap, int tabWidth, int switches) = 0;
    virtual void GetMode(int window, bool& wordWrap, int& tabWidth, int& switches) = 0;
    // Text, background, selection, caret-line underline, URL, marks,
    // quote mark, search highlight.
    using TColors = std::array<std::int32_t, 8>;
    virtual void SetColors(int window, const TColors& colors) = 0;
    virtual TColors Colors(int window) = 0;

    virtual const TTextLines& Lines(int window) = 0;
    virtual TTextPos Caret(int window) = 0;
    // Normalised by the view, the selection removed, scrolled into sight.
    virtual void SetCaret(int window, int col, int line) = 0;
    virtual void CaretToTop(int window) = 0;
    virtual void CaretToBottom(int window) = 0;
    virtual void SelectAll(int window) = 0;
    virtual void ResetSelect(int window) = 0;
    // The caret to (col, line), then count bytes selected from there
    // (negative: backwards), repainted once.
    virtual void SelectFrom(int window, int col, int line, std::int64_t count) = 0;
    virtual TSelectInfo SelectInfo(int window) = 0;
    virtual std::string SelectedText(int window) = 0;
    // Whole lines the view shows at once.
    virtual int VisibleLineCount(int window) = 0;
    // A point in the main window's client area; (-1, -1) outside the view.
    virtual TTextPos ColLineFromPoint(int window, int x, int y) = 0;
    virtual void SetLButtonFlag(int window, bool on) = 0;

    // Throws EAWKStrError for a regular expression the matcher rejects.
    virtual void FindInit(int window, const std::string& text, int mode) = 0;
    enum class TFindFrom { Top, Forward, Backward };
    // Searches, moves the caret to a hit and records it; gives the recorded
    // column and line (those of the last hit after a miss) and length (-1
    // after a miss).
    virtual TTextHit Find(int window, TFindFrom from) = 0;
};

// The file operations as the builtins reach them: the engine with its
// dialog and prompts, its one-shot flags, the prompts' settings, and the
// recycle-bin protection.
class TVtlFileOps {
public:
    virtual ~TVtlFileOps() = default;
    // Each operation returns when its dialog has closed.
    virtual TFileOps& Operations() = 0;
    virtual TFileOpShared& Shared() = 0;
    virtual TFileOpSettings& Settings() = 0;
    virtual bool ProtectDustBox() = 0;
    virtual void SetProtectDustBox(bool on) = 0;
};

// Starting programs, the desktop mascot's host and the end of the logon,
// as the builtins reach them (the main window's services).
class TVtlServices {
public:
    virtual ~TVtlServices() = default;
    // Show modes: 0 minimised, 2 maximised, anything else normal. Wait
    // modes: -1 until the end (pumping; the exit code is kept for
    // ExitCode()), 1 until the program is idle for input (5,000 ms at
    // most), others not at all. 0 or the system's error number.
    virtual unsigned long Execute(const std::string& commandLine, const std::string& directory, int showMode,
                                  int waitMode) = 0;
    // Through the shell: verb "open" or "runas".
    virtual unsigned long ShellOpen(const std::string& verb, const std::string& commandLine,
                                    const std::string& directory, int showMode, int waitMode) = 0;
    // The exit code of the last program waited for; 259 when none was read.
    virtual std::int64_t ExitCode() = 0;
    // The command-line dialog with the execution history: true on OK with a
    // text, then the text, the show mode (0 minimised, 1 normal, 2
    // maximised) and the association box.
    virtual bool InputCommandLine(const std::string& message, std::string& text, int& showMode,
                                  bool& viaAssociation) = 0;
    // A SEND to the local host (which is skipped when it is not running);
    // the client's result and text afterwards, whether or not it went out.
    virtual void SSTPSend(const std::string& script, int optionBits, bool wait, std::int64_t& result,
                          std::string& text) = 0;
    // The confirmed requests (0 log off, 1 shut down, 2 reboot, 9 power
    // off, 66 quick reboot): true when the run must end (the request was
    // issued; the main window closes itself when the request needs it).
    virtual bool EndLogonAsked(int code) = 0;
    // The direct request: its answer, and endRun when the run must end.
    virtual int EndLogonDirect(int operation, int forceMode, bool& endRun) = 0;
    // 0 (the system is suspended) or the system's error number.
    virtual unsigned long SuspendSystem(int hibernate, int force, int disableWakeEvents) = 0;
    // 0 or the system's last error of the step that failed.
    virtual unsigned long LockStation() = 0;
    virtual unsigned long LogonAs(const std::string& user, const std::string& domain,
                                  const std::string& password) = 0;
    virtual unsigned long RevertLogon() = 0;
};

// The picture each pane can show over its list, decoded natively or by
// the picture plug-ins, as the image builtins reach it (window 1 or 2; the
// builtins check the number). Results are the picture-mode codes: 0, or
// the failure's code (1 cannot open, 16 not a picture, 29 to 31 plug-in
// failures, 32 no archive plug-in...).
class TVtlGraphics {
public:
    virtual ~TVtlGraphics() = default;
    // Shows the file's picture in the window's panel, the text view hidden.
    virtual int LoadGraphic(int window, const std::string& path) = 0;
    // A member of an archive read through the archive plug-ins.
    virtual int LoadPackGraphic(int window, const std::string& archive, const std::string& member) = 0;
    // The archive's member names, one per line (CR LF between them).
    virtual int ListPackGraphics(const std::string& archive, std::string& names) = 0;
    // Hides the picture and gives the list back.
    virtual void CloseGraphic(int window) = 0;
    // The comma-separated masks by which import (pack: archive) plug-ins
    // are searched; setting is refused (false) while plug-ins are kept
    // loaded and have been searched already.
    virtual std::string PluginMasks(bool pack) = 0;
    virtual bool SetPluginMasks(bool pack, const std::string& masks) = 0;
    // The picture mode 0..4; another mode is refused (false).
    virtual int PictureMode(int window) = 0;
    virtual bool SetPictureMode(int window, int mode) = 0;
    // Scrolls as a key would: an arrow by a line, or a page.
    enum class TScroll { Up, Down, Left, Right };
    virtual void ScrollPicture(int window, TScroll direction, bool page) = 0;
    // 0, -1 when the clipboard holds no picture, -10 when it cannot be
    // opened.
    virtual int PictureFromClipboard(int window) = 0;
    virtual int PictureToClipboard(int window) = 0;
};

// The panes as the interactive file builtins (CopyEx, RenameEx, AttrEx...)
// see them, and the forms and shell operations those builtins open; the
// main window gives it, and without it they are undefined.
struct TVtlPaneFacts {
    // A listed directory: not the drive list, a server's shares or an
    // archive.
    bool listing = false;
    bool shown = true;       // the pane is on screen (both are when divided)
    std::string dir;         // with its trailing "\"
    std::string fileSystem;  // as the pane header shows it: "NTFS", "FAT", "VFAT", ...
};

struct TAttrDateOpt;

class TVtlFileForms {
public:
    virtual ~TVtlFileForms() = default;
    virtual TVtlPaneFacts PaneFacts(int window) = 0;
    // The simple (one name after another) or regular-expression rename
    // dialog over names of dir; the pane is not refreshed here.
    virtual void RenameNames(const std::vector<std::string>& names, const std::string& dir, bool shortNamesOnly,
                             int limit, int buttonStyle, bool regularExpression) = 0;
    // The attribute and timestamp dialog over entries of a volume of that
    // file system; true on OK with the choice.
    virtual bool AskAttrDate(const std::vector<TFileInfo>& entries, const std::string& fileSystem, int buttonStyle,
                             TAttrDateOpt& choice) = 0;
    // The shell's own operation with undo (FO_DELETE to the recycle bin,
    // FO_RENAME of one path to another): the system's error code or 0.
    virtual int ShellOperation(unsigned func, const std::vector<std::string>& paths, const std::string& to) = 0;
    // A volume label changed: the pane headers read theirs again.
    virtual void VolumeLabelChanged() = 0;
};

// The main window's arrangement, fonts and message area, and the panes'
// display settings, as the window and display builtins reach them
// (window 1 or 2: the builtins check the number).
struct TVtlBounds {
    int left = 0, top = 0, width = 0, height = 0;
};

class TVtlLayout {
public:
    virtual ~TVtlLayout() = default;
    // --- panes shown, division, focus, splitter
    virtual bool Divided() = 0;
    virtual void SetDivided(bool on) = 0;
    virtual bool SideBySide() = 0;
    virtual void SetSideBySide(bool on) = 0;
    virtual void FocusOtherPane() = 0;
    virtual void MoveSplitter(int pixels) = 0;

    // --- the main window: 1 normal, 0 minimised, 2 maximised, -1 other
    virtual int WindowState() = 0;
    virtual void SetWindowState(int state) = 0;
    // The whole program to the task bar.
    virtual void MinimiseApplication() = 0;
    virtual TVtlBounds Bounds() = 0;
    virtual void SetBounds(const TVtlBounds& bounds) = 0;
    // The window's (panes and headers) and the status bars' fonts.
    virtual TVtlFont PaneFont() = 0;
    virtual void SetPaneFont(const TVtlFont& font) = 0;
    virtual TVtlFont InfoFont() = 0;
    virtual void SetInfoFont(const TVtlFont& font) = 0;
    virtual bool ShowFreeSize() = 0;
    virtual void SetShowFreeSize(bool on) = 0;
    virtual bool ShowFileInfo() = 0;
    virtual void SetShowFileInfo(bool on) = 0;
    // The key-assign file named at start-up.
    virtual std::string StartKeyFile() = 0;
    // Posts the window its close request: it closes once the run is over.
    virtual void PostClose() = 0;
    // The mask input ("マスクを入力してください") over the history; true
    // on OK with a mask that is not empty.
    virtual bool AskMask(const std::string& history, std::string& mask) = 0;

    // --- the message area (alignment 0 left, 1 right, 2 centre); the
    // standing text (the one a timed message gives back) or the shown one
    virtual void TinyMessage(bool shown, std::string& text, int& alignment) = 0;
    // 0, or 1 (nothing changed) for another alignment.
    virtual int ShowTinyMessage(const std::string& text, int alignment) = 0;
    virtual int ShowTimedTinyMessage(const std::string& text, int alignment, int ms) = 0;

    // --- the panes' display settings
    virtual TPaneState& PaneSettings(int window) = 0;
    // The colour rules; repainted by RepaintPane.
    virtual TPaneColors& PaneColors(int window) = 0;
    virtual void RepaintPane(int window) = 0;
    virtual bool SingleColumn(int window) = 0;
    virtual void SetSingleColumn(int window, bool on) = 0;
};

// The main window's answer to the system's suspend queries: refused while
// set; otherwise a running program is asked to stop before suspending.
class TVtlSuspend {
public:
    virtual ~TVtlSuspend() = default;
    virtual bool DenySuspend() const = 0;
    virtual void SetDenySuspend(bool on) = 0;
};

// The shell, removable media and the network as the builtins reach them
// (the main window's shell part). Paths are full paths; results of the
// media and network calls are 0 or the system's error code.
struct TVtlNetError {
    int code = 0;
    std::string text, provider;
};

class TVtlShell {
public:
    virtual ~TVtlShell() = default;
    // The shell's context menu at a client point of the main window with
    // the menu's query flags, or command 0-5 run without a menu; true when
    // a command ran. The process's current directory is set back to the
    // active pane's directory afterwards.
    virtual bool ContextMenu(const std::vector<std::string>& paths, int x, int y, unsigned flags) = 0;
    virtual bool ContextCommand(const std::vector<std::string>& paths, int command) = 0;

    // Icons of pane rows: cache limits, clearing by bits, the overlay mode
    // and each pane's icon code (window 1 or 2; 0 none, 1 small, 2 large).
    virtual void IconCacheValues(int& limit, int& min) = 0;
    virtual void SetIconCacheValues(int limit, int min) = 0;
    virtual void ClearIconCache(int bits) = 0;
    virtual bool IconOverlay() = 0;
    virtual void SetIconOverlay(bool on) = 0;
    virtual int ShowIcon(int window) = 0;
    virtual void SetShowIcon(int window, int code) = 0;

    // Removable media; FormatDrive answers -1 when no drive was chosen.
    virtual int EjectMedium(char letter, bool force) = 0;
    virtual int CloseTray(char letter) = 0;
    virtual int FormatDrive() = 0;

    // The network: the system's connect (or disconnect) dialog for drives
    // or printers, a connection made or cancelled, the resource cache
    // rebuilt.
    virtual int NetworkDialog(bool connect, bool printers) = 0;
    virtual int AddConnection(const std::string& local, const std::string& remote, const std::string& user,
                              const std::string& password, bool nilPassword, bool persistent) = 0;
    virtual int CancelConnection(const std::string& name, bool remember, bool force) = 0;
    virtual int UpdateNetwork() = 0;
    // The record of the last network error, refreshed from the system
    // after a call answered the extended error (1208).
    virtual const TVtlNetError& NetError() = 0;
    virtual void RefreshNetError() = 0;
};

// What the system variables read beyond the pane model: how each pane is
// shown, the main window's layout, the command line and drive sizes. The
// panel's view, the last exit code, the suspension refusal and the last
// network error are read from TVtlWindow, TVtlServices, TVtlSuspend and
// TVtlShell.
class TVtlState {
public:
    virtual ~TVtlState() = default;

    // --- pane w (1 or 2; the variables check the number)
    virtual TPaneState& PaneState(int window) = 0;
    virtual bool AttrColorEnabled(int window) = 0;
    // The text of the first section of the pane's header.
    virtual std::string HeaderText(int window) = 0;
    // The pane's panel in pixels; false while it is hidden.
    virtual bool PanelSize(int window, int& width, int& height) = 0;

    // --- the main window
    virtual bool BothPanesShown() = 0;
    // One pane above the other (else side by side).
    virtual bool DividedHorizontally() = 0;
    // 1 normal, 0 minimised, 2 maximised, -1 anything else.
    virtual int WindowState() = 0;
    virtual int ClientWidth() = 0;
    virtual int ClientHeight() = 0;
    // Heights of the three status bars together.
    virtual int StatusBarsHeight() = 0;
    // 0 while hidden; its height when the panes are above each other, else
    // its width.
    virtual int SplitterThickness() = 0;

    // --- the system
    // The parameters after the program's name.
    virtual const std::vector<std::string>& ProgramParams() = 0;
    // Total and free bytes of the volume whose root is given; false when
    // they cannot be read.
    virtual bool DriveSpace(const std::string& root, std::uint64_t& total, std::uint64_t& free) = 0;

};

class TVtlHost {
public:
    virtual ~TVtlHost() = default;

    // Lets the window process pending messages (repaints, timers, keys).
    virtual void ProcessMessages() = 0;
    // The stop keys' request: read and cleared, or only looked at.
    virtual bool ReadStopRequest() = 0;
    virtual bool PeekStopRequest() = 0;

    virtual TVtlPanes& Panes() = 0;
    virtual TVtlWindow& Window() = 0;
    virtual TVtlDialogs& Dialogs() = 0;
    virtual TVtlHistories& Histories() = 0;

    // The end of every run, in this order: image plug-ins are unloaded
    // (unless the settings keep them), then each archiver library the run
    // used, then what the window must tidy up (a splash window left open,
    // the main window disabled by a dialog, the incremental search box).
    virtual void UnloadImagePlugins() = 0;
    // library: 0 UNLHA32 ... 14 UnIso32, the UnloadArcDll number minus one.
    virtual void UnloadArchiverLibrary(int library) = 0;
    virtual void AfterRun() = 0;

    // The panes' text views; none until the main window provides them
    // (their builtins are undefined then).
    virtual TVtlTextViews* TextViews() { return nullptr; }
    virtual TVtlFileOps& FileOps() = 0;
    // Programs, SSTP and the end of the logon; none until the main window
    // provides them (their builtins are undefined then).
    virtual TVtlServices* Services() { return nullptr; }
    // The panes' pictures; none until the main window provides them (the
    // image builtins are undefined then).
    virtual TVtlGraphics* Graphics() { return nullptr; }
    // The interactive file builtins' panes and forms; none until the main
    // window provides them.
    virtual TVtlFileForms* FileForms() { return nullptr; }

    // The window's layout and the panes' display settings; none until the
    // main window provides them (their builtins are undefined then).
    virtual TVtlLayout* Layout() { return nullptr; }
    // The suspend-query switch; none until the main window provides it.
    virtual TVtlSuspend* Suspend() { return nullptr; }
    // The shell, media and network part; none until the main window
    // provides it (its builtins are undefined then).
    virtual TVtlShell* Shell() { return nullptr; }
    // What the system variables read of panes, window and system; none
    // until the host provides it (the variables are undefined then).
    virtual TVtlState* State() { return nullptr; }
    // The stop keys' request as the flag ReadStopRequest reads and clears,
    // for a host whose request is nothing more (set on the interpreter's
    // thread): the interpreter looks at it before every statement and asks
    // ReadStopRequest only when it is set. None: it asks every time.
    virtual const bool* StopRequestFlag() { return nullptr; }
};
