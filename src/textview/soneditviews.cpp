/*
 * Carries the text viewer builtins' calls to one of two TSonEdit panes: window 2 picks the second
 * view and search record, any other number the first. Showing and closing go through onShow and
 * onClose when set. Find keeps per-pane state between calls: FindInit resets it, and each Find
 * reads and updates the last hit and the missed flag, so a search after a miss starts again from
 * the top or, backwards, from the end.
 */
#include "textview/soneditviews.h"

#include <algorithm>

TSonEditViews::TSonEditViews(TSonEdit& view1, TSonEdit& view2) : views_{&view1, &view2} {}

void TSonEditViews::ShowText(int window, const std::string& text)
{
    View(window).SetText(text);
    if (onShow) onShow(window);
    else View(window).SetVisible(true);
}

bool TSonEditViews::LoadTextFile(int window, const std::string& path)
{
    // A failed load returns before showing, so the pane stays as it was.
    if (!View(window).LoadFromFile(path)) return false;
    if (onShow) onShow(window);
    else View(window).SetVisible(true);
    return true;
}

bool TSonEditViews::SaveTextFile(int window, const std::string& path) { return View(window).SaveToFile(path); }

void TSonEditViews::CloseTextView(int window)
{
    if (onClose) onClose(window);
    else View(window).SetVisible(false);
}

void TSonEditViews::SetFont(int window, const std::string& face, int size) { View(window).SetViewFont(face, size); }

void TSonEditViews::GetFont(int window, std::string& face, int& size)
{
    face = View(window).FontFace();
    size = View(window).FontPoints();
}

void TSonEditViews::SetMode(int window, bool wordWrap, int tabWidth, int switches)
{
    TSonEdit& v = View(window);
    v.SetWordWrap(wordWrap);
    v.SetTabWidth(tabWidth);
    v.SetSwitches(switches);
    // Hits stay lit only while the highlight switch is on.
    if (!(switches & kShowHighlight)) v.ClearHighlight();
}

void TSonEditViews::GetMode(int window, bool& wordWrap, int& tabWidth, int& switches)
{
    wordWrap = View(window).WordWrap();
    tabWidth = View(window).TabWidth();
    switches = View(window).Switches();
}

void TSonEditViews::SetColors(int window, const TColors& colors)
{
    for (int i = 0; i < kSonColorCount; ++i) View(window).SetColor(i, colors[static_cast<std::size_t>(i)]);
}

TVtlTextViews::TColors TSonEditViews::Colors(int window)
{
    TColors out{};
    for (int i = 0; i < kSonColorCount; ++i) out[static_cast<std::size_t>(i)] = View(window).Color(i);
    return out;
}

void TSonEditViews::SelectFrom(int window, int col, int line, std::int64_t count)
{
    TSonEdit& v = View(window);
    // SetCaret drops any selection, so it must come first; the count is then measured from the
    // given position.
    v.SetCaret(col, line);
    v.SelectBytes(count);
}

TTextPos TSonEditViews::ColLineFromPoint(int window, int x, int y)
{
    TSonEdit& v = View(window);
    if (!v.Visible()) return {-1, -1};
    POINT pt{x, y};
    // The point arrives in the root window's client coordinates and is mapped into the view's own
    // before the hit test.
    MapWindowPoints(GetAncestor(v.Handle(), GA_ROOT), v.Handle(), &pt, 1);
    return v.PosFromPoint(pt.x, pt.y);
}

void TSonEditViews::FindInit(int window, const std::string& text, int mode)
{
    TPaneFind& p = Pane(window);
    p.finder.Init(text, mode);
    p.mode = mode;
    p.missed = false;
    // A length of -1 marks no recorded hit, so the next forward search does not skip ahead.
    p.recorded.length = -1;
    View(window).ClearHighlight();
}

TTextHit TSonEditViews::Find(int window, TFindFrom from)
{
    TSonEdit& v = View(window);
    TPaneFind& p = Pane(window);
    v.ClearHighlight();
    const TTextLines& lines = v.Lines();
    TTextHit hit;
    if (from == TFindFrom::Backward) {
        // After a miss the backward search wraps to the end of the text instead of going on from
        // the caret.
        hit = FindBackward(lines, p.finder, p.missed ? lines.End() : v.Caret());
    } else {
        // Any start other than a plain forward search, and any search straight after a miss,
        // begins at the top.
        TTextPos start{};
        if (from == TFindFrom::Forward && !p.missed) {
            start = v.Caret();
            // Straight after a hit the search goes on behind it (an empty
            // hit is passed by one byte).
            if (p.recorded.Found() && start == p.recorded.pos)
                start.col = p.recorded.pos.col + std::max(p.recorded.length, 1);
        }
        hit = FindForward(lines, p.finder, start);
    }
    if (!hit.Found()) {
        // On a miss the returned position is still the previous hit's; only the length of -1 says
        // nothing was found.
        p.recorded.length = -1;
        p.missed = true;
        return p.recorded;
    }
    p.recorded = hit;
    p.missed = false;
    // Putting the caret on the hit is what lets the next Forward call recognise it and step past.
    v.SetCaret(hit.pos.col, hit.pos.line);
    if (v.Switches() & kShowHighlight) v.SetHighlight(hit.pos, hit.length);
    return p.recorded;
}
