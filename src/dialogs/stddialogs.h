#pragma once
// The ready-made dialogs as the interpreter asks for them: the settings the
// main window keeps for them and the forms shown modally over it.

#include <windows.h>

#include <functional>

#include "dialogs/aboutform.h"
#include "dialogs/dirnetwork.h"
#include "dialogs/filenamecomp.h"
#include "dialogs/netpwform.h"
#include "dialogs/splashform.h"
#include "interpreter/vtlhost.h"

class TNetResourceCache;

class TStdDialogs : public TVtlDialogs {
public:
    explicit TStdDialogs(HWND owner = nullptr) : owner_(owner), splash_(owner) {}
    void SetOwner(HWND owner)
    {
        owner_ = owner;
        splash_.SetOwner(owner);
    }

    // The configuration's caption style (1: "&Yes"/"&No").
    int ButtonStyle = 0;
    // The centre point of a position rule; the main window knows its panes.
    // Without it: mode 0 the screen's centre, the others the owner's.
    std::function<POINT(const TVtlPlacement&)> PlacementCentre;
    // Where the directory chooser starts.
    std::function<std::string()> ActivePaneDirectory;
    // The directory histories the directory dialogs offer.
    std::function<std::string()> DirectoryHistory;

    TVtlAnswer ShowMessageBox(const TVtlMessageBox& box) override;
    void ShowSimpleMessage(const std::string& text) override;
    TVtlFont DialogFont(TVtlFontOf which) override;
    void SetDialogFont(TVtlFontOf which, const TVtlFont& font) override;
    TVtlPlacement DialogPlacement(bool textViewer) override { return textViewer ? viewerPos_ : msgPos_; }
    void SetDialogPlacement(bool textViewer, const TVtlPlacement& rule) override
    {
        (textViewer ? viewerPos_ : msgPos_) = rule;
    }
    bool OneKeyMenu() override { return oneKey_; }
    void SetOneKeyMenu(bool on) override { oneKey_ = on; }
    int ShowMenu(const TVtlMenu& menu) override;
    void ShowTextViewer(const std::string& caption, const std::string& text, int clientWidth, int clientHeight) override;
    bool InputText(const TVtlTextInput& input, std::string& text) override;
    bool InputDirectory(const std::string& label, bool directoriesOnly, std::string& text) override;
    bool SelectDirectory(std::string& dir) override;
    void ShowDirectoryError(const std::string& text) override;
    int ShowSplash(const TVtlSplash& splash) override;
    int CloseSplash() override { return splash_.Close(); }
    int SplashState() override { return splash_.State(); }
    void ClearSplashState() override { splash_.ClearState(); }
    bool SplashMessage(std::string& text, int& left, int& top) override { return splash_.Message(text, left, top); }
    void SetSplashMessage(const std::string& text, int left, int top) override { splash_.SetMessage(text, left, top); }
    int SplashButtonText(int button, std::string& text) override { return splash_.ButtonText(button, text); }
    int SetSplashButtonText(int button, const std::string& text) override
    {
        return splash_.SetButtonText(button, text);
    }

    bool InputFolder(const std::string& title, const std::string& initial, std::string& folder) override;
    bool InputFont(TVtlFont& font) override;
    void ShowAbout() override;

    // The about window's texts: the program's version and the archiver
    // libraries' versions (all -1 without it).
    std::string ProgramVersion;
    std::function<TAboutVersions()> ArchiverVersions;

    bool AskNetworkPassword(const std::string& path) override;
    const TNetResourceNames* NetResources() override { return NetNames; }
    int ShowPopupMenu(const std::string& lines, int x, int y, bool autoHotKeys) override;

    // The #DLG dialogs, the marking pattern and the pane settings editors.
    int ShowUserDialog(TUserDialog& dialog) override;
    bool AskMarkPattern(const std::string& prompt, const std::string& history, std::string& pattern,
                        bool& dirsToo) override;
    bool EditSortSet(TSortSet& set) override;
    bool EditViewItems(TViewItems& items) override;
    // The network as the password steps reach it, and its resource cache
    // (given by the network layer when there is one).
    TNetAccess* NetAccess = &SystemNetAccess();
    const TNetResourceNames* NetNames = nullptr;
    // The program's network cache as the directory dialogs list and refresh
    // it, and completion's view of it (also for the #DLG dialogs); the
    // connect and disconnect dialogs (tests give a fake).
    TNetResourceCache* NetCache = nullptr;
    const TNetCompletionSource* NetCompletion = nullptr;
    TDirNetwork* DirNetwork = &SystemDirNetwork();

    TSplash& Splash() { return splash_; }
    // The directory dialogs' network: its refresh rebuilds NetCache.
    TRefreshingDirNetwork RefreshingNetwork();
    POINT Centre(const TVtlPlacement& rule) const;

private:
    HWND owner_;
    TSplash splash_;
    TVtlFont msgFont_{"ＭＳ Ｐゴシック", 11};
    TVtlFont viewerFont_{"ＭＳ ゴシック", 11};
    TVtlFont splashFont_{"ＭＳ Ｐゴシック", 11};
    TVtlPlacement msgPos_, viewerPos_;
    bool oneKey_ = false;
};
