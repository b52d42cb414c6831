#pragma once
// What the system variables read of the main window: its panes as they
// are shown, the layout, the command line and drive sizes.

#include <string>
#include <vector>

#include "interpreter/vtlhost.h"

class TVELKForm;

class TVelkStatePart : public TVtlState {
public:
    explicit TVelkStatePart(TVELKForm& form);

    TPaneState& PaneState(int window) override;
    bool AttrColorEnabled(int window) override;
    std::string HeaderText(int window) override;
    bool PanelSize(int window, int& width, int& height) override;

    bool BothPanesShown() override;
    bool DividedHorizontally() override;
    int WindowState() override;
    int ClientWidth() override;
    int ClientHeight() override;
    int StatusBarsHeight() override;
    int SplitterThickness() override;

    const std::vector<std::string>& ProgramParams() override { return params_; }
    bool DriveSpace(const std::string& root, std::uint64_t& total, std::uint64_t& free) override;

private:
    TVELKForm& form_;
    std::vector<std::string> params_;
};
