/*
 * Lays a text view and a picture view over each of the two panes' lists, one at a time, and serves
 * picture loading, archive listing and clipboard exchange for both panes. The constructor creates
 * both views hidden in each panel and routes their focus events to onFocus with the window number.
 * ShowView and ShowList swap which of list, text or picture is visible, and move the focus along
 * when the pane is the focused one. Import and archive plug-ins are searched by the settings'
 * masks only on first need, and ReleasePlugins drops them unless alwaysLoaded is set. The loading
 * methods turn decoding failures into numeric codes and show the picture on success.
 */
#include "mainwindow/viewpanels.h"

#include <new>

namespace {

// The masks of a setting, blanks around each one dropped.
std::vector<std::string> SplitMasks(const std::string& masks)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    // start may reach masks.size() so the piece after the last comma is read. Example: " a.spi,
    // ,b.spi" gives "a.spi" and "b.spi", because the blank middle piece is dropped. An empty
    // string yields nothing.
    while (start <= masks.size()) {
        std::size_t end = masks.find(',', start);
        if (end == std::string::npos) end = masks.size();
        std::size_t a = start, b = end;
        while (a < b && (masks[a] == ' ' || masks[a] == '\t')) ++a;
        while (b > a && (masks[b - 1] == ' ' || masks[b - 1] == '\t')) --b;
        if (b > a) out.push_back(masks.substr(a, b - a));
        // After the last piece, end + 1 passes size(), which ends the loop.
        start = end + 1;
    }
    return out;
}

// The clipboard for the moment of one call; another program holding it is
// waited for a little.
class TClipboardHold {
public:
    explicit TClipboardHold(HWND owner)
    {
        // Ten tries with a 10 ms sleep after each failure; after that Open() reports false.
        for (int attempt = 0; attempt < 10; ++attempt) {
            if (OpenClipboard(owner)) {
                open_ = true;
                return;
            }
            Sleep(10);
        }
    }
    ~TClipboardHold()
    {
        // CloseClipboard is called only by a hold that opened the clipboard.
        if (open_) CloseClipboard();
    }
    // A copy would call CloseClipboard a second time from its own destructor.
    TClipboardHold(const TClipboardHold&) = delete;
    TClipboardHold& operator=(const TClipboardHold&) = delete;
    bool Open() const { return open_; }

private:
    bool open_ = false;
};

// The clipboard's picture: its device-independent bitmap, else its plain
// bitmap; empty when it holds neither or a broken one. A broken
// device-independent bitmap is not read again as the plain bitmap the
// system makes of it.
TNkDIB ClipboardPicture()
{
    // Must run while the clipboard is open. EInvalidGraphic from either decoding is swallowed and
    // yields an empty picture.
    try {
        if (IsClipboardFormatAvailable(CF_DIB)) {
            HGLOBAL block = static_cast<HGLOBAL>(GetClipboardData(CF_DIB));
            // A null handle for an advertised DIB also gives empty rather than falling through to
            // CF_BITMAP.
            return block ? DibFromClipboardBlock(block) : TNkDIB{};
        }
        if (IsClipboardFormatAvailable(CF_BITMAP))
            if (HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP)))
                return TNkDIB::FromBitmapHandle(bitmap);
    } catch (const EInvalidGraphic&) {
    }
    return {};
}

}  // namespace

TViewPanels::TViewPanels(TWindow& panel1, TWindow& list1, TWindow& panel2, TWindow& list2, TSPIs& decoders,
                         HWND owner, TViewPanelSettings settings, std::function<int()> focusedPane)
    : decoders_(decoders), owner_(owner), settings_(std::move(settings)), focusedPane_(std::move(focusedPane))
{
    TWindow* panels[2] = {&panel1, &panel2};
    TWindow* lists[2] = {&list1, &list2};
    // n runs over 1 and 2 so each focus lambda captures the 1-based number that Side and onFocus
    // use.
    for (int n = 1; n <= 2; ++n) {
        TSide& s = Side(n);
        s.panel = panels[n - 1];
        s.list = lists[n - 1];
        s.text.Create(s.panel, false);
        s.text.SetAlign(TAlign::Client);
        s.picture.Create(s.panel, false);
        s.picture.SetAlign(TAlign::Client);
        // onFocus is checked when the event fires, so it may be set after construction.
        s.text.onFocus = [this, n] {
            if (onFocus) onFocus(n);
        };
        // Both views of a side share one handler and report the same window number.
        s.picture.onFocus = s.text.onFocus;
    }
    // Built only after both sides' text views are created.
    texts_ = std::make_unique<TSonEditViews>(sides_[0].text, sides_[1].text);
    texts_->onShow = [this](int n) { ShowView(n, Side(n).text); };
    // Closing a text view that is not shown leaves a picture where it is.
    texts_->onClose = [this](int n) {
        if (Side(n).text.Visible()) ShowList(n);
    };
    // Only import plug-ins decode the panes' pictures.
    decoders_.OnSearch = [](TSPI& spi, bool& accept) { accept = dynamic_cast<TInSPI*>(&spi) != nullptr; };
}

