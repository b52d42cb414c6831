#pragma once
// The main window: two panes with their headers in panels, the splitter,
// the three status bars, the timers, the settings, the shared histories,
// the interpreter and the picture plug-in manager. It is the interpreter's
// host and drives the run states of start and close.

#include <memory>
#include <string>

#include "dialogs/stddialogs.h"
#include "fileops/fileopspart.h"
#include "interpreter/sharedhistories.h"
#include "interpreter/vtlhost.h"
#include "mainwindow/archivepart.h"
#include "mainwindow/configmng.h"
#include "mainwindow/filetaskspart.h"
#include "mainwindow/lifecycle.h"
#include "mainwindow/paneheader.h"
#include "mainwindow/servicespart.h"
#include "mainwindow/shellpart.h"  // shell part
#include "mainwindow/networkpart.h"  // network part: the panes' network cache
#include "mainwindow/statusmessage.h"
#include "mainwindow/viewpanels.h"
#include "panes/dirreader.h"
#include "panes/panecontrolimpl.h"
#include "panes/panedirectory.h"
#include "panes/panestate.h"
#include "panes/unclistbox.h"
#include "velk/layoutpart.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "velk/velkinput.h"
// The system variables' view of this window.
#include "velk/velkform_state.h"

namespace interpreter {
class TKeySrc;
}
class TSPIs;
class TVELKForm;

