#pragma once
// The directory chooser's list: a system list box of our own class name,
// owner-drawn, each row a small picture indented by its depth, optionally
// joined by tree lines. The rows' texts stay in the list box, so that
// automation tools can read them.

#include <windows.h>

#include <array>
#include <string>
#include <vector>

#include "platform/ui/listbox.h"

// The pictures, in the order of their resource names.
enum class TDirPicture {
    DriveList,
    Floppy,
    Hard,
    Network,
    CdRom,
    OpenFolder,
    ClosedFolder,
    HiddenOpenFolder,
    HiddenClosedFolder,
    SystemOpenFolder,
    SystemClosedFolder,
    LockedFolder
};
constexpr int kDirPictureCount = 12;
// The program's bitmap resource of a picture ("DRIVELIST", ...).
const char* DirPictureName(TDirPicture picture);
// A drive's picture by its type (GetDriveType); a RAM disk and unknown
// kinds look like a fixed disk.
TDirPicture DrivePicture(UINT driveType);
// A folder's picture by its attributes; system wins over hidden.
TDirPicture FolderPicture(DWORD attributes, bool open);

// One row of the list: what it shows, the path it stands for ("" for the
// drive list), its picture and its depth in the tree (0 for the drive list).
struct TDirRow {
    std::string text, path;
    TDirPicture picture = TDirPicture::ClosedFolder;
    int depth = 0;
};

class TUNCDirListBox : public TListBox {
public:
    TUNCDirListBox();
    ~TUNCDirListBox() override;
    void Create(TWindow* parent);

    // Hidden and system directories are listed.
    bool ShowHidden = false;
    // Tree lines join the rows to their parents.
    bool ShowLine = true;
    // The drive list offers the network root.
    bool ShowNetwork = true;

    void SetRows(const std::vector<TDirRow>& rows, int current);
    const std::vector<TDirRow>& Rows() const { return rows_; }
    // The font's text height, at least a picture's height + 1.
    int RowHeightFor(HFONT font) const;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool Reflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void DrawRow(const DRAWITEMSTRUCT& item);
    void DrawLines(HDC dc, int row, const RECT& r) const;
    int Indent() const { return pictureWidth_; }
    std::vector<TDirRow> rows_;
    std::array<HBITMAP, kDirPictureCount> pictures_{};
    int pictureWidth_ = 16, pictureHeight_ = 16;
};

constexpr const char* kUNCDirListBoxClass = "TUNCDirListBox";
