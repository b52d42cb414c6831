// The directory chooser's list: its class, item height, pictures,
// indentation, tree lines, colours and clipping, read back as pixels; the
// rows' pictures and depths; the network root, servers and shares in the
// chooser.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/dialogdriver.h"
#include "dialogs/seldirform.h"
#include "dialogs/uncdirlistbox.h"
#include "panes/dirfixture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "support/testsupport.h"
#include "ui/uifixture.h"

namespace {

const int kSentinel = RGB(1, 2, 3);
const int kClear = RGB(255, 0, 255);
int SystemColour(int index) { return static_cast<int>(GetSysColor(index)); }

// The client area printed onto a surface in the sentinel colour, wider by
// spare columns, which the list must leave alone.
TCapture ClientPixels(HWND list, int spare = 0)
{
    // c.right and c.bottom are the client width and height, since a client rectangle always starts
    // at 0,0.
    RECT c;
    GetClientRect(list, &c);
    return TCapture(c.right + spare, c.bottom, [&](HDC dc) {
        RECT all{0, 0, c.right + spare, c.bottom};
        // The whole surface, spare columns included, is filled before the list paints, so any
        // pixel the list does not touch keeps the sentinel colour.
        HBRUSH sentinel = CreateSolidBrush(static_cast<COLORREF>(kSentinel));
        FillRect(dc, &all, sentinel);
        DeleteObject(sentinel);
        // PRF_ERASEBKGND makes the list erase as well as draw. The spare columns lie past the
        // client width, so a list that clips to its client area leaves them untouched.
        SendMessageA(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    });
}

// The whole window, frame and scroll bar included.
TCapture WindowPixels(HWND window)
{
    RECT w;
    // The window rectangle is in screen coordinates, so the capture's size comes from subtracting
    // its edges.
    GetWindowRect(window, &w);
    // PrintWindow with no flags draws the non-client area too, so the frame and scroll bar are in
    // the capture. The clipping test compares that area before and after a change.
    return TCapture(w.right - w.left, w.bottom - w.top, [&](HDC dc) { PrintWindow(window, dc, 0); });
}

// The program's own picture.
TCapture Picture(TDirPicture which)
{
    // The bitmap resource named by DirPictureName is loaded from the test executable itself. bmp
    // is null when the program lacks that resource.
    HBITMAP bmp = static_cast<HBITMAP>(
        LoadImageA(GetModuleHandleA(nullptr), DirPictureName(which), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    BITMAP b{};
    // On failure b stays zeroed and the capture is 0 by 0. The tests assert a positive size so
    // that a missing picture is reported as such.
    if (bmp) GetObjectA(bmp, sizeof b, &b);
    TCapture out(b.bmWidth, b.bmHeight, [&](HDC dc) {
        HDC src = CreateCompatibleDC(dc);
        // The DC's old object is put back before DeleteDC, so the bitmap is no longer selected
        // anywhere when it is deleted below.
        HGDIOBJ old = SelectObject(src, bmp);
        BitBlt(dc, 0, 0, b.bmWidth, b.bmHeight, src, 0, 0, SRCCOPY);
        SelectObject(src, old);
        DeleteDC(src);
    });
    if (bmp) DeleteObject(bmp);
    return out;
}

RECT ItemRect(const TUNCDirListBox& list, int row)
{
    RECT r{};
    // LB_GETITEMRECT gives the row in the list's client coordinates, the same coordinates
    // ClientPixels captures, so the rectangle indexes a shot directly.
    SendMessageA(list.Handle(), LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    return r;
}

// Where the picture stands in the row: its left edge, or -1. Its
// see-through pixels must show the window's colour.
int FindPicture(const TCapture& shot, const RECT& row, const TCapture& picture)
{
    // The search tries every top-left position where the whole picture fits inside the row,
    // scanning down then across, and compares pixel by pixel. For instance, a 16-pixel-wide
    // picture in a row spanning x 0 to 300 is tried at x 0 through 284. The first full match wins.
    const int window = SystemColour(COLOR_WINDOW);
    for (int y = row.top; y + picture.Height() <= row.bottom; ++y)
        for (int x = row.left; x + picture.Width() <= row.right; ++x) {
            bool same = true;
            for (int py = 0; py < picture.Height() && same; ++py)
                for (int px = 0; px < picture.Width() && same; ++px) {
                    int want = picture.Pixel(px, py);
                    // A see-through pixel in the picture must show the window colour. A picture
                    // drawn over the highlight or over the sentinel therefore does not match.
                    same = shot.Pixel(x + px, y + py) == (want == kClear ? window : want);
                }
            if (same) return x;
        }
    return -1;
}

// Pixels in a box that are not the window's colour.
int Ink(const TCapture& shot, int x0, int y0, int x1, int y1)
{
    RECT r{x0, y0, x1, y1};
    // This is the box's area minus its window-coloured pixels. For example, a 6 by 18 box holding
    // 100 window-coloured pixels gives 108 - 100 = 8. Sentinel pixels count as ink too.
    return (x1 - x0) * (y1 - y0) - shot.Count(r, SystemColour(COLOR_WINDOW));
}

// The host is a top-level form with one list at (4,4). The form is 40 wider and 60 taller than the
// list, so the list fits inside it.
class TListHost {
public:
    explicit TListHost(int width = 300, int height = 400)
    {
        form.Create("TUNCDirListBoxHost", "host");
        SetWindowPos(form.Handle(), nullptr, 0, 0, width + 40, height + 60, SWP_NOZORDER | SWP_NOACTIVATE);
        // The form must exist before the list, which takes it as parent.
        list.Create(&form);
        list.SetFont(font.Handle(), false);
        list.SetBounds(4, 4, width, height);
    }
    TForm form;
    // font is declared after form and before list, so it is destroyed after the list and the list
    // never outlives its font.
    TFont font{"ＭＳ Ｐゴシック", 11};
    TUNCDirListBox list;
};

// Builds a row with the given text, picture and depth, and an empty string as its second field.
TDirRow Row(const std::string& text, TDirPicture picture, int depth) { return {text, "", picture, depth}; }

// Twelve pictures. The picture test checks each row against the next one, wrapping around, so the
// order matters only in that neighbours must differ.
const TDirPicture kEveryPicture[] = {
    TDirPicture::DriveList,          TDirPicture::Floppy,           TDirPicture::Hard,
    TDirPicture::Network,            TDirPicture::CdRom,            TDirPicture::OpenFolder,
    TDirPicture::ClosedFolder,       TDirPicture::HiddenOpenFolder, TDirPicture::HiddenClosedFolder,
    TDirPicture::SystemOpenFolder,   TDirPicture::SystemClosedFolder, TDirPicture::LockedFolder};

}  // namespace

TEST(UNCDirListBox, AListBoxOfItsOwnClassWhoseTextsAutomationReads)
{
    TListHost host;
    char cls[64] = {};
    GetClassNameA(host.list.Handle(), cls, sizeof cls);
    EXPECT_STREQ(cls, "TUNCDirListBox");
    // Owner-drawn with a fixed height, so every row has one height. LBS_HASSTRINGS keeps the texts
    // in the list itself, where Item and LB_GETTEXT can read them back.
    LONG style = GetWindowLongA(host.list.Handle(), GWL_STYLE);
    EXPECT_TRUE(style & LBS_OWNERDRAWFIXED);
    EXPECT_TRUE(style & LBS_HASSTRINGS);
    // The second argument is the row to select, as the ItemIndex check below confirms.
    host.list.SetRows({Row("<< DriveList >>", TDirPicture::DriveList, 0), Row("C:\\ [ラベル]", TDirPicture::Hard, 1),
                       Row("表示", TDirPicture::OpenFolder, 2)},
                      2);
    ASSERT_EQ(SendMessageA(host.list.Handle(), LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(host.list.Item(0), "<< DriveList >>");
    EXPECT_EQ(host.list.Item(1), "C:\\ [ラベル]");
    EXPECT_EQ(host.list.Item(2), "表示");
    EXPECT_EQ(host.list.ItemIndex(), 2);
}

TEST(UNCDirListBox, ItemHeightIsTheTextHeightButAtLeastThePictureAndOne)
{
    TListHost host;
    // The rule checked below is item height = max(text height, picture height + 1). With a 16-high
    // picture, a 12-high font gives 17 and a 20-high font gives 20.
    const int pictureHeight = Picture(TDirPicture::ClosedFolder).Height();
    ASSERT_GT(pictureHeight, 0) << "the pictures are not in the program";
    bool pictureWon = false, fontWon = false;
    // Six sizes are tried so that both sides of the max are reached. The check at the end of the
    // test fails if only one side ever wins.
    for (int points : {5, 8, 11, 16, 24, 36}) {
        TFont font("ＭＳ Ｐゴシック", points);
        host.list.SetFont(font.Handle(), false);
        HDC dc = GetDC(host.list.Handle());
        // The text height is measured with the same font selected into the list's own DC, and the
        // old object is restored before release.
        HGDIOBJ old = SelectObject(dc, font.Handle());
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(host.list.Handle(), dc);
        EXPECT_EQ(host.list.ItemHeight(), std::max(static_cast<int>(tm.tmHeight), pictureHeight + 1)) << points << "pt";
        (tm.tmHeight > pictureHeight + 1 ? fontWon : pictureWon) = true;
        // The loop's font is destroyed when each iteration ends, so the list is switched back to
        // the host's font while the handle it held is still valid.
        host.list.SetFont(host.font.Handle(), false);  // before the font goes
    }
    EXPECT_TRUE(pictureWon && fontWon) << "the sizes should reach both sides of the rule";
}

TEST(UNCDirListBox, EachKindOfRowShowsItsOwnPicture)
{
    TListHost host(300, 500);
    // With lines off nothing else is drawn beside the pictures.
    host.list.ShowLine = false;
    std::vector<TDirRow> rows;
    for (TDirPicture p : kEveryPicture) rows.push_back(Row(DirPictureName(p), p, 0));
    // -1 selects nothing, so no highlight sits under the see-through pixels that FindPicture
    // expects in the window colour.
    host.list.SetRows(rows, -1);
    TCapture shot = ClientPixels(host.list.Handle());
    const int n = static_cast<int>(rows.size());
    for (int i = 0; i < n; ++i) {
        TCapture own = Picture(kEveryPicture[i]);
        ASSERT_GT(own.Width(), 0) << DirPictureName(kEveryPicture[i]);
        RECT r = ItemRect(host.list, i);
        EXPECT_GE(FindPicture(shot, r, own), 0) << DirPictureName(kEveryPicture[i]);
        // Finding the own picture and not the neighbour's proves the rows do not all show one
        // picture.
        TCapture other = Picture(kEveryPicture[(i + 1) % n]);
        EXPECT_LT(FindPicture(shot, r, other), 0) << DirPictureName(kEveryPicture[i]) << " looks like the next one";
    }
}

TEST(UNCDirListBox, RowsAreIndentedByTheirDepthAndTreeLinesOnlyWithShowLine)
{
    // A tree: drive list, a drive, the way down, two subdirectories.
    const std::vector<TDirRow> rows = {Row("<< DriveList >>", TDirPicture::DriveList, 0),
                                       Row("C:\\ []", TDirPicture::Hard, 1), Row("上", TDirPicture::OpenFolder, 2),
                                       Row("a", TDirPicture::ClosedFolder, 3), Row("b", TDirPicture::ClosedFolder, 3)};
    for (bool lines : {false, true}) {
        SCOPED_TRACE(lines ? "with lines" : "without lines");
        TListHost host;
        host.list.ShowLine = lines;
        host.list.SetRows(rows, -1);
        TCapture shot = ClientPixels(host.list.Handle());
        std::vector<int> at;
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            at.push_back(FindPicture(shot, ItemRect(host.list, i), Picture(rows[static_cast<std::size_t>(i)].picture)));
            ASSERT_GE(at.back(), 0) << "row " << i;
        }
        // step is the x distance between the depth-0 and depth-1 pictures. Each row must sit depth
        // × step right of row 0; with step 16, the depth-3 row "a" sits 48 right.
        const int step = at[1] - at[0];
        EXPECT_GT(step, 0);
        for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(at[i] - at[0], rows[i].depth * step) << "row " << i;
        // Left of each indented picture: lines or nothing.
        int ink = 0;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            RECT r = ItemRect(host.list, static_cast<int>(i));
            // Ink is summed from the left edge to each indented row's picture. Without lines the
            // sum must be zero, and with lines it must be positive.
            ink += Ink(shot, 0, r.top, at[i], r.bottom);
        }
        EXPECT_EQ(ink > 0, lines);
        if (lines) {
            // "a" has a sibling below: the line at its parent passes through
            // the whole row; "b" is the last, so the line stops halfway.
            const int parentColumn = at[2] + (at[3] - at[2]) / 2;
            RECT a = ItemRect(host.list, 3), b = ItemRect(host.list, 4);
            const int midA = (a.top + a.bottom) / 2, midB = (b.top + b.bottom) / 2;
            EXPECT_GT(Ink(shot, parentColumn - 1, midA + 2, parentColumn + 2, a.bottom), 0);
            EXPECT_EQ(Ink(shot, parentColumn - 1, midB + 2, parentColumn + 2, b.bottom), 0);
        }
    }
}

TEST(UNCDirListBox, SelectionAndFocusInTheSystemsColours)
{
    TListHost host;
    host.list.SetRows({Row("<< DriveList >>", TDirPicture::DriveList, 0), Row("C:\\ []", TDirPicture::Hard, 1),
                       Row("選択", TDirPicture::OpenFolder, 2)},
                      2);
    TCapture shot = ClientPixels(host.list.Handle());
    const int highlight = SystemColour(COLOR_HIGHLIGHT);
    // Only the selected row may contain the highlight colour.
    EXPECT_EQ(shot.Count(ItemRect(host.list, 0), highlight), 0);
    EXPECT_EQ(shot.Count(ItemRect(host.list, 1), highlight), 0);
    EXPECT_GT(shot.Count(ItemRect(host.list, 2), highlight), 0);
    // The selected row's picture keeps its own colours.
    EXPECT_GE(FindPicture(shot, ItemRect(host.list, 2), Picture(TDirPicture::OpenFolder)), 0);
}

TEST(UNCDirListBox, ALongPathIsClippedBeforeTheScrollBar)
{
    std::vector<TDirRow> rows;
    // Forty rows in a list 200 high force the vertical scroll bar, which the assert checks before
    // anything else relies on it.
    for (int i = 0; i < 40; ++i) rows.push_back(Row("d" + std::to_string(i), TDirPicture::ClosedFolder, 2));
    TListHost host(160, 200);
    host.list.SetRows(rows, -1);
    ASSERT_TRUE(GetWindowLongA(host.list.Handle(), GWL_STYLE) & WS_VSCROLL);
    TCapture before = WindowPixels(host.list.Handle());
    std::string longName;
    for (int i = 0; i < 20; ++i) longName += "とても長いディレクトリ名";
    rows[1].text = longName;
    // Only row 1's text changes, and the rows are set again so that the list redraws.
    host.list.SetRows(rows, -1);
    TCapture after = WindowPixels(host.list.Handle());
    ASSERT_EQ(before.Width(), after.Width());
    ASSERT_EQ(before.Height(), after.Height());

    // Everything outside the client area (frame and scroll bar) is as it was.
    RECT client, window;
    GetClientRect(host.list.Handle(), &client);
    GetWindowRect(host.list.Handle(), &window);
    POINT origin{0, 0};
    ClientToScreen(host.list.Handle(), &origin);
    // cx and cy are the client area's offset inside the window capture, taken from screen
    // coordinates.
    const int cx = origin.x - window.left, cy = origin.y - window.top;
    int changedOutside = 0;
    for (int y = 0; y < after.Height(); ++y)
        for (int x = 0; x < after.Width(); ++x) {
            bool inside = x >= cx && x < cx + client.right && y >= cy && y < cy + client.bottom;
            if (!inside) changedOutside += before.Pixel(x, y) != after.Pixel(x, y);
        }
    EXPECT_EQ(changedOutside, 0);
    // The text runs up to the client's edge: clipped there, not cut short,
    // and nothing is drawn beyond it even where the surface goes on.
    TCapture shot = ClientPixels(host.list.Handle(), 200);
    RECT r = ItemRect(host.list, 1);
    // The last 6 columns of row 1 must hold ink, so the long text reaches the client edge.
    EXPECT_GT(Ink(shot, r.right - 6, r.top, r.right, r.bottom), 0);
    RECT beyond{client.right, 0, shot.Width(), shot.Height()};
    // Every extra column must still hold the sentinel colour.
    EXPECT_EQ(shot.Count(beyond, kSentinel), (shot.Width() - client.right) * shot.Height());
}

TEST(SelDirForm, RowsCarryTheirPicturesAndDepths)
{
    TTempDir dir;
    // Creates 上 with three subdirectories: one left plain, one made hidden and one made system.
    for (const char* d : {"上", "上\\平", "上\\隠", "上\\系"}) CreateDirectoryA(dir.File(d).c_str(), nullptr);
    SetFileAttributesA(dir.File("上\\隠").c_str(), FILE_ATTRIBUTE_HIDDEN);
    SetFileAttributesA(dir.File("上\\系").c_str(), FILE_ATTRIBUTE_SYSTEM);
    int current = -1;
    // The arguments are the path, whether hidden directories show, a drive mask, and current,
    // which receives the index of the path's row.
    std::vector<TDirRow> rows = DirectoryRows(dir.File("上"), true, GetLogicalDrives(), current);
    // At least six rows: the drive list, the drive, at least one open folder down to 上 (current is
    // then at least 2), and the three subdirectories.
    ASSERT_GE(rows.size(), 6u);
    EXPECT_EQ(rows[0].picture, TDirPicture::DriveList);
    EXPECT_EQ(rows[0].depth, 0);
    EXPECT_EQ(rows[1].picture, TDirPicture::Hard);  // the fixed drive C:
    EXPECT_EQ(rows[1].depth, 1);
    // Each step of the path from row 2 to the current row is an open folder whose depth equals its
    // row index.
    for (int i = 2; i <= current; ++i) {
        EXPECT_EQ(rows[static_cast<std::size_t>(i)].picture, TDirPicture::OpenFolder) << rows[static_cast<std::size_t>(i)].text;
        EXPECT_EQ(rows[static_cast<std::size_t>(i)].depth, i);
    }
    struct {
        const char* name;
        TDirPicture picture;
    } const subs[] = {{"平", TDirPicture::ClosedFolder},
                      {"隠", TDirPicture::HiddenClosedFolder},
                      {"系", TDirPicture::SystemClosedFolder}};
    for (const auto& s : subs) {
        auto it = std::find_if(rows.begin(), rows.end(), [&](const TDirRow& r) { return r.text == s.name; });
        ASSERT_NE(it, rows.end()) << s.name;
        EXPECT_EQ(it->picture, s.picture) << s.name;
        // The subdirectories sit one level below the current directory and carry their full paths.
        EXPECT_EQ(it->depth, current + 1) << s.name;
        EXPECT_EQ(it->path, dir.File(std::string("上\\") + s.name));
    }
    // Without ShowHidden only the plain one; a hidden directory on the way
    // down is open with its own picture.
    EXPECT_EQ(DirectoryRows(dir.File("上"), false, GetLogicalDrives(), current).size(), static_cast<std::size_t>(current) + 2);
    rows = DirectoryRows(dir.File("上\\隠"), true, GetLogicalDrives(), current);
    EXPECT_EQ(rows[static_cast<std::size_t>(current)].picture, TDirPicture::HiddenOpenFolder);

    struct {
        UINT type;
        TDirPicture picture;
    } const drives[] = {{DRIVE_REMOVABLE, TDirPicture::Floppy}, {DRIVE_FIXED, TDirPicture::Hard},
                        {DRIVE_REMOTE, TDirPicture::Network},   {DRIVE_CDROM, TDirPicture::CdRom},
                        {DRIVE_RAMDISK, TDirPicture::Hard}};
    // DrivePicture maps the GetDriveType codes; a RAM disk shares the hard drive's picture.
    for (const auto& d : drives) EXPECT_EQ(DrivePicture(d.type), d.picture) << d.type;
}

TEST(SelDirForm, TheNetworkRootIsOfferedChosenAndReturned)
{
    int current = -1;
    // The mask 1u << 2 sets only bit 2, which in GetLogicalDrives' layout is drive C:. The last
    // true adds the network root, giving three rows: drive list, C: and the root.
    std::vector<TDirRow> rows = DirectoryRows("", false, 1u << 2, current, true);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].text, "\\\\");
    EXPECT_EQ(rows[2].picture, TDirPicture::Network);
    rows = DirectoryRows("\\\\", false, 1u << 2, current, true);
    // On the root path, current is the root row's index.
    EXPECT_EQ(current, 2);

    TSelDirSpec desc;
    desc.directory = "C:\\windows";
    TSelDirForm form(desc, nullptr);
    char cls[64] = {};
    GetClassNameA(form.List().Handle(), cls, sizeof cls);
    EXPECT_STREQ(cls, "TUNCDirListBox");
    // The list starts on the directory.
    ASSERT_GE(form.List().ItemIndex(), 0);
    EXPECT_EQ(form.Rows()[static_cast<std::size_t>(form.List().ItemIndex())].path, "C:\\windows");
    TDialogDriver driver(form);
    // The steps pick row 0, the drive list, then look up the root row by path and choose it. Then
    // the control with id 601 is clicked; the caption test expects that control to be the OK/Yes
    // button. Execute must then return true with the root as its result.
    driver.Then([&] { form.ChooseRow(0); })
        .Then([&] {
            const auto& r = form.Rows();
            auto it = std::find_if(r.begin(), r.end(), [](const TDirRow& row) { return row.path == "\\\\"; });
            ASSERT_NE(it, r.end());
            form.ChooseRow(static_cast<int>(it - r.begin()));
        })
        .Then([&] { PostMessageA(GetDlgItem(form.Handle(), 601), BM_CLICK, 0, 0); });
    driver.Start();
    std::string chosen;
    EXPECT_TRUE(form.Execute(chosen));
    EXPECT_EQ(chosen, "\\\\");
}

namespace {

// The password steps: what a path needs, and the paths asked for.
class TNeedAccess : public TNetAccess {
public:
    // need is what Need answers for every path, and asked records each path it was given, in
    // order.
    TNetNeed need = TNetNeed::None;
    std::vector<std::string> asked;
    TNetNeed Need(const std::string& path) override
    {
        asked.push_back(path);
        return need;
    }
    // The other steps always succeed: no share needs a password, Connect returns 0 and the error
    // text is empty.
    bool ShareNeedsPassword(const std::string&) override { return false; }
    int Connect(const std::string&, const std::string&, const std::string&) override { return 0; }
    std::string ErrorText(int) override { return {}; }
};

// The texts of the rows from index from to the end; an empty list if from is past the end.
std::vector<std::string> Texts(const std::vector<TDirRow>& rows, std::size_t from)
{
    std::vector<std::string> out;
    for (std::size_t i = from; i < rows.size(); ++i) out.push_back(rows[i].text);
    return out;
}

}  // namespace

TEST(SelDirForm, ServersAndSharesFromTheNetworkCache)
{
    TFakeNetwork network = TFakeNetwork::Standard();
    TNetResourceCache cache(network);
    // The cache is rebuilt from the fake network before DirectoryRows reads it.
    cache.Rebuild();
    int current = -1;
    // The network root lists the servers; one wants a password.
    std::vector<TDirRow> rows = DirectoryRows("\\\\", false, 1u << 2, current, true, &cache);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(current, 2);
    // A server row shows its name with a bracketed text, while its path is the bare server name.
    EXPECT_EQ(rows[3].text, "\\\\ALPHA [経理]");
    EXPECT_EQ(rows[3].path, "\\\\ALPHA");
    EXPECT_EQ(rows[3].picture, TDirPicture::Network);
    EXPECT_EQ(rows[4].text, "\\\\BETA []");
    // BETA, the server that wants a password, gets the locked picture but the same depth as ALPHA.
    EXPECT_EQ(rows[4].picture, TDirPicture::LockedFolder);
    EXPECT_EQ(rows[4].depth, 2);

    // A server: itself, then its shares that can be connected.
    rows = DirectoryRows("\\\\ALPHA\\", false, 1u << 2, current, true, &cache);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(current, 1);
    EXPECT_EQ(rows[1].depth, 1);
    std::vector<std::string> shares = Texts(rows, 2);
    // Sorted before comparing, since the order of the shares is not checked.
    std::sort(shares.begin(), shares.end());
    EXPECT_EQ(shares, (std::vector<std::string>{"share", "公開"}));
    EXPECT_EQ(rows[2].picture, TDirPicture::ClosedFolder);
    EXPECT_EQ(rows[2].depth, 2);

    // Inside a share: it is open and current (the levels below are not
    // there: the walk ends at the share), the other stays closed; a share
    // the cache does not know still shows.
    struct {
        const char* path;
        const char* share;
        std::size_t count;
    } const inside[] = {{"\\\\ALPHA\\公開\\下", "公開", 4}, {"\\\\ALPHA\\extra$", "extra$", 5}};
    for (const auto& c : inside) {
        SCOPED_TRACE(c.path);
        rows = DirectoryRows(c.path, false, 1u << 2, current, true, &cache);
        ASSERT_EQ(rows.size(), c.count);
        EXPECT_EQ(rows[static_cast<std::size_t>(current)].text, c.share);
        EXPECT_EQ(rows[static_cast<std::size_t>(current)].picture, TDirPicture::OpenFolder);
        for (const TDirRow& r : rows)
            if (r.depth == 2 && r.text != c.share) EXPECT_EQ(r.picture, TDirPicture::ClosedFolder) << r.text;
    }
    // Without a cache the server and the share of the path alone.
    rows = DirectoryRows("\\\\SRV\\s", false, 1u << 2, current, true);
    // Without a cache, the server row has empty brackets and only the path's own share follows it.
    EXPECT_EQ(Texts(rows, 1), (std::vector<std::string>{"\\\\SRV []", "s"}));
}

TEST(SelDirForm, EnteringAServerAsksForItsPasswordAndStaysWhenRefused)
{
    TFakeNetwork network = TFakeNetwork::Standard();
    TNetResourceCache cache(network);
    cache.Rebuild();
    TNeedAccess access;
    TSelDirSpec desc;
    desc.directory = "\\\\";
    desc.net = &cache;
    desc.access = &access;
    // The form starts on the network root and asks access whether each entered server needs a
    // password.
    TSelDirForm form(desc, nullptr);
    auto rowOf = [&](const std::string& path) {
        const auto& r = form.Rows();
        auto it = std::find_if(r.begin(), r.end(), [&](const TDirRow& row) { return row.path == path; });
        return it == r.end() ? -1 : static_cast<int>(it - r.begin());
    };
    ASSERT_GE(rowOf("\\\\ALPHA"), 0);
    // No password needed: the server's shares show.
    form.ChooseRow(rowOf("\\\\ALPHA"));
    EXPECT_EQ(form.Combo().Text(), "\\\\ALPHA");
    EXPECT_GE(rowOf("\\\\ALPHA\\公開"), 0);
    EXPECT_EQ(access.asked, (std::vector<std::string>{"\\\\ALPHA"}));

    // The server wants one and the form is closed: the list stays.
    form.ChooseRow(0);
    form.ChooseRow(rowOf("\\\\"));
    access.need = TNetNeed::Server;
    constexpr UINT kClosePassword = WM_APP + 91;
    bool asked = false;
    form.On(kClosePassword, [&](WPARAM, LPARAM) -> LRESULT {
        HWND pw = FindWindowA("TNetPWForm", nullptr);
        asked = pw != nullptr;
        if (pw) PostMessageA(pw, WM_CLOSE, 0, 0);
        return 0;
    });
    // The message is posted before ChooseRow, so it is handled only by a message loop that runs
    // inside ChooseRow while the password window is up. The handler then closes that window, and
    // asked records that the window existed.
    PostMessageA(form.Handle(), kClosePassword, 0, 0);
    form.ChooseRow(rowOf("\\\\BETA"));
    EXPECT_TRUE(asked);
    // After the refusal the root stays selected, and BETA's shares never appear.
    EXPECT_EQ(form.Rows()[static_cast<std::size_t>(form.List().ItemIndex())].path, "\\\\");
    EXPECT_LT(rowOf("\\\\BETA\\secret"), 0);
}

TEST(SelDirForm, ButtonCaptionsByStyleBesideTheDirectoryInput)
{
    struct {
        int style;
        std::vector<std::string> chooser, input;
    } const cases[] = {
        {0,
         {"&OK", "&CANCEL", "接続(&N)>>>", "切断(&D)>>>", "更新(&U)>>>"},
         {"&OK", "&CANCEL", "接続(&N)>>", "切断(&D)>>", "更新(&U)>>"}},
        {1,
         {"&Yes", "&No", "接続(&C)>>>", "切断(&D)>>>", "更新(&U)>>>"},
         {"&Yes", "&No", "接続(&C)>>", "切断(&D)>>", "更新(&U)>>"}},
    };
    // Reads the captions of five consecutive control ids starting at firstId.
    auto texts = [](HWND form, int firstId) {
        std::vector<std::string> out;
        for (int id = firstId; id < firstId + 5; ++id) {
            char text[64] = {};
            GetWindowTextA(GetDlgItem(form, id), text, sizeof text);
            out.push_back(text);
        }
        return out;
    };
    // The chooser's buttons start at id 601 and the input's at 501. Style 1 swaps OK/CANCEL for
    // Yes/No and the connect accelerator from N to C. The chooser's arrows are one longer than the
    // input's.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        TSelDirSpec sel;
        sel.directory = "C:\\";
        sel.buttonStyle = c.style;
        TSelDirForm chooser(sel, nullptr);
        EXPECT_EQ(texts(chooser.Handle(), 601), c.chooser);
        TInpDirSpec inp;
        inp.buttonStyle = c.style;
        TInpDirForm input(inp, nullptr);
        EXPECT_EQ(texts(input.Handle(), 501), c.input);
    }
}
