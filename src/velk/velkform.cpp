/*
 * Builds and runs the program's main window: two panes, each a list box in a panel under a header,
 * a splitter between them, and three status bars above. The constructor creates the controls and
 * loads the settings, then builds the parts in an order where later parts use earlier ones; the
 * destructor takes down dependent parts in reverse. focused_, divided_ and sideBySide_ steer the
 * arrangement, the focus and which pane the status bars describe. Pane events and timers call back
 * through lambdas that check the form's state first. Directory updates that arrive during an
 * interpreter run are held back until AfterRun posts them again.
 */
#include "velk/velkform.h"

#include <algorithm>

#include "archives/arclibrary.h"
#include "imageplugins/spis.h"
#include "interpreter/keysrc.h"
#include "mainwindow/headerpaint.h"
#include "mainwindow/mainlayout.h"
#include "mainwindow/statustexts.h"
#include "mainwindow/windowplace.h"
#include "panes/pathutils.h"

namespace {

// Labels for SBar1's six parts. The empty entries leave the odd parts, which ShowDirInfo fills
// with right-aligned values.
constexpr char kLabels1[][8] = {"Total", "", "Used", "", "Marked", ""};

std::string ProgramVersionText()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    DWORD dummy = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &dummy);
    // When there is no version resource, or it cannot be read, the text is built with the flag
    // false and zeros.
    if (size == 0) return VelkVersionText(false, 0, 0, 0, 0);
    std::string block(size, '\0');
    VS_FIXEDFILEINFO* info = nullptr;
    UINT len = 0;
    if (!GetFileVersionInfoA(path, 0, size, block.data()) ||
        !VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&info), &len) || !info)
        return VelkVersionText(false, 0, 0, 0, 0);
    // The fixed file version holds four 16-bit numbers, two in each 32-bit half.
    return VelkVersionText(true, HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
                           HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS));
}

int TextWidthIn(HFONT font, std::string_view text)
{
    // Measures on the screen's device context and puts its old font back before releasing it.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE s{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &s);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return s.cx;
}

}  // namespace

LRESULT TPaneBox::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The shell part: a left press names the entry a drag would take.
    if (message == WM_LBUTTONDOWN && Owner) Owner->PaneMouse(Number, message, wParam, lParam);
    // When the owner reports that it handled a move, the list box never sees that move.
    if (message == WM_MOUSEMOVE && Owner && Owner->PaneMouse(Number, message, wParam, lParam)) return 0;
    LRESULT r = TUNCListBox::WndProc(message, wParam, lParam);
    // The owner learns of the focus only after the list box has taken it.
    if (message == WM_SETFOCUS && Owner) Owner->PaneFocused(Number);
    return r;
}

void TVELKForm::TMsgTimerLink::Start(int ms)
{
    // Disabling first restarts the countdown, so a new message gets its full time even while
    // another is showing.
    timer_.SetEnabled(false);
    timer_.SetInterval(static_cast<unsigned>(ms));
    timer_.SetEnabled(true);
}

