/*
 * Loads the directory pictures from the program's bitmap resources and registers a copy of the
 * system list box under its own class name. It paints every row itself: a picture indented by
 * depth, the text with a highlight band, and optional dotted tree lines. SetRows stores the rows
 * and gives their texts to the list box, so rows_ and the list items share one order. Row height
 * follows the font through WM_SETFONT and is never less than a picture's height plus one. Painting
 * happens on the reflected WM_DRAWITEM.
 */
#include "dialogs/uncdirlistbox.h"

#include <algorithm>
#include <stdexcept>

namespace {

// These names are in TDirPicture's order, because DirPictureName and the constructor both index
// this array by the enum's value.
constexpr const char* kPictureNames[kDirPictureCount] = {
    "DRIVELIST",     "FLOPPY",        "HARD",         "NETWORK",       "CDROM",         "OPENFOLDER",
    "CLOSEDFOLDER",  "HOPENFOLDER",   "HCLOSEDFOLDER", "SOPENFOLDER",  "SCLOSEDFOLDER", "LOCKEDFOLDER"};
// The pictures' see-through colour.
constexpr COLORREF kClear = RGB(255, 0, 255);
// Between a picture and its text.
constexpr int kTextGap = 4;

// A system list box under our own class name, so that automation tools
// find the list by name and still talk to it as to a list box.
void RegisterListBoxClass()
{
    // done is set only after a registration succeeds, so a failure is tried again on the next
    // Create. The copied LISTBOX class information keeps the system list box's window procedure;
    // only the instance and the name are replaced.
    static bool done = false;
    if (done) return;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    if (!GetClassInfoExA(nullptr, "LISTBOX", &wc)) throw std::runtime_error("ウィンドウクラスを登録できません : LISTBOX");
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kUNCDirListBoxClass;
    if (!RegisterClassExA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw std::runtime_error(std::string("ウィンドウクラスを登録できません : ") + kUNCDirListBoxClass);
    done = true;
}

}  // namespace

const char* DirPictureName(TDirPicture picture) { return kPictureNames[static_cast<int>(picture)]; }

TDirPicture DrivePicture(UINT driveType)
{
    // Fixed, RAM-disk, unknown and no-root types all fall to the default and map to Hard.
    switch (driveType) {
    case DRIVE_REMOVABLE: return TDirPicture::Floppy;
    case DRIVE_REMOTE: return TDirPicture::Network;
    case DRIVE_CDROM: return TDirPicture::CdRom;
    default: return TDirPicture::Hard;
    }
}

TDirPicture FolderPicture(DWORD attributes, bool open)
{
    // System is tested first, so a folder that is both system and hidden gets the system picture.
    if (attributes & FILE_ATTRIBUTE_SYSTEM) return open ? TDirPicture::SystemOpenFolder : TDirPicture::SystemClosedFolder;
    if (attributes & FILE_ATTRIBUTE_HIDDEN) return open ? TDirPicture::HiddenOpenFolder : TDirPicture::HiddenClosedFolder;
    return open ? TDirPicture::OpenFolder : TDirPicture::ClosedFolder;
}

TUNCDirListBox::TUNCDirListBox()
{
    // The picture size comes from the first bitmap that loads, and every picture is drawn at that
    // size. If none loads, the 16 by 16 defaults stay. A bitmap that fails to load stays null, and
    // its rows are drawn without a picture.
    bool first = true;
    for (int i = 0; i < kDirPictureCount; ++i) {
        pictures_[static_cast<std::size_t>(i)] = static_cast<HBITMAP>(
            LoadImageA(GetModuleHandleA(nullptr), kPictureNames[i], IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        BITMAP b{};
        if (first && pictures_[static_cast<std::size_t>(i)] &&
            GetObjectA(pictures_[static_cast<std::size_t>(i)], sizeof b, &b)) {
            pictureWidth_ = b.bmWidth;
            pictureHeight_ = b.bmHeight;
            first = false;
        }
    }
}

TUNCDirListBox::~TUNCDirListBox()
{
    // Pictures that never loaded are null and are skipped.
    for (HBITMAP b : pictures_)
        if (b) DeleteObject(b);
}

void TUNCDirListBox::Create(TWindow* parent)
{
    RegisterListBoxClass();
    // Fixed-height owner drawing lets this class paint every row, and LBS_HASSTRINGS keeps the
    // texts in the list box.
    CreateSystem(kUNCDirListBoxClass, parent,
                 WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWFIXED |
                     LBS_HASSTRINGS,
                 WS_EX_CLIENTEDGE);
    // With no font set, the item height is measured from the system font.
    if (!Font()) SetItemHeight(RowHeightFor(static_cast<HFONT>(GetStockObject(SYSTEM_FONT))));
}

int TUNCDirListBox::RowHeightFor(HFONT font) const
{
    // Measured on a screen DC. For example, a 12-pixel font with 16-pixel pictures gives a row
    // height of 17.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return std::max(static_cast<int>(tm.tmHeight), pictureHeight_ + 1);
}

void TUNCDirListBox::SetRows(const std::vector<TDirRow>& rows, int current)
{
    // rows_ is replaced before the list items, so any row painted while the items change finds
    // matching data. Rows beyond rows_ are guarded in DrawRow.
    rows_ = rows;
    std::vector<std::string> texts;
    texts.reserve(rows.size());
    for (const TDirRow& r : rows) texts.push_back(r.text);
    SetItems(texts);
    SetItemIndex(current);
}

LRESULT TUNCDirListBox::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The base class handles the font first, then the height is recomputed from the new font. A
    // null wParam measures with the system font.
    if (message == WM_SETFONT) {
        // An owner-drawn list keeps its item height whatever the font: it
        // follows the font here.
        LRESULT result = TListBox::WndProc(message, wParam, lParam);
        SetItemHeight(RowHeightFor(reinterpret_cast<HFONT>(wParam)));
        return result;
    }
    return TListBox::WndProc(message, wParam, lParam);
}

bool TUNCDirListBox::Reflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // The parent reflects WM_DRAWITEM to this control, and returning TRUE reports the item as
    // drawn.
    if (message == WM_DRAWITEM) {
        DrawRow(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        result = TRUE;
        return true;
    }
    return TListBox::Reflected(message, wParam, lParam, result);
}

void TUNCDirListBox::DrawRow(const DRAWITEMSTRUCT& item)
{
    HDC dc = item.hDC;
    const RECT r = item.rcItem;
    // SaveDC and RestoreDC undo the clip, font, colours and background mode on both return paths.
    int saved = SaveDC(dc);
    // Nothing of a row ever reaches beyond it (a long path, a deep level).
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
    // An empty list asks for a focus rectangle with itemID -1, which as an unsigned value is
    // beyond any row.
    if (item.itemID >= rows_.size()) {
        if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &r);  // the empty list's caret
        RestoreDC(dc, saved);
        return;
    }
    const int index = static_cast<int>(item.itemID);
    const TDirRow& row = rows_[item.itemID];
    const int height = r.bottom - r.top;
    // Each depth level indents by one picture width. With 16-pixel pictures, depth 2 puts the
    // picture at left + 34 and the text at left + 54.
    const int pictureLeft = r.left + 2 + row.depth * Indent();
    if (ShowLine) DrawLines(dc, index, r);

    if (HBITMAP picture = pictures_[static_cast<std::size_t>(row.picture)]) {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, picture);
        // Magenta pixels are left out. The picture is centred vertically, so a 17-pixel row with a
        // 16-pixel picture starts it at the row's top.
        TransparentBlt(dc, pictureLeft, r.top + (height - pictureHeight_) / 2, pictureWidth_, pictureHeight_, mem, 0, 0,
                       pictureWidth_, pictureHeight_, kClear);
        SelectObject(mem, old);
        DeleteDC(mem);
    }

