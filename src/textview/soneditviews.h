#pragma once
// The two panes' text views as the inner text viewer builtins reach them,
// over two TSonEdit windows. Besides the views it keeps what each pane
// remembers of its searches: the find text and mode with their finder, the
// last hit, and whether the last search missed.

#include <functional>

#include "interpreter/vtlhost.h"
#include "textview/sonedit.h"

class TSonEditViews : public TVtlTextViews {
public:
    TSonEditViews(TSonEdit& view1, TSonEdit& view2);

    // The main window's part of showing and closing (the pane's picture
    // hidden, the focus given or taken back). Unset, the view is only
    // shown or hidden.
    std::function<void(int window)> onShow, onClose;

    TSonEdit& View(int window) { return *views_[window == 2 ? 1 : 0]; }
    const std::string& FindText(int window) { return Pane(window).finder.Pattern(); }
    int FindMode(int window) { return Pane(window).mode; }

    void ShowText(int window, const std::string& text) override;
    bool LoadTextFile(int window, const std::string& path) override;
    bool SaveTextFile(int window, const std::string& path) override;
    void CloseTextView(int window) override;
    void SetFont(int window, const std::string& face, int size) override;
    void GetFont(int window, std::string& face, int& size) override;
    void SetMode(int window, bool wordWrap, int tabWidth, int switches) override;
    void GetMode(int window, bool& wordWrap, int& tabWidth, int& switches) override;
    void SetColors(int window, const TColors& colors) override;
    TColors Colors(int window) override;
    const TTextLines& Lines(int window) override { return View(window).Lines(); }
    TTextPos Caret(int window) override { return View(window).Caret(); }
    void SetCaret(int window, int col, int line) override { View(window).SetCaret(col, line); }
    void CaretToTop(int window) override { View(window).CaretToTop(); }
    void CaretToBottom(int window) override { View(window).CaretToBottom(); }
    void SelectAll(int window) override { View(window).SelectAll(); }
    void ResetSelect(int window) override { View(window).ResetSelect(); }
    void SelectFrom(int window, int col, int line, std::int64_t count) override;
    TSelectInfo SelectInfo(int window) override { return View(window).SelectInfo(); }
    std::string SelectedText(int window) override { return View(window).SelectedText(); }
    int VisibleLineCount(int window) override { return View(window).VisibleLines(); }
    TTextPos ColLineFromPoint(int window, int x, int y) override;
    void SetLButtonFlag(int window, bool on) override { View(window).SetLButtonFlag(on); }
    void FindInit(int window, const std::string& text, int mode) override;
    TTextHit Find(int window, TFindFrom from) override;

private:
    struct TPaneFind {
        TTextFinder finder;
        int mode = 0;
        TTextHit recorded{{0, 0}, -1};
        bool missed = false;
    };
    TSonEdit* views_[2];
    TPaneFind panes_[2];
    TPaneFind& Pane(int window) { return panes_[window == 2 ? 1 : 0]; }
};
