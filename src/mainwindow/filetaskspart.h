#pragma once
// The main window's part for the interactive file builtins and dropped
// files: what each pane is, the rename and attribute dialogs over its
// entries, the shell's own recycle and rename, and the drop handling. The
// window gives it its panes and states through hooks, so that it needs no
// window of its own.

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>
#include <vector>

#include "interpreter/vtlhost.h"
#include "mainwindow/droptarget.h"

class TConfigMng;
class TPaneState;

// The file-operation keys of the settings (the same-for-all defaults, the
// button style, the recycle-bin protection) handed to the engine's part.
void ApplyFileOpSettings(const TConfigMng& config, TVtlFileOps& ops);

// The facts of a pane as its header shows them.
TVtlPaneFacts PaneFactsOf(const TPaneState& pane, bool shown);
TDropPane DropPaneOf(const TPaneState& pane);

struct TFileTasksHooks {
    HWND owner = nullptr;
    std::function<TPaneState&(int)> pane;  // window 1 or 2
    std::function<bool(int)> paneShown;
    // A program runs or the window is not ready for a drop yet.
    std::function<bool()> busy;
    std::function<void()> repaintHeaders;
    TVtlFileOps* fileOps = nullptr;
};

class TFileTasksPart : public TVtlFileForms {
public:
    explicit TFileTasksPart(TFileTasksHooks hooks) : hooks_(std::move(hooks)) {}

    TVtlPaneFacts PaneFacts(int window) override;
    void RenameNames(const std::vector<std::string>& names, const std::string& dir, bool shortNamesOnly, int limit,
                     int buttonStyle, bool regularExpression) override;
    bool AskAttrDate(const std::vector<TFileInfo>& entries, const std::string& fileSystem, int buttonStyle,
                     TAttrDateOpt& choice) override;
    int ShellOperation(unsigned func, const std::vector<std::string>& paths, const std::string& to) override;
    void VolumeLabelChanged() override;

    // WM_DROPFILES on pane 1 or 2: copied (moved with Shift held) into the
    // pane's directory, or ignored; the drop is released in every case.
    void Dropped(int window, HDROP drop, bool shift);

private:
    TFileTasksHooks hooks_;
    bool dropping_ = false;
};
