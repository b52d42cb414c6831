#pragma once
// A host for the interpreter without a main window: it records every
// message box and status message as one line ("[caption] text", CR LF shown
// as \n), answers message boxes from a script, and raises the stop request
// when told to. Its two panes are real pane states without windows. Its
// histories are shared when a block is attached to them.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fileops/copybuffer.h"
#include "fileops/fileopsession.h"
#include "interpreter/sharedhistories.h"
#include "interpreter/vtlhost.h"
#include "panes/panestate.h"

// File operations recorded as one line each instead of run:
// "[CopyFiles] list|...> dest start=1 buttons=0 ..." (see Describe).
class TRecordedFileOps : public TFileOps, public TVtlFileOps {
public:
    explicit TRecordedFileOps(std::function<void(const std::string&)> record) : record_(std::move(record)) {}
    static std::string Describe(const std::vector<std::string>& list, const std::string& destDir, int buttonStyle,
                                bool startAtOnce, const TFileOpOpt& opt);

    TFileOpShared shared;
    TFileOpSettings settings;
    bool protectDustBox = true;
    // The options of the last operation handed over.
    TFileOpOpt lastOpt;

    void CopyFiles(const std::vector<std::string>& list, const std::string& destDir, int buttonStyle, bool startAtOnce,
                   const TFileOpOpt& opt) override;
    void MoveFiles(const std::vector<std::string>& list, const std::string& destDir, int buttonStyle,
                   const TFileOpOpt& opt) override;
    void DeleteFiles(const std::vector<std::string>& list, int buttonStyle, const TFileOpOpt& opt) override;
    void ChangeAttrDate(const std::vector<std::string>& list, int buttonStyle, bool startAtOnce,
                        const TFileOpOpt& opt) override;
    void SetCopyBufSize(int n) override { shared.buffer.SetSize(n); }
    int GetCopyBufSize() const override { return shared.buffer.Size(); }

    TFileOps& Operations() override { return *this; }
    TFileOpShared& Shared() override { return shared; }
    TFileOpSettings& Settings() override { return settings; }
    bool ProtectDustBox() override { return protectDustBox; }
    void SetProtectDustBox(bool on) override { protectDustBox = on; }

private:
    std::function<void(const std::string&)> record_;
};

