/*
 * Forwards every TVtlLayout call to one main form held by reference; the part itself carries no
 * state.
 */
#pragma once
// The main window's part that the window and display builtins reach: its
// arrangement, state, bounds, fonts, status bars and message area, and
// the panes' display settings and colour rules.

#include "interpreter/vtlhost.h"

// Only a reference to the form is kept, so a forward declaration is enough here.
class TVELKForm;

class TLayoutPart : public TVtlLayout {
public:
    // The form must outlive this part, since only a reference to it is kept.
    explicit TLayoutPart(TVELKForm& form) : form_(form) {}

    bool Divided() override;
    void SetDivided(bool on) override;
    bool SideBySide() override;
    void SetSideBySide(bool on) override;
    void FocusOtherPane() override;
    void MoveSplitter(int pixels) override;

    int WindowState() override;
    void SetWindowState(int state) override;
    void MinimiseApplication() override;
    TVtlBounds Bounds() override;
    void SetBounds(const TVtlBounds& bounds) override;
    TVtlFont WindowFont() override;
    void SetWindowFont(const TVtlFont& font) override;
    TVtlFont InfoFont() override;
    void SetInfoFont(const TVtlFont& font) override;
    bool ShowFreeSize() override;
    void SetShowFreeSize(bool on) override;
    bool ShowFileInfo() override;
    void SetShowFileInfo(bool on) override;
    std::string StartKeyFile() override;
    void PostClose() override;
    bool AskMask(const std::string& history, std::string& mask) override;

    void TinyMessage(bool shown, std::string& text, int& alignment) override;
    int ShowTinyMessage(const std::string& text, int alignment) override;
    int ShowTimedTinyMessage(const std::string& text, int alignment, int ms) override;

    // window is a pane number, which the form uses to choose that pane's state or list box.
    TPaneState& PaneSettings(int window) override;
    TPaneColors& PaneColors(int window) override;
    void RepaintPane(int window) override;
    bool SingleColumn(int window) override;
    void SetSingleColumn(int window, bool on) override;

private:
    // Every override reads or changes this form and nothing else.
    TVELKForm& form_;
};