// The filter installed by the constructor is removed, so later searches of the shared registry are
// no longer limited to import plug-ins.
TViewPanels::~TViewPanels() { decoders_.OnSearch = nullptr; }

int TViewPanels::PanelMode(int window)
{
    // Any number but 1 or 2 reads as the list (0). Elsewhere, Side maps every number except 2 to
    // window 1.
    if (window != 1 && window != 2) return 0;
    TSide& s = Side(window);
    // The picture is checked first, so it wins if both views are visible.
    return s.picture.Visible() ? 1 : s.text.Visible() ? 3 : 0;
}

bool TViewPanels::FocusView(int window)
{
    TSide& s = Side(window);
    // The text view is tried first; the first visible view takes the focus.
    for (TWindow* view : {static_cast<TWindow*>(&s.text), static_cast<TWindow*>(&s.picture)})
        if (view->Visible()) {
            view->SetFocus();
            return true;
        }
    return false;
}

bool TViewPanels::ViewContains(int window, POINT point)
{
    TSide& s = Side(window);
    for (TWindow* view : {static_cast<TWindow*>(&s.text), static_cast<TWindow*>(&s.picture)}) {
        if (!view->Visible()) continue;
        RECT r{};
        GetClientRect(view->Handle(), &r);
        // Both corners of the client rectangle are mapped into owner_'s coordinates. Only the
        // first visible view is tested.
        MapWindowPoints(view->Handle(), owner_, reinterpret_cast<POINT*>(&r), 2);
        return PtInRect(&r, point) != 0;
    }
    return false;
}

void TViewPanels::ShowView(int window, TWindow& view)
{
    TSide& s = Side(window);
    // Any view that is not the side's text view is treated as its picture view.
    TWindow& other = &view == &s.text ? static_cast<TWindow&>(s.picture) : static_cast<TWindow&>(s.text);
    // The view is shown and focused before the rest is hidden, so the focus
    // never sits on a hidden window.
    view.SetVisible(true);
    // The focus moves only when focusedPane names this window, so showing a view in the other pane
    // leaves the focus where it is.
    if (focusedPane_ && focusedPane_() == window) view.SetFocus();
    other.SetVisible(false);
    // Hiding the picture view also clears it; hiding the text view keeps its contents.
    if (&other == &s.picture) s.picture.Clear();
    s.list->SetVisible(false);
    // Lays the children out again after the visibility changes, so the Client-aligned view fills
    // the panel.
    s.panel->Realign();
}

void TViewPanels::ShowList(int window)
{
    TSide& s = Side(window);
    // The focus is read before anything is hidden, and the list is shown and focused before the
    // views are hidden.
    const HWND focus = GetFocus();
    const bool viewFocused = focus && (focus == s.text.Handle() || focus == s.picture.Handle());
    s.list->SetVisible(true);
    // The list takes the focus if one of this side's views had it, or if this pane is the focused
    // one.
    if (viewFocused || (focusedPane_ && focusedPane_() == window)) s.list->SetFocus();
    s.text.SetVisible(false);
    s.picture.SetVisible(false);
    s.picture.Clear();
    s.panel->Realign();
}

void TViewPanels::ShowPicture(int window, TNkDIB picture, long xResolution, long yResolution)
{
    TPictureView& view = Side(window).picture;
    // Shown first: the layout needs the view's own size.
    ShowView(window, view);
    view.SetPicture(std::move(picture), xResolution, yResolution);
}

void TViewPanels::ShowLoaded(int window, TLoadedPicture picture, const std::string& fileName)
{
    long x = picture.xDensity, y = picture.yDensity;
    // For files PicHasSquarePixels accepts, the stored densities are ignored and the picture is
    // shown at 1 by 1, as clipboard pictures are.
    if (PicHasSquarePixels(fileName, picture.info)) x = y = 1;
    ShowPicture(window, std::move(picture.dib), x, y);
}

void TViewPanels::PrepareDecoders()
{
    // Searches once until ReleasePlugins clears the flag; each useSPI mask is passed to Search in
    // turn.
    if (decodersReady_) return;
    for (const std::string& mask : SplitMasks(settings_.useSPI)) decoders_.Search(mask);
    decodersReady_ = true;
}

void TViewPanels::PrepareArchives()
{
    if (archivesReady_) return;
    for (const std::string& mask : SplitMasks(settings_.usePackSPI)) archives_.Search(mask);
    archivesReady_ = true;
}