class TRecordingHost : public TVtlHost,
                       public TVtlDialogs,
                       public TVtlWindow,
                       public TVtlPanes {
public:
    // The line of a message box or status message.
    static std::string Line(const std::string& caption, const std::string& text);

    std::vector<std::string> lines;
    std::vector<TVtlMessageBox> boxes;
    // Answers of the next message boxes; 1 (the first button) when empty.
    std::deque<int> answers;
    // The stop request is set once ReadStopRequest has been asked this many
    // times (never when negative).
    long stopAfterPolls = -1;
    long polls = 0;
    long pumps = 0;
    // Called each time the window would process its messages.
    std::function<void()> onPump;
    // What the ends of runs did: "plugins", "archiver N", "after".
    std::vector<std::string> runEnds;
    // Called for each archiver library a run's end unloads (vtlrun unloads it).
    std::function<void(int)> onUnloadArchiver;
    // Called with each line as it is recorded.
    std::function<void(const std::string&)> echo;
    // The active pane's DirNoExt setting.
    bool dirNoExt = false;
    TPaneState pane1, pane2;
    int activeWindow = 1;
    TSharedHistories histories;
    // #DLG dialogs: each one shown is kept; the next answer closes it
    // ("RESULT" or "RESULT;PART=VALUE;..." with parts counted from 0 in
    // creation order, list box selections joined by '+'); without one the
    // dialog is cancelled.
    std::vector<TUserDialog> userDialogs;
    std::deque<std::string> dialogAnswers;
    // The marking-pattern dialog: "pattern" or "pattern\t1" (directories
    // too); an empty answer, or none, cancels. The sort-set and view-item
    // editors: the edited setting's text; empty or none cancels.
    std::deque<std::string> patternAnswers;
    std::deque<std::string> settingAnswers;
    TRecordedFileOps fileOps{[this](const std::string& line) { Record(line); }};

    void ProcessMessages() override
    {
        ++pumps;
        if (onPump) onPump();
    }
    bool ReadStopRequest() override;
    bool PeekStopRequest() override { return stopAfterPolls >= 0 && polls >= stopAfterPolls; }
    TVtlPanes& Panes() override { return *this; }
    TVtlWindow& Window() override { return *this; }
    TVtlDialogs& Dialogs() override { return *this; }
    TVtlHistories& Histories() override { return histories; }
    void UnloadImagePlugins() override { runEnds.push_back("plugins"); }
    void UnloadArchiverLibrary(int library) override
    {
        runEnds.push_back("archiver " + std::to_string(library));
        if (onUnloadArchiver) onUnloadArchiver(library);
    }
    void AfterRun() override { runEnds.push_back("after"); }
    // The panes' text views, when a test provides them.
    TVtlTextViews* textViews = nullptr;
    TVtlTextViews* TextViews() override { return textViews; }
    TVtlFileOps& FileOps() override { return fileOps; }

    TVtlAnswer ShowMessageBox(const TVtlMessageBox& box) override;
    void ShowSimpleMessage(const std::string& text) override { Record(Line("Velkano", text)); }
    int ShowUserDialog(TUserDialog& dialog) override;
    bool AskMarkPattern(const std::string& prompt, const std::string& history, std::string& pattern,
                        bool& dirsToo) override;
    bool EditSortSet(TSortSet& set) override;
    bool EditViewItems(TViewItems& items) override;
    void ShowTimedStatusMessage(const std::string& text, TVtlAlignment alignment, int ms) override;
    bool ActivePaneDirNoExt() override { return dirNoExt; }
    int ActiveWindow() override { return activeWindow; }
    TPaneOps& Pane(int window) override { return window == 2 ? pane2 : pane1; }
    // The pane controls of windows 1 and 2, when a test wires them.
    TPaneControl* controls[2] = {nullptr, nullptr};
    TPaneControl* Control(int window) override { return window == 1 || window == 2 ? controls[window - 1] : nullptr; }

    // --- the ready-made dialogs: settings kept, dialogs recorded as lines
    // ("[menu title] items", "[input caption] prompt", "[dir] label",
    // "[select] dir", "[viewer caption] text", "[splash caption] text") and
    // answered from these queues (empty: cancelled, or 0 for menus).
    TVtlFont fonts[3] = {{"ＭＳ Ｐゴシック", 11}, {"ＭＳ ゴシック", 11}, {"ＭＳ Ｐゴシック", 11}};
    TVtlPlacement placements[2];
    bool oneKeyMenu = false;
    std::vector<TVtlMenu> menus;
    std::deque<int> menuAnswers;
    std::vector<TVtlTextInput> inputs;
    std::deque<std::optional<std::string>> inputAnswers, dirAnswers, selectAnswers;
    std::vector<TVtlSplash> splashes;
    struct TFakeSplash {
        bool open = false;
        int state = -2;
        std::string text;
        int left = 0, top = 0;
        std::vector<std::string> buttons;
    } splash;

    TVtlFont DialogFont(TVtlFontOf which) override { return fonts[which]; }
    void SetDialogFont(TVtlFontOf which, const TVtlFont& font) override { fonts[which] = font; }
    TVtlPlacement DialogPlacement(bool textViewer) override { return placements[textViewer ? 1 : 0]; }
    void SetDialogPlacement(bool textViewer, const TVtlPlacement& rule) override { placements[textViewer ? 1 : 0] = rule; }
    bool OneKeyMenu() override { return oneKeyMenu; }
    void SetOneKeyMenu(bool on) override { oneKeyMenu = on; }
    int ShowMenu(const TVtlMenu& menu) override;
    void ShowTextViewer(const std::string& caption, const std::string& text, int clientWidth, int clientHeight) override;
    bool InputText(const TVtlTextInput& input, std::string& text) override;
    bool InputDirectory(const std::string& label, bool directoriesOnly, std::string& text) override;
    bool SelectDirectory(std::string& dir) override;
    void ShowDirectoryError(const std::string& text) override { Record(Line("dir error", text)); }
    int ShowSplash(const TVtlSplash& s) override;
    int CloseSplash() override;
    int SplashState() override { return splash.open ? splash.state : -2; }
    void ClearSplashState() override
    {
        if (splash.open) splash.state = -1;
    }
    bool SplashMessage(std::string& text, int& left, int& top) override;
    void SetSplashMessage(const std::string& text, int left, int top) override;
    int SplashButtonText(int button, std::string& text) override;
    int SetSplashButtonText(int button, const std::string& text) override;
    std::deque<std::optional<std::string>> folderAnswers;
    std::deque<std::optional<TVtlFont>> fontAnswers;
    bool InputFolder(const std::string& title, const std::string& initial, std::string& folder) override;
    bool InputFont(TVtlFont& font) override;
    void ShowAbout() override { Record(Line("about", "")); }
    // Answers of the password steps (false when empty); the cache the
    // directory checks see.
    std::deque<bool> passwordAnswers;
    const TNetResourceNames* netResources = nullptr;
    bool AskNetworkPassword(const std::string& path) override;
    // Answer of the pop-up menus (-1 when empty).
    std::deque<int> popupAnswers;
    int ShowPopupMenu(const std::string& lines, int x, int y, bool autoHotKeys) override;
    const TNetResourceNames* NetResources() override { return netResources; }
    // Programs, SSTP and the end of the logon, when a test provides them.
    TVtlServices* services = nullptr;
    TVtlServices* Services() override { return services; }
    // The interactive file builtins' panes and forms, when a test gives them.
    TVtlFileForms* fileForms = nullptr;
    TVtlFileForms* FileForms() override { return fileForms; }
    // The window's layout and the panes' display settings, when a test
    // provides them.
    TVtlLayout* layout = nullptr;
    TVtlLayout* Layout() override { return layout; }

private:
    void Record(const std::string& line);
    std::string NextAnswer(std::deque<std::string>& answers);
};
