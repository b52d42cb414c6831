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
// - file-operation builtins through a part interface of their own, added
//   to TVtlHost when that subsystem exists (copying, moving, deleting with
//   its progress and confirmations), so that logic tests can stand in for
//   the file system;
// - dialog builtins (input boxes, menus, user #DLG dialogs) through
//   TVtlDialogs, which shows them modally over the main window and gives
//   back the answer; the interpreter never creates a window itself.
// No exception leaves a run (TKeySrc reports them all), so a window
// procedure may call the entry points directly.

#include <string>
#include <vector>

#include "dialogs/historylist.h"

class TPaneOps;
class TPaneControl;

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

class TVtlDialogs {
public:
    virtual ~TVtlDialogs() = default;
    // Shown modally with the message-box font.
    virtual TVtlAnswer ShowMessageBox(const TVtlMessageBox& box) = 0;
    // The platform's simple message box: one OK button, the application's
    // title as its caption.
    virtual void ShowSimpleMessage(const std::string& text) = 0;
};

enum TVtlAlignment : int { kAlignLeft = 0, kAlignRight = 1, kAlignCentre = 2 };

class TVtlWindow {
public:
    virtual ~TVtlWindow() = default;
    // The status bar's message area: text and alignment for ms milliseconds.
    virtual void ShowTimedStatusMessage(const std::string& text, TVtlAlignment alignment, int ms) = 0;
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
    virtual void UnloadArchiverLibrary(int library) = 0;
    virtual void AfterRun() = 0;
};