// A pane that tells the form when it gets the focus.
class TPaneBox : public TUNCListBox {
public:
    TVELKForm* Owner = nullptr;
    int Number = 1;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class TVELKForm : public TForm,
                  public TVtlHost,
                  private TVtlPanes,
                  private TVtlWindow,
                  private TLifecycleHost {
    friend class TInputPart;  // the input part reads the window's state

public:
    // The 19 steps of form creation; the window is not shown yet.
    explicit TVELKForm(const TStartOpt& opt, const TStartEnv& env);
    ~TVELKForm() override;

    // Shows the window at its place; the first show starts #INIT.
    void ShowMain();

    // --- layout
    bool Divided() const { return divided_; }
    void SetDivided(bool on);
    bool DivisionMode() const { return sideBySide_; }
    void SetDivisionMode(bool sideBySide);
    void SetFileInfoVisible(bool on);
    void SetShowFreeSize(bool on);
    void FocusPane(int n);
    void FocusOtherPane();
    void MoveSplitter(int pixels);

    // --- message area
    int ShowStatusMessage(const std::string& text, int alignment) { return message_.Show(text, alignment); }
    const TStatusText& StatusMessage() const { return message_.Message(); }

    const TConfigMng& Config() const { return cfg_; }
    TPaneState& PaneState(int n) { return n == 2 ? pane2_ : pane1_; }
    TPaneBox& PaneBox(int n) { return n == 2 ? FBox2 : FBox1; }
    int FocusedPane() const { return focused_; }

    // TVtlHost
    void ProcessMessages() override;
    bool ReadStopRequest() override;
    bool PeekStopRequest() override { return stopRequest_; }
    const bool* StopRequestFlag() override { return &stopRequest_; }
    TVtlPanes& Panes() override { return *this; }
    TVtlWindow& Window() override { return *this; }
    TVtlDialogs& Dialogs() override { return *dialogs_; }
    TVtlFileOps& FileOps() override { return *fileOps_; }
    // The interactive file builtins' forms and the panes' dropped files.
    TVtlFileForms* FileForms() override { return fileTasks_.get(); }
    // The window and display builtins' part (layoutpart.cpp).
    TVtlLayout* Layout() override { return layout_.get(); }
    TVtlShell* Shell() override { return shell_.get(); }  // shell part
    TVtlHistories& Histories() override { return histories_; }
    TVtlServices* Services() override { return services_.get(); }
    // The panels' text and picture views (views_).
    TVtlTextViews* TextViews() override { return views_ ? &views_->TextViews() : nullptr; }
    TVtlGraphics* Graphics() override { return views_.get(); }
    TViewPanels* Views() { return views_.get(); }
    void UnloadImagePlugins() override;
    void UnloadArchiverLibrary(int library) override;
    void AfterRun() override;
    // Input: keys, mouse, events, the incremental search, suspend queries.
    TVtlSuspend* Suspend() override { return input_.get(); }
    TInputPart& Input() { return *input_; }
    // The system variables' view of the window (its part reads the layout).
    TVtlState* State() override { return state_.get(); }
    friend class TVelkStatePart;

    // The pane box's focus notice.
    void PaneFocused(int n);
    // The pane box's mouse, for the shell part's drag; true when a drag ran.
    bool PaneMouse(int n, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Resized() override;

private:
    // TVtlPanes
    bool ActivePaneDirNoExt() override;
    int ActiveWindow() override { return focused_; }
    TPaneOps& Pane(int window) override { return PaneState(window); }
    TPaneControl* Control(int window) override
    {
        return window == 1 || window == 2 ? controls_[window - 1].get() : nullptr;
    }
    // TVtlWindow
    void ShowTimedStatusMessage(const std::string& text, TVtlAlignment alignment, int ms) override;
    void* MainWindowHandle() override { return Handle(); }
    int PanelMode(int window) override { return views_ ? views_->PanelMode(window) : 0; }
    // TLifecycleHost
    void PostFirstShow() override;
    void BeginRun() override { runActive_ = true; }
    void RunInit() override;
    void RegisterDrops() override;
    void EndRun() override;
    bool ProgramRunning() override;
    void RequestAbort() override { stopRequest_ = true; }
    void EndIncrementalSearch() override;
    int FocusedCursor() override;
    void RunDone(int cursor) override;
    bool WindowNormal() override;
    int RunningInstances() override;
    void WritePosition() override;
    void SaveHistories() override;
    void ReleaseInstance() override;

    class TMsgTimerLink : public TMessageTimer {
    public:
        explicit TMsgTimerLink(TTimer& t) : timer_(t) {}
        void Start(int ms) override;
        void Stop() override { timer_.SetEnabled(false); }

    private:
        TTimer& timer_;
    };

    // Where the key, mouse and event input of the window goes: every
    // message passes here before it is dispatched.
    bool InputHook(MSG& msg);

    void CreateControls();
    void CreateShellPart(bool debugMemory);  // shell part
    void ApplyFonts();
    void Arrange();
    void StartDirectory(int n);
    void ShowDirInfo();
    void ShowFileInfo();
    void ShowMarkInfo();
    void PaintHeader(int n, TCanvas& canvas, int index, const RECT& r);
    void RepaintHeaders();
    void SpyMessage(WPARAM wParam, LPARAM lParam);
    void PollPanes(bool network);
    void ReportDirChange(const TDirChange& change);
    bool PaneListing(int n) const;
    bool RunActive() const;

    TConfigMng cfg_;
    std::string version_;
    TPaneState pane1_, pane2_;
    TDirLister lister_;
    TPanel SBPanel, Panel1, Panel2;
    TStatusBar SBar1, SBar2, SBar3;
    TPaneHeader HeadC1, HeadC2;  // a click on the other pane's header focuses that pane
    TPaneBox FBox1, FBox2;
    TSplitter Splitter;
    TTimer Timer, NetTimer, MsgTimer;
    TMsgTimerLink msgTimerLink_{MsgTimer};
    TStatusMessage message_;
    TFont paneFont_, infoFont_;
    std::unique_ptr<TPaneDirectory> dirs_[2];
    // What the pane builtins move and ask: cursor, pages, directories.
    std::unique_ptr<TPaneControlImpl> controls_[2];
    TSharedHistories histories_;
    int instance_ = 0;
    std::unique_ptr<interpreter::TKeySrc> vtl_;
    std::unique_ptr<TSPIs> spis_;
    // The panels' text and picture views; they load pictures through spis_.
    std::unique_ptr<TViewPanels> views_;
    // The program's own dialogs and the file operations with their one
    // progress dialog, both owned by this window.
    std::unique_ptr<TStdDialogs> dialogs_;
    std::unique_ptr<TFileOpsPart> fileOps_;
    // Archives listed in the panes and the archiver libraries' windows.
    std::unique_ptr<TArchivePart> archives_;
    // Programs, SSTP and the end of the logon.
    std::unique_ptr<TServicesPart> services_;
    std::unique_ptr<TFileTasksPart> fileTasks_;
    // The shell part: context menu, drag out of a pane, row icons, media, network.
    std::unique_ptr<TShellPart> shell_;
    // The network part: the shell part's cache, in its mode, for the panes' lister.
    std::unique_ptr<TNetworkPart> network_;
    TWaitCursor waitCursor_;
    TMainLifecycle life_{*this};
    // The window and display builtins' part, which reads and changes the
    // settings, fonts and message area here.
    friend class TLayoutPart;
    std::unique_ptr<TLayoutPart> layout_ = std::make_unique<TLayoutPart>(*this);
    bool zipLoadedAtStart_ = false;
    bool divided_ = false, sideBySide_ = false, fileInfo_ = true, showFree_ = false;
    int focused_ = 1;
    bool runActive_ = false, stopRequest_ = false;
    bool spyPending_[2] = {false, false};
    bool deactivating_ = false;
    // Input; its search boxes are children of the panels, so it goes first.
    std::unique_ptr<TInputPart> input_;
    // What the system variables read.
    std::unique_ptr<TVelkStatePart> state_ = std::make_unique<TVelkStatePart>(*this);
};
