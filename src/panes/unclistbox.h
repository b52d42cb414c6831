#pragma once
// The pane control: our own window class TUNCListBox, an owner-drawn list
// of fixed-height rows in several columns (or one), that paints a
// TPaneState: cells, colours, the cursor reversed or underlined, the focus
// frame. It never moves the cursor by itself: the cursor operations are
// called by the program.

#include <functional>
#include <memory>
#include <string>

#include "panes/colorrules.h"
#include "panes/panestate.h"
#include "platform/ui/canvas.h"
#include "platform/ui/window.h"

#include <shellapi.h>

// Shift state of a mouse report.
enum TShiftBits : unsigned {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64,
};

class TUNCListBox : public TWindow, public TPaneView {
public:
    TUNCListBox();
    ~TUNCListBox() override;

    void Create(TWindow* parent);
    // The state painted; it must outlive the control or be detached (nullptr).
    void SetPane(TPaneState* pane);
    TPaneState* Pane() const { return pane_; }

    // The pane's font: item height and column width follow it.
    void SetPaneFont(const std::string& face, int points);
    const TFont& PaneFont() const { return font_; }
    bool SingleColumn() const { return singleColumn_; }
    void SetSingleColumn(bool on);

    // --- colour rules (attribute rules repaint when they are in use)
    TPaneColors& Colors() { return colors_; }
    void AddAttrColor(std::string_view pattern, TColor fore, TColor back);
    void ClearAttrColors();
    void SetAttrColorEnabled(bool on);

    // --- geometry
    int ItemHeight() const;
    int ColumnWidth() const;
    // The row's rectangle; (-1, -1, -1, -1) for an invalid index.
    RECT ItemRect(int i) const;

    // --- cursor and page operations (then repainted)
    void CursorUp();
    void CursorDown();
    void CursorPrevColumn();
    void CursorNextColumn();
    void CursorTop();
    void CursorBottom();
    void PageDown();
    void PageUp();
    void SetCursor(int i);
    void MakeCursorVisible();

    // Extra mouse buttons: 1 for X1, 2 for X2, with the shift state.
    std::function<void(int button, unsigned shift)> OnXMouseDown, OnXMouseUp;
    std::function<void(HDROP drop)> OnOldDropFiles;
    // Draws row index's icon at x of the row rectangle over the row's fill
    // colour, for panes that show icons.
    std::function<void(HDC dc, int index, const RECT& row, int x, COLORREF fill)> OnDrawIcon;

    // TPaneView
    void RedrawItem(int index) override;
    void Repaint() override;
    void BeginUpdate() override;
    void EndUpdate() override;
    void LayoutChanged() override;

    // How the row is drawn, as the painter decides it (for the painter and
    // the main window's questions).
    bool DrawnAsCursor(int i) const;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc, const RECT& area) override;
    void Resized() override;

private:
    class TMeasure;
    class TTextRun;
    struct TPaintState {
        bool focused = false, hasForm = false, formActive = false, appActive = false;
        int clientRight = 0;
    };
    bool DrawnAsCursor(int i, bool focused, bool hasForm, bool formActive) const;
    void UpdateGeometry();
    // The scroll bar a list box of this kind would show: horizontal by
    // columns in multi-column mode, vertical by rows in one column.
    void UpdateScrollBar();
    void Scroll(int code);
    void PaintRows(TCanvas& canvas, const RECT& client, const RECT& part);
    void PaintRow(TCanvas& canvas, int i, const RECT& r);
    void PaintStatus(TCanvas& canvas, const RECT& client);
    template <class Op>
    void Move(Op op);
    bool IsFormActiveControl(bool* hasForm = nullptr) const;
    void ReleaseBuffer();

    TPaneState* pane_ = nullptr;
    TPaneColors colors_;
    TFont font_;
    std::unique_ptr<TMeasure> measure_;
    bool singleColumn_ = false;
    HDC buffer_ = nullptr;
    HBITMAP bufferBitmap_ = nullptr;
    HGDIOBJ bufferOld_ = nullptr;
    int bufferW_ = 0, bufferH_ = 0;
    int textHeight_ = 0;
    TPaintState paint_;
    int held_ = 0;
    bool dirty_ = false;
    bool barUpdating_ = false;
    SCROLLINFO bar_{};  // what was last set, so that unchanged values cost nothing
};