    // The list's font is selected so that the metrics and text extent match the text drawn.
    // Without one, the DC's current font is used.
    if (Font()) SelectObject(dc, Font());
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SIZE extent{};
    const int length = static_cast<int>(row.text.size());
    GetTextExtentPoint32A(dc, row.text.c_str(), length, &extent);
    const int textLeft = pictureLeft + pictureWidth_ + kTextGap;
    // The band spans the text plus 2 pixels on each side, cut at the row's right edge. If text
    // starts past that edge, the band is empty and neither highlight nor focus is drawn.
    RECT band{textLeft - 2, r.top, std::min(textLeft + static_cast<int>(extent.cx) + 2, static_cast<int>(r.right)), r.bottom};
    const bool selected = item.itemState & ODS_SELECTED;
    if (selected && band.left < band.right) FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT clip{textLeft, r.top, r.right, r.bottom};
    if (clip.left < clip.right)
        ExtTextOutA(dc, textLeft, r.top + (height - tm.tmHeight) / 2, ETO_CLIPPED, &clip, row.text.c_str(),
                    static_cast<UINT>(length), nullptr);
    if ((item.itemState & ODS_FOCUS) && band.left < band.right) DrawFocusRect(dc, &band);
    RestoreDC(dc, saved);
}

void TUNCDirListBox::DrawLines(HDC dc, int row, const RECT& r) const
{
    const int count = static_cast<int>(rows_.size());
    const int depth = rows_[static_cast<std::size_t>(row)].depth;
    const int mid = (r.top + r.bottom) / 2;
    const COLORREF colour = GetSysColor(COLOR_GRAYTEXT);
    // The x of a picture's middle at a given level: with 16-pixel pictures, level 0 gives left +
    // 10 and level 1 gives left + 26.
    auto centre = [&](int level) { return r.left + 2 + level * Indent() + pictureWidth_ / 2; };
    // Dotted on even pixels of the client, so that the rows' pieces join.
    auto vertical = [&](int x, int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            if (((x + y) & 1) == 0) SetPixel(dc, x, y, colour);
    };
    auto horizontal = [&](int x0, int x1, int y) {
        for (int x = x0; x < x1; ++x)
            if (((x + y) & 1) == 0) SetPixel(dc, x, y, colour);
    };
    // Whether a later row of this level comes before the tree climbs above it.
    auto continues = [&](int level) {
        for (int j = row + 1; j < count; ++j) {
            int d = rows_[static_cast<std::size_t>(j)].depth;
            if (d < level) return false;
            if (d == level) return true;
        }
        return false;
    };
    // The line at the parent's picture centre runs the full row height when another row of this
    // depth follows under the same parent. Otherwise it stops at the middle, forming an elbow. The
    // horizontal stroke then runs from there to this row's picture.
    if (depth > 0) {
        const int x = centre(depth - 1);
        vertical(x, r.top, continues(depth) ? r.bottom : mid + 1);
        horizontal(x, centre(depth) - pictureWidth_ / 2, mid);
        // An ancestor level whose rows continue further down gets a through line in this row at
        // the centre of the level above it.
        for (int level = 1; level < depth; ++level)
            if (continues(level)) vertical(centre(level - 1), r.top, r.bottom);
    }
    // When the next row is deeper, a line drops from this picture's bottom edge to the row's
    // bottom. For a 17-pixel row and 16-pixel picture it starts at top + 16.
    if (row + 1 < count && rows_[static_cast<std::size_t>(row) + 1].depth > depth)
        vertical(centre(depth), r.top + (r.bottom - r.top + pictureHeight_) / 2, r.bottom);
}
