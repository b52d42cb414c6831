#pragma once
// The file operations as VELK's host hands them to the builtins: the one
// progress dialog, created with the main window, and the state every
// operation shares (the copy buffer, the one-shot flags, the prompts'
// defaults and the recycle-bin protection, which the main window loads
// from its configuration).

#include "fileops/fileopform.h"
#include "interpreter/vtlhost.h"

class TFileOpsPart : public TVtlFileOps {
public:
    explicit TFileOpsPart(HWND mainWindow) : form_(shared_, settings_, mainWindow) {}

    TFileOps& Operations() override { return form_; }
    TFileOpShared& Shared() override { return shared_; }
    TFileOpSettings& Settings() override { return settings_; }
    bool ProtectDustBox() override { return protectDustBox_; }
    void SetProtectDustBox(bool on) override { protectDustBox_ = on; }

    TFileOpForm& Form() { return form_; }

private:
    TFileOpShared shared_;
    TFileOpSettings settings_;
    bool protectDustBox_ = true;
    TFileOpForm form_;
};