void TViewPanels::ReleasePlugins()
{
    // With alwaysLoaded, nothing is freed and the ready flags stay set, so later loads do not
    // search again.
    if (settings_.alwaysLoaded) return;
    decoders_.Clear();
    archives_.Clear();
    decodersReady_ = archivesReady_ = false;
}

bool TViewPanels::SetPluginMasks(bool pack, const std::string& masks)
{
    // With alwaysLoaded, masks are refused (false, setting unchanged) once the plug-ins were
    // searched. For archives this holds only if the search found at least one archive plug-in.
    if (settings_.alwaysLoaded && (pack ? archivesReady_ && archives_.Count() > 0 : decodersReady_)) return false;
    (pack ? settings_.usePackSPI : settings_.useSPI) = masks;
    return true;
}

// Failures of reading and decoding become the picture-mode codes; any
// other exception (a plug-in without the function it needs, an archive
// plug-in's refusal) ends the run with its text.
int TViewPanels::LoadGraphic(int window, const std::string& path)
{
    // Returns 0 on success, the EInvalidGraphic code on a decoding failure, and 17 when memory
    // runs out.
    PrepareDecoders();
    try {
        ShowLoaded(window, decoders_.LoadFromFile(path), path);
        return 0;
    } catch (const EInvalidGraphic& e) {
        return e.Code();
    } catch (const std::bad_alloc&) {
        return 17;
    }
}

int TViewPanels::LoadPackGraphic(int window, const std::string& archive, const std::string& member)
{
    PrepareDecoders();
    PrepareArchives();
    // Returns 32 when the masks found no archive plug-in. Import plug-ins are prepared too,
    // because LoadEntry is given decoders_.
    if (archives_.Count() == 0) return 32;
    try {
        // The member's name, not the archive's, is what PicHasSquarePixels judges.
        ShowLoaded(window, archives_.LoadEntry(decoders_, archive, member), member);
        return 0;
    } catch (const EInvalidGraphic& e) {
        return e.Code();
    } catch (const std::bad_alloc&) {
        return 17;
    }
}

int TViewPanels::ListPackGraphics(const std::string& archive, std::string& names)
{
    PrepareArchives();
    if (archives_.Count() == 0) return 32;
    // A nonzero OpenArchive result is returned as is, with names left untouched.
    const int r = archives_.OpenArchive(archive);
    if (r != 0) return r;
    names.clear();
    for (std::size_t i = 0; i < archives_.FileCount(); ++i) {
        // Names are joined with CR LF and nothing follows the last; an archive with no files gives
        // an empty string.
        if (i) names += "\r\n";
        names += archives_.File(i).name;
    }
    return 0;
}

void TViewPanels::CloseGraphic(int window)
{
    // Only a shown picture is closed; a text view or the list stays as it is.
    if (Side(window).picture.Visible()) ShowList(window);
}

void TViewPanels::ScrollPicture(int window, TScroll direction, bool page)
{
    // Example: Left with page sends VK_PRIOR with shift, while Up with page sends the same key
    // without shift.
    WPARAM key = 0;
    switch (direction) {
    case TScroll::Up: key = page ? VK_PRIOR : VK_UP; break;
    case TScroll::Down: key = page ? VK_NEXT : VK_DOWN; break;
    case TScroll::Left: key = page ? VK_PRIOR : VK_LEFT; break;
    case TScroll::Right: key = page ? VK_NEXT : VK_RIGHT; break;
    }
    // Pages to the left and right are the shifted page keys.
    const bool shift = page && (direction == TScroll::Left || direction == TScroll::Right);
    Side(window).picture.ScrollByKey(key, shift);
}

int TViewPanels::PictureFromClipboard(int window)
{
    TNkDIB picture;
    {
        TClipboardHold clip(owner_);
        if (!clip.Open()) return -10;
        picture = ClipboardPicture();
    }
    // Returns -1 when the clipboard holds no usable picture; -10 comes from a clipboard that would
    // not open.
    if (picture.Empty()) return -1;
    ShowPicture(window, std::move(picture), 1, 1);
    return 0;
}

// A pane without a picture leaves the clipboard as it is (-1).
int TViewPanels::PictureToClipboard(int window)
{
    const TNkDIB& picture = Side(window).picture.Picture();
    if (picture.Empty()) return -1;
    TClipboardHold clip(owner_);
    if (!clip.Open()) return -10;
    // The block is built before the clipboard is emptied, so a failed allocation throws bad_alloc
    // with the clipboard's contents intact.
    HGLOBAL block = DibToClipboardBlock(picture);
    if (!block) throw std::bad_alloc();
    // On success the system owns block; on failure it is freed here. If EmptyClipboard succeeded
    // but SetClipboardData failed, the clipboard is left empty.
    if (!EmptyClipboard() || !SetClipboardData(CF_DIB, block)) {
        GlobalFree(block);
        return -10;
    }
    return 0;
}