TVELKForm::TVELKForm(const TStartOpt& opt, const TStartEnv& env)
    : cfg_(opt, env), message_([this](const TStatusText& t) {
          // Alignment 1 is right, 2 is centre and anything else is left. The text goes to SBar3's
          // last part.
          SBar3.SetPartText(5, t.text, t.alignment == 1 ? TTextAlign::Right
                                       : t.alignment == 2 ? TTextAlign::Center
                                                          : TTextAlign::Left);
      }, msgTimerLink_)
{
    // 1: one panel fills the window until the settings say otherwise.
    CreateControls();
    // Handle() exists only after CreateControls, and each part below is given it as its owner
    // window.
    dialogs_ = std::make_unique<TStdDialogs>(Handle());
    dialogs_->ProgramVersion = ProgramVersionText();
    fileOps_ = std::make_unique<TFileOpsPart>(Handle());
    archives_ = std::make_unique<TArchivePart>(Handle());
    // The file builtins' forms and the drops: a drop waits for the window
    // to be shown and for no program to run.
    fileTasks_ = std::make_unique<TFileTasksPart>(TFileTasksHooks{
        Handle(), [this](int n) -> TPaneState& { return PaneState(n); },
        [this](int n) { return n == focused_ || divided_; },
        [this] { return RunActive() || !IsWindowVisible(Handle()); }, [this] { RepaintHeaders(); }, fileOps_.get()});
    // The Shift state is read when a drop arrives, not when the handler is set.
    for (int n = 1; n <= 2; ++n)
        PaneBox(n).OnOldDropFiles = [this, n](HDROP drop) { fileTasks_->Dropped(n, drop, GetKeyState(VK_SHIFT) < 0); };
    // 2, 3: version text; the icon is the window class's own.
    version_ = ProgramVersionText();
    SetText("Velkano version " + version_);
    if (HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1))) {
        SendMessageA(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageA(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
    // 4: settings.
    cfg_.Load();
    // Settings are read only after the controls and dialogs exist, and everything from here on
    // uses the loaded values.
    dialogs_->ButtonStyle = cfg_.BUTTONCHAR;
    // Programs, SSTP and the end of the logon (builtins through Services()).
    services_ = std::make_unique<TServicesPart>(
        TServicesContext{Handle(), cfg_.BUTTONCHAR, &histories_, [this] { ProcessMessages(); },
                         [this] { PostMessageA(Handle(), WM_CLOSE, 0, 0); }},
        RealExecSystem(), RealShutdownSystem(), RealLogonSystem());
    ApplyFileOpSettings(cfg_, *fileOps_);
    // 5, 6, 7: file information bars, fonts, pane data.
    fileInfo_ = cfg_.SHOWFILEINFO;
    SBPanel.SetVisible(fileInfo_);
    // Both panes get the same custom data and the same column mode.
    for (TPaneState* p : {&pane1_, &pane2_}) p->SetCustData(cfg_.Cust);
    for (TPaneBox* b : {&FBox1, &FBox2}) b->SetSingleColumn(cfg_.SINGLECOLUMN);
    ApplyFonts();
    // 8: division mode.
    sideBySide_ = cfg_.DIVMODE;
    // 9: medium and network timers.
    Timer.SetInterval(static_cast<unsigned>(std::max(100, cfg_.CHECKREADYSPAN)));
    Timer.OnTimer = [this] { PollPanes(false); };
    Timer.SetEnabled(!cfg_.CHECKREADYDRIVE.empty());
    NetTimer.OnTimer = [this] { PollPanes(true); };
    // The network poll needs both a positive span and a server name; otherwise NetTimer stays off.
    if (cfg_.NetCHECKSPAN > 0 && !cfg_.NetCHECKSRV.empty()) {
        NetTimer.SetInterval(static_cast<unsigned>(cfg_.NetCHECKSPAN));
        NetTimer.SetEnabled(true);
    }
    MsgTimer.OnTimer = [this] {
        // The message timer fires once: it switches itself off before the message area handles the
        // end.
        MsgTimer.SetEnabled(false);
        message_.TimerFired();
    };
    // 11: start directories.
    for (int n = 1; n <= 2; ++n) {
        TPaneDirOptions o;
        o.CHECKSPAN = cfg_.CHECKSPAN;
        o.debugTime = opt.DebugTime;
        o.setCurrentDirectory = SetProcessDirectory;  // with the drive's "=X:" variable
        dirs_[n - 1] = std::make_unique<TPaneDirectory>(PaneState(n), lister_, Handle(), n, o);
        dirs_[n - 1]->SetArchiveSource(archives_.get());
        TPaneControlHooks hooks;
        hooks.mainWindow = Handle();
        hooks.showMessage = [this](const std::string& text) { dialogs_->ShowSimpleMessage(text); };
        // These hooks capture the pane number by value. views_ and input_ are created further
        // down, so the hooks that use them check for null first.
        hooks.focused = [this, n] { return n == focused_; };
        hooks.viewContains = [this, n](POINT p) { return views_ && views_->ViewContains(n, p); };
        hooks.listVisible = [this, n] { return IsWindowVisible(PaneBox(n).Handle()) != 0; };
        hooks.startIncrementalSearch = [this](const std::string& text) {
            return input_ && input_->StartIncrementalSearch(text);
        };
        hooks.archiveLibraryReady = &TArchivePart::LibraryReady;
        hooks.archiveTypeOf = &TArchivePart::ArchiveTypeOf;
        controls_[n - 1] = std::make_unique<TPaneControlImpl>(*dirs_[n - 1], n, &PaneBox(n), std::move(hooks));
    }
    for (int n = 1; n <= 2; ++n) {
        TPaneState& p = PaneState(n);
        // A directory change repaints that pane's header, while the status bars follow only the
        // focused pane.
        p.OnDirInfo = [this, n](TPaneState&) {
            if (n == focused_) ShowDirInfo();
            (n == 1 ? HeadC1 : HeadC2).Invalidate();
        };
        p.OnFileInfo = [this, n](TPaneState&) {
            if (n == focused_) ShowFileInfo();
        };
        p.OnMarkInfo = [this, n](TPaneState&) {
            if (n == focused_) ShowMarkInfo();
        };
    }
    // CreateShellPart dereferences every entry of dirs_, so it must follow the loop that makes
    // them. It comes before StartDirectory so that the first reading already has the busy cursor
    // and the password prompt.
    CreateShellPart(opt.DebugMemory);  // shell part
    StartDirectory(1);
    StartDirectory(2);
    // 13: shared instance counter and histories; without them the window
    // works on.
    try {
        // The shared block's attached count becomes instance_, which PlaceMainWindow is given.
        histories_.block = std::make_unique<TRefCountEx>("Velkano200", cfg_.DIRECTORYHIST, cfg_.EXECHIST,
                                                         cfg_.REGEXPHIST, CurrentStartEnv().ProgramDir + "VELK.HIS");
        instance_ = histories_.block->AttachedCount();
    } catch (const std::exception&) {
        // On failure no histories are kept and instance_ is 0. SaveHistories and RunningInstances
        // both check for the missing block.
        histories_.block.reset();
        instance_ = 0;
    }
    // 14: size and place.
    const TWindowPlace place =
        PlaceMainWindow(cfg_.X, cfg_.Y, cfg_.W, cfg_.H, instance_, GetSystemMetrics(SM_CYCAPTION),
                        GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    SetBounds(place.x, place.y, place.w, place.h);
    // 15, 16: division and free size.
    if (cfg_.STARTDIV == 2) SetDivided(true);
    Arrange();
    SetShowFreeSize(cfg_.SHOWFREESIZE);
    // 17: the interpreter and the key-assign file (its failures are shown
    // by the loader; the window works on without bindings).
    vtl_ = std::make_unique<interpreter::TKeySrc>(*this);
    vtl_->LoadKeyFile(cfg_.KEYDEFINEFILE);
    // 18: drops, the input hook, the picture plug-in manager.
    RegisterDrops();
    input_ = std::make_unique<TInputPart>(*this);
    // From here on every message passes through the input part first; the destructor clears this
    // hook before anything else.
    Application().OnMessage = [this](MSG& msg) { return InputHook(msg); };
    // spis_ is made before views_, which is given a reference to it; the destructor releases them
    // in the other order.
    spis_ = std::make_unique<TSPIs>();
    // The panels' text and picture views.
    views_ = std::make_unique<TViewPanels>(Panel1, FBox1, Panel2, FBox2, *spis_, Handle(),
                                           TViewPanelSettings{cfg_.UseSPI, cfg_.UsePackSPI, cfg_.AlwaysSPILoaded},
                                           [this] { return focused_; });
    views_->onFocus = [this](int n) { PaneFocused(n); };
    // 19: the ZIP library when the settings keep it loaded.
    zipLoadedAtStart_ = cfg_.AlwaysZIP32Loaded;
    LoadInfoZip32AtStart(cfg_.AlwaysZIP32Loaded);

    OnCloseQuery = [this] { return life_.CloseQuery(); };
    FBox1.SetFocus();
}

TVELKForm::~TVELKForm()
{
    // The hook goes first, so no message reaches the input part during teardown. The timers stop
    // next, because their handlers read dirs_.
    Application().OnMessage = nullptr;
    Timer.SetEnabled(false);
    NetTimer.SetEnabled(false);
    MsgTimer.SetEnabled(false);
    views_.reset();
    spis_.reset();
    // The watchers are stopped and joined before the panes go.
    for (auto& d : dirs_) d.reset();
    // The list boxes stop pointing at the pane states.
    FBox1.SetPane(nullptr);
    FBox2.SetPane(nullptr);
    vtl_.reset();
    // Only a library loaded by the constructor is unloaded here.
    if (zipLoadedAtStart_) Guarded([] { InfoZip32Library().Unload(); });
    histories_.block.reset();
}

void TVELKForm::CreateControls()
{
    // The window exists only after Create, and every control below takes it as parent.
    Create("TVELKForm", "Velkano");
    MainForm = true;
    SBar1.Create(this);
    SBar1.SetAlign(TAlign::Top);
    SBar1.SetPartCount(6);
    SBPanel.Create(this);
    SBPanel.SetAlign(TAlign::Top);
    // SBar2 and SBar3 sit on SBPanel, so SetFileInfoVisible hides or shows both at once.
    SBar2.Create(&SBPanel);
    SBar2.SetAlign(TAlign::Top);
    SBar2.SetPartCount(4);
    SBar3.Create(&SBPanel);
    SBar3.SetAlign(TAlign::Top);
    SBar3.SetPartCount(6);
    SBar2.SetPartText(2, "File(s)");
    SBar3.SetPartText(0, "Size");
    for (int i = 0; i < 6; ++i)
        if (kLabels1[i][0]) SBar1.SetPartText(i, kLabels1[i]);

    int n = 1;
    for (TPanel* panel : {&Panel1, &Panel2}) {
        panel->Create(this, n);
        TPaneHeader& head = n == 1 ? HeadC1 : HeadC2;
        TPaneBox& box = n == 1 ? FBox1 : FBox2;
        head.Create(panel);
        head.SetAlign(TAlign::Top);
        head.SetPartCount(2);
        head.OnDrawPart = [this, n](TCanvas& canvas, int index, const RECT& r) { PaintHeader(n, canvas, index, r); };
        head.OnClick = [this, n] {
            // A header click moves the focus only to the other pane, and never during a run.
            if (n != focused_ && !RunActive()) FocusPane(n);
        };
        box.Create(panel);
        // Owner and Number let the list box's WndProc send mouse and focus events back to this
        // form with the pane's number.
        box.Owner = this;
        box.Number = n;
        box.SetAlign(TAlign::Client);
        box.SetPane(&PaneState(n));
        if (n == 1) {
            panel->SetAlign(TAlign::Client);
            // The splitter is created after Panel1 and before Panel2, and stays hidden until
            // SetDivided shows it.
            Splitter.Create(this);
            Splitter.MinSize = 1;
            Splitter.OnMoved = [this] {
                // A moved splitter resizes the lists, so each cursor row is scrolled back into
                // view.
                for (int k = 1; k <= 2; ++k) PaneBox(k).MakeCursorVisible();
                if (input_) input_->RaiseEvent(kEvSplitMoved);
            };
            Splitter.SetVisible(false);
        }
        ++n;
    }
    // At start Panel1 fills the window, and Panel2 waits hidden as the client-aligned second
    // panel.
    Panel2.SetVisible(false);
    Panel2.SetAlign(TAlign::Client);
}

void TVELKForm::ApplyFonts()
{
    // Sizes pass through UsableFontSize. The pane boxes get the font name and size rather than a
    // handle.
    paneFont_ = TFont(cfg_.FONTNAME, TConfigMng::UsableFontSize(cfg_.FONTSIZE));
    infoFont_ = TFont(cfg_.INFOFONTNAME, TConfigMng::UsableFontSize(cfg_.INFOFONTSIZE));
    for (int n = 1; n <= 2; ++n) PaneBox(n).SetPaneFont(cfg_.FONTNAME, TConfigMng::UsableFontSize(cfg_.FONTSIZE));
    SetFont(paneFont_.Handle());
    for (THeaderControl* h : {&HeadC1, &HeadC2}) h->SetFont(paneFont_.Handle());
    for (TStatusBar* b : {&SBar1, &SBar2, &SBar3}) b->SetFont(infoFont_.Handle());
    // Bar and header heights depend on the fonts, so the layout is worked out again.
    Arrange();
}

// Panel sizes and the bars' part widths for the current client size.
void TVELKForm::Arrange()
{
    if (!Handle()) return;
    const RECT client = ClientRect();
    const int w = client.right - client.left;
    // Bars and headers get their heights again each time: aligning clamps
    // a control to the room it found, and a window that was minimised or
    // not yet sized had none.
    const int infoBar = BarHeight(infoFont_.Height()), head = BarHeight(paneFont_.Height());
    for (TStatusBar* b : {&SBar1, &SBar2, &SBar3}) b->SetHeight(infoBar);
    // SBPanel holds SBar2 and SBar3, so it is two bars high.
    SBPanel.SetHeight(2 * infoBar);
    SBPanel.Realign();
    for (THeaderControl* h : {&HeadC1, &HeadC2}) h->SetHeight(head);
    if (divided_) {
        TDivision d;
        d.clientWidth = w;
        d.clientHeight = client.bottom - client.top;
        d.sideBySide = sideBySide_;
        // 3 matches the splitter size that SetDivided gives.
        d.splitterSize = 3;
        d.splitterMin = Splitter.MinSize;
        d.bar1Height = SBar1.Height();
        d.bar2Height = SBar2.Height();
        d.bar3Height = SBar3.Height();
        d.fileInfoShown = fileInfo_;
        const int first = FirstPanelSize(d);
        // The splitter is sized again: aligning clamps a control that found
        // no room left (while the first panel still filled the window) to 0.
        if (sideBySide_) {
            Panel1.SetWidth(first);
            Splitter.SetWidth(d.splitterSize);
        } else {
            Panel1.SetHeight(first);
            Splitter.SetHeight(d.splitterSize);
        }
    }
    // Realigning after the sizes are set lets the client-aligned panel take the room that is left.
    Realign();
    Panel1.Realign();
    Panel2.Realign();
    // The label width comes from StatusLabelWidth, with text measured in both the info font and
    // the pane font.
    const int label = StatusLabelWidth([this](std::string_view t) { return TextWidthIn(infoFont_.Handle(), t); },
                                       [this](std::string_view t) { return TextWidthIn(paneFont_.Handle(), t); });
    const TStatusLayout layout = StatusBarLayout(w, label);
    for (int i = 0; i < 6; ++i) SBar1.SetPartWidth(i, layout.bar1[i]);
    for (int i = 0; i < 4; ++i) SBar2.SetPartWidth(i, layout.bar2[i]);
    for (int i = 0; i < 6; ++i) SBar3.SetPartWidth(i, layout.bar3[i]);
    for (THeaderControl* h : {&HeadC1, &HeadC2}) {
        // Part 0 of each header is the label column and part 1 takes the rest, with its limits set
        // to that same width. A header narrower than the label gives part 1 a width of 0.
        const int section1 = std::max(0, h->Width() - label);
        h->SetPartWidth(0, label);
        h->SetPartWidth(1, section1);
        h->SetPartLimits(1, section1, section1);
    }
    for (int n = 1; n <= 2; ++n) PaneBox(n).MakeCursorVisible();
}

void TVELKForm::Resized()
{
    TForm::Resized();
    // Each resize redoes the layout, then raises kEvResize through the input part once it exists.
    Arrange();
    if (input_) input_->RaiseEvent(kEvResize);
}

void TVELKForm::SetDivided(bool on)
{
    // Nothing happens when the state is unchanged; SetDivisionMode clears divided_ to force a
    // rebuild.
    if (on == divided_) return;
    divided_ = on;
    if (on) {
        // Panel1 docks left or top with the splitter after it, and the client-aligned Panel2 takes
        // the rest.
        Panel1.SetAlign(sideBySide_ ? TAlign::Left : TAlign::Top);
        Splitter.SetAlign(sideBySide_ ? TAlign::Left : TAlign::Top);
        if (sideBySide_)
            Splitter.SetWidth(3);
        else
            Splitter.SetHeight(3);
        Panel2.SetVisible(true);
        Splitter.SetVisible(true);
        Panel1.SetVisible(true);
    } else {
        Splitter.SetVisible(false);
        // Undividing keeps the focused pane's panel, which then fills the window, and hides the
        // other.
        TPanel& keep = focused_ == 2 ? Panel2 : Panel1;
        TPanel& hide = focused_ == 2 ? Panel1 : Panel2;
        hide.SetVisible(false);
        keep.SetAlign(TAlign::Client);
        keep.SetVisible(true);
    }
    Arrange();
}

void TVELKForm::SetDivisionMode(bool sideBySide)
{
    sideBySide_ = sideBySide;
    if (!divided_) return;
    // divided_ is cleared without hiding anything, only so that SetDivided(true) gets past its
    // early return and realigns for the new mode.
    divided_ = false;
    SetDivided(true);
}

void TVELKForm::SetFileInfoVisible(bool on)
{
    fileInfo_ = on;
    SBPanel.SetVisible(on);
    Arrange();
}

void TVELKForm::SetShowFreeSize(bool on)
{
    showFree_ = on;
    ShowDirInfo();
}

void TVELKForm::FocusPane(int n)
{
    // Pane 2 takes the focus only when the window is divided, or when pane 2 is already the one
    // pane shown.
    if (n == 2 && !divided_ && focused_ != 2) return;
    if (views_ && views_->FocusView(n)) return;  // a text view or picture over the list
    PaneBox(n).SetFocus();
}

void TVELKForm::FocusOtherPane()
{
    // 3 - focused_ turns 1 into 2 and 2 into 1. An undivided window has no other pane to focus.
    if (divided_) FocusPane(3 - focused_);
}

void TVELKForm::MoveSplitter(int pixels)
{
    // The splitter is visible only while the window is divided.
    if (Splitter.Visible()) Splitter.DragBy(pixels);
}

void TVELKForm::PaneFocused(int n)
{
    focused_ = n;
    RepaintHeaders();
    const std::string& path = PaneState(n).PanePath();
    if (dirs_[n - 1]) TArchivePart::PaneFocused(*dirs_[n - 1]);
    // The process directory follows only a plain local path: not the drive list, a UNC path, an
    // archive or an empty path. SEM_FAILCRITICALERRORS stops the system's critical-error box from
    // showing, for example for a drive with no disk, and the old mode is restored at once.
    if (!IsDriveListPath(path) && !IsUNCPath(path) && PaneState(n).ArcType() == 0 && !path.empty()) {
        const UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
        SetCurrentDirectoryA(path.c_str());
        SetErrorMode(old);
    }
    ShowDirInfo();
    if (input_) input_->RaiseEvent(kEvChangeWindow);
}

void TVELKForm::StartDirectory(int n)
{
    // Uses the configured start directory, or the process's current directory when none is set.
    std::string path = cfg_.DefaultDir(n);
    if (path.empty()) {
        char cur[MAX_PATH] = {};
        GetCurrentDirectoryA(MAX_PATH, cur);
        path = cur;
    }
    // Only the focused pane's change is marked as focused.
    ReportDirChange(dirs_[n - 1]->ChangePaneDirectory(path, n == focused_));
    (n == 1 ? HeadC1 : HeadC2).Invalidate();
}

void TVELKForm::ReportDirChange(const TDirChange& change)
{
    // A message from the change is shown in a dialog, and timing text stays in the status bar for
    // 3000 ms.
    if (!change.message.empty()) dialogs_->ShowSimpleMessage(change.message);
    if (!change.timing.empty()) ShowTimedStatusMessage(change.timing, kAlignLeft, 3000);
}

void TVELKForm::ShowDirInfo()
{
    if (!Handle()) return;
    TPaneState& pane = PaneState(focused_);
    // A server's comment, the header's label, comes from the network cache.
    const TVolumeInfo vol = pane.ArcType() != 0 || pane.PanePath().empty() ? TVolumeInfo{}
                                                                           : VolumeInfo(pane.PanePath(), lister_.Net());
    // Archives and empty paths get an empty TVolumeInfo instead of volume data.
    const TDirInfoTexts t = DirInfoTexts(pane, vol, showFree_, version_);
    // Odd parts carry right-aligned values and even parts carry labels.
    for (int i = 0; i < 6; ++i) SBar1.SetPartText(i, t.bar1[i], i % 2 ? TTextAlign::Right : TTextAlign::Left);
    for (int n = 1; n <= 2; ++n) {
        TPaneState& p = PaneState(n);
        THeaderControl& h = n == 1 ? HeadC1 : HeadC2;
        // The focused pane's header uses the texts already built. The other pane's header gets its
        // own volume data and texts.
        if (n == focused_) {
            h.SetPartText(0, t.headType, TTextAlign::Center);
            h.SetPartText(1, t.headPath);
        } else {
            const TVolumeInfo other =
                p.ArcType() != 0 || p.PanePath().empty() ? TVolumeInfo{} : VolumeInfo(p.PanePath(), lister_.Net());
            const TDirInfoTexts o = DirInfoTexts(p, other, showFree_, version_);
            h.SetPartText(0, o.headType, TTextAlign::Center);
            h.SetPartText(1, o.headPath);
        }
    }
    // The caption and both info bars follow the focused pane.
    SetText(t.caption);
    ShowFileInfo();
    ShowMarkInfo();
}

void TVELKForm::ShowFileInfo()
{
    TPaneState& pane = PaneState(focused_);
    const int i = pane.ItemIndex();
    // A cursor outside the entries gives a null entry, which FileInfoTexts receives as it is.
    const TFileInfo* entry = i >= 0 && i < pane.EntryCount() ? pane.EntryAt(i) : nullptr;
    const TFileInfoTexts t = FileInfoTexts(entry, cfg_.NTFSLONGTIME, (focused_ == 1 ? HeadC1 : HeadC2).Part(0).text);
    SBar2.SetPartText(0, t.kind);
    SBar2.SetPartText(1, t.name);
    SBar3.SetPartText(1, t.size, TTextAlign::Right);
    SBar3.SetPartText(2, t.date);
    SBar3.SetPartText(3, t.time);
    SBar3.SetPartText(4, t.attr);
}

void TVELKForm::ShowMarkInfo()
{
    const TMarkInfoTexts t = MarkInfoTexts(PaneState(focused_));
    SBar1.SetPartText(5, t.markedBytes, TTextAlign::Right);
    SBar2.SetPartText(3, t.counts, TTextAlign::Right);
}

void TVELKForm::PaintHeader(int n, TCanvas& canvas, int index, const RECT& r)
{
    THeaderControl& h = n == 1 ? HeadC1 : HeadC2;
    // The active look needs four things: the pane is focused, no deactivation is under way, the
    // application is active, and this window is the active one. WndProc sets deactivating_ before
    // the headers repaint.
    const bool active = n == focused_ && !deactivating_ && Application().Active() && GetActiveWindow() == Handle();
    HDC screen = GetDC(nullptr);
    // The screen's colour depth, bits per pixel times planes, is passed to HeaderLook with the
    // gradient setting.
    const int bpp = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    const RECT client = h.ClientRect();
    PaintHeaderSection(canvas, index, r, client.right - client.left, HeaderLook(active, cfg_.GradientBar, bpp),
                       h.Part(index).text);
}

void TVELKForm::RepaintHeaders()
{
    HeadC1.Invalidate();
    HeadC2.Invalidate();
}

bool TVELKForm::PaneListing(int n) const
{
    // A text view or picture over the list (views_) waits like a hidden pane.
    return (n == 1 ? Panel1.Visible() : Panel2.Visible()) && (!views_ || views_->PanelMode(n) == 0);
}

bool TVELKForm::RunActive() const
{
    // A run is either the runActive_ flag, which EndRun clears, or the interpreter reporting that
    // it is running.
    return runActive_ || (vtl_ && vtl_->Running());
}

void TVELKForm::SpyMessage(WPARAM wParam, LPARAM lParam)
{
    // wParam names the pane, 1 or 2; anything else is ignored.
    if (wParam != 1 && wParam != 2) return;
    const int n = static_cast<int>(wParam);
    if (RunActive() || !PaneListing(n)) {
        // Read again when the run ends (the watcher keeps its flag).
        spyPending_[n - 1] = true;
        return;
    }
    const std::string text = dirs_[n - 1]->HandleSpyMessage(wParam, lParam, true);
    // A non-empty result is shown to the user in a dialog.
    if (!text.empty()) dialogs_->ShowSimpleMessage(text);
}

void TVELKForm::PollPanes(bool network)
{
    for (int n = 1; n <= 2; ++n) {
        // Both panes are polled every time. active is false during a run, or while the pane's list
        // is hidden or covered by a view.
        const bool active = !RunActive() && PaneListing(n);
        if (network)
            dirs_[n - 1]->PollNetwork(cfg_.NetCHECKSRV, active);
        else
            dirs_[n - 1]->PollMedium(cfg_.CHECKREADYDRIVE, active);
    }
}

bool TVELKForm::InputHook(MSG& msg)
{
    return input_ && input_->Hook(msg);
}

LRESULT TVELKForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kFirstShowMessage:
        // PostFirstShow posts this message, so the first-show work runs after the messages already
        // queued.
        life_.FirstShow();
        return 0;
    case kSpyDirMessage:
        SpyMessage(wParam, lParam);
        return 0;
    case kInputReadyQuery:  // input part: drivers wait for it between inputs
        // Returns 1 when the input dispatcher accepts input now, and 0 otherwise or before input_
        // exists.
        return input_ && input_->Dispatcher().Accepts() ? 1 : 0;
    case WM_SHOWWINDOW: {
        LRESULT r = TForm::WndProc(message, wParam, lParam);
        // Shown() runs only when the window is being shown, after the base class has handled the
        // message.
        if (wParam) life_.Shown();
        return r;
    }
    case WM_ACTIVATEAPP:
    case WM_ACTIVATE: {
        // WM_ACTIVATE signals leaving with WA_INACTIVE in its low word, and WM_ACTIVATEAPP with a
        // wParam of FALSE. The flag is set before the repaint so that the headers draw their
        // inactive look.
        const bool leaving = message == WM_ACTIVATE ? LOWORD(wParam) == WA_INACTIVE : !wParam;
        deactivating_ = leaving;
        RepaintHeaders();
        LRESULT r = TForm::WndProc(message, wParam, lParam);
        // On activation the focus goes back to the focused pane. The events are raised for
        // WM_ACTIVATE only.
        if (message == WM_ACTIVATE && !leaving) FocusPane(focused_);
        if (message == WM_ACTIVATE && input_) input_->RaiseEvent(leaving ? kEvDeactive : kEvActive);
        return r;
    }
    case WM_POWERBROADCAST:
        // A suspend query is denied when the input part asks for that; every other power event is
        // answered TRUE.
        if (wParam == PBT_APMQUERYSUSPEND && input_ && input_->QuerySuspend()) return BROADCAST_QUERY_DENY;
        return TRUE;
    }
    return TForm::WndProc(message, wParam, lParam);
}

void TVELKForm::ShowMain()
{
    SetVisible(true);
    FocusPane(focused_);
    // Update paints the window at once rather than waiting for the message queue.
    Update();
}

// --- TVtlHost -------------------------------------------------------------

void TVELKForm::ProcessMessages()
{
    Application().ProcessMessages();
}

bool TVELKForm::ReadStopRequest()
{
    // Reading clears the request, so each stop request is seen only once.
    const bool r = stopRequest_;
    stopRequest_ = false;
    return r;
}

void TVELKForm::UnloadImagePlugins()
{
    if (views_) views_->ReleasePlugins();
}

void TVELKForm::UnloadArchiverLibrary(int library)
{
    TArchivePart::UnloadLibrary(library);
}

void TVELKForm::AfterRun()
{
    if (!Handle()) return;
    // The window is enabled again if a run left it disabled.
    if (!IsWindowEnabled(Handle())) EnableWindow(Handle(), TRUE);
    if (input_) input_->EndIncrementalSearch();
    if (shell_) shell_->AfterRun();  // shell part: the memory display
    if (runActive_) return;  // #INIT's end applies them
    // Spy messages held back during the run are posted again, so SpyMessage checks once more
    // whether each pane is listing.
    for (int n = 1; n <= 2; ++n)
        if (spyPending_[n - 1]) {
            spyPending_[n - 1] = false;
            PostMessageA(Handle(), kSpyDirMessage, static_cast<WPARAM>(n), 0);
        }
}

bool TVELKForm::ActivePaneDirNoExt()
{
    return PaneState(focused_).DirNoExt();
}

void TVELKForm::ShowTimedStatusMessage(const std::string& text, TVtlAlignment alignment, int ms)
{
    message_.ShowTimed(text, alignment, ms);
}

// --- TLifecycleHost -------------------------------------------------------

void TVELKForm::PostFirstShow()
{
    PostMessageA(Handle(), kFirstShowMessage, 0, 0);
}

void TVELKForm::RunInit()
{
    if (vtl_) vtl_->RunInit();
}

void TVELKForm::RegisterDrops()
{
    DragAcceptFiles(FBox1.Handle(), TRUE);
    DragAcceptFiles(FBox2.Handle(), TRUE);
}

void TVELKForm::EndRun()
{
    // Both flags are cleared before AfterRun, so AfterRun gets past its runActive_ check and posts
    // the held-back spy messages.
    runActive_ = false;
    stopRequest_ = false;
    AfterRun();
}

bool TVELKForm::ProgramRunning()
{
    return vtl_ && vtl_->Running();
}

int TVELKForm::FocusedCursor()
{
    // Behind a text view the list's cursor is not what the user sees.
    if (PanelMode(focused_) >= 3) return -1;
    TPaneState& p = PaneState(focused_);
    // An empty list also gives -1.
    return p.EntryCount() > 0 ? p.ItemIndex() : -1;
}

void TVELKForm::EndIncrementalSearch()
{
    if (input_) input_->EndIncrementalSearch();
}

void TVELKForm::RunDone(int cursor)
{
    if (vtl_) vtl_->RunDone(cursor);
}

bool TVELKForm::WindowNormal()
{
    return !IsIconic(Handle()) && !IsZoomed(Handle());
}

int TVELKForm::RunningInstances()
{
    // Returns 0 when the shared block could not be made or has been released.
    return histories_.block ? histories_.block->AttachedCount() : 0;
}

void TVELKForm::WritePosition()
{
    // The whole window's screen rectangle is saved as left, top, width and height.
    RECT r{};
    GetWindowRect(Handle(), &r);
    ::WritePosition(cfg_.IniFileName(), r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void TVELKForm::SaveHistories()
{
    if (histories_.block) histories_.block->Save();
}

void TVELKForm::ReleaseInstance()
{
    // Detaches from the shared block; afterwards RunningInstances gives 0 and SaveHistories does
    // nothing.
    histories_.block.reset();
}

// --- shell part: context menu, drag out of a pane, row icons, media, network

void TVELKForm::CreateShellPart(bool debugMemory)
{
    TShellPartHooks h;
    h.mainWindow = Handle();
    // These hooks read the pane state and the focus through this form at the time of each call.
    h.pane = [this](int n) -> TPaneState& { return PaneState(n); };
    h.paneWindow = [this](int n) { return PaneBox(n).Handle(); };
    h.activeWindow = [this] { return focused_; };
    h.protectDustBox = [this] { return fileOps_->ProtectDustBox(); };
    h.buttonStyle = cfg_.BUTTONCHAR;
    h.debugMemory = debugMemory;
    shell_ = MakeSystemShellPart(std::move(h));
    // The icon cache limits and the drives excluded from icons all come from the settings.
    shell_->SetIconCacheValues(cfg_.LimitIconNum, cfg_.MinIconNum);
    shell_->Icons().SetNoIconDrive(cfg_.NoIconDrive);
    shell_->Icons().SetNoExeIconDrive(cfg_.NoExeIconDrive);
    shell_->Icons().SetNoIconCachingDrive(cfg_.NoIconCachingDrive);
    for (int n = 1; n <= 2; ++n)
        PaneBox(n).OnDrawIcon = [this, n](HDC dc, int i, const RECT& r, int x, COLORREF fill) {
            shell_->DrawRowIcon(n, dc, fill, i, r, x);
        };
    // The dialogs, the network part and the lister all share the shell part's one network cache.
    dialogs_->NetNames = &shell_->NetCache();
    // Network part: the panes list servers and shares through the same cache.
    network_ = std::make_unique<TNetworkPart>(shell_->NetCache(), cfg_.Win98CheckContext);
    network_->Attach(lister_);
    // The directory dialogs and the #DLG dialogs list, complete and refresh the same cache.
    dialogs_->NetCache = &shell_->NetCache();
    dialogs_->NetCompletion = &network_->Completion();
    lister_.Options().busy = &waitCursor_;  // the hourglass over long readings
    // dirs_ must already be filled. Each pane asks for a network password through the dialogs.
    for (auto& d : dirs_)
        d->Options().askNetworkPassword = [this](const std::string& path) { return dialogs_->AskNetworkPassword(path); };
}

bool TVELKForm::PaneMouse(int n, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!shell_) return false;
    if (message == WM_LBUTTONDOWN) {
        // The coordinates pass through short, so points left of or above the client area stay
        // negative.
        const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        // EntryAtPoint finds the entry under the point from the list's item rectangles.
        const int entry = EntryAtPoint(PaneState(n), [this, n](int i) { return PaneBox(n).ItemRect(i); }, p);
        shell_->PaneLeftDown(n, entry);
        // The press always goes on to the list box as well; only the entry under it is recorded.
        return false;
    }
    // No drag while a binding runs.
    return !RunActive() && shell_->PaneMouseMove(n, wParam);
}
