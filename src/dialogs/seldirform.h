#pragma once
// The directory chooser: the drive list or the way down to the current
// directory and its subdirectories, a combo box with the history, and the
// network buttons.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/dirnetwork.h"
#include "dialogs/inpdirform.h"
#include "dialogs/netpwform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "dialogs/uncdirlistbox.h"

class TNetResourceCache;

struct TSelDirSpec {
    std::string directory;
    int buttonStyle = 0;
    std::string history;
    bool showHidden = false;
    bool showLine = true;
    bool showNetwork = true;
    // The servers and shares the network layer knows, and the password
    // steps before a network row is entered (none without them).
    const TNetResourceCache* net = nullptr;
    TNetAccess* access = nullptr;
    // Completion's view of the same cache.
    const TNetCompletionSource* netCompletion = nullptr;
    std::string fontName = "ＭＳ Ｐゴシック";
    int fontSize = 11;
};

constexpr const char* kDriveListItem = "<< DriveList >>";
constexpr const char* kNetworkRoot = "\\\\";
// The rows for a current path: the drive list entry, then the drive, the
// directories on the way down and the subdirectories; with an empty path
// every drive, and the network root with showNetwork (with the known
// servers when it is current); for a network path the server, its shares
// and the way down in the current share. A level that no longer exists
// ends the walk there.
std::vector<TDirRow> DirectoryRows(const std::string& current, bool showHidden, DWORD drives, int& currentRow,
                                   bool showNetwork = false, const TNetResourceCache* net = nullptr);

class TSelDirForm : public TForm {
public:
    TSelDirForm(const TSelDirSpec& desc, HWND owner, TDirNetwork& network = SystemDirNetwork());
    ~TSelDirForm() override;
    bool Execute(std::string& dir);

    TUNCDirListBox& List() { return list_; }
    TComboBox& Combo() { return combo_; }
    const std::vector<TDirRow>& Rows() const { return list_.Rows(); }
    // Makes a row current: the list is rebuilt around it.
    void ChooseRow(int row);

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Fill(const std::string& path);
    void TryOk();
    void NetworkAction(int code);
    TSelDirSpec desc_;
    TDirNetwork& network_;
    TFont font_;
    TUNCDirListBox list_;
    TComboBox combo_;
    TButton ok_, cancel_, connect_, disconnect_, refresh_;
    std::unique_ptr<TComboCompletion> completion_;
    std::string savedCwd_;
    std::string shown_;  // the path the list was last filled for
    bool filling_ = false;
};

constexpr const char* kSelDirFormClass = "TSelDirForm";
