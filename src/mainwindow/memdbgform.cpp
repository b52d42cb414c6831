/*
 * Implements the memory figures window as two columns of labels, names on the left and values on
 * the right. Layout creates label pairs until there are at least as many as the rows and never
 * removes any. It sizes the columns to the widest texts and resizes the window to fit. ShowFigures
 * appends the two icon lines with empty values, fills the texts and shows the window if it is
 * hidden.
 */
#include "mainwindow/memdbgform.h"

#include <algorithm>

#include "dialogs/dialogmetrics.h"

TMemDbgForm::TMemDbgForm(HWND owner)
{
    Create(kMemDbgFormClass, "メモリ状況", owner, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN);
    SetFont(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), false);
}

void TMemDbgForm::Layout(int rows)
{
    HFONT f = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    const int lineH = FontPixelHeight(f) + 4;
    // Labels and values grow in pairs, so index i is valid in both lists.
    while (static_cast<int>(labels_.size()) < rows) {
        for (auto* list : {&labels_, &values_}) {
            list->push_back(std::make_unique<TLabel>());
            list->back()->Create(this, "", list == &values_ ? SS_RIGHT | SS_NOPREFIX : SS_LEFT | SS_NOPREFIX);
            list->back()->SetFont(f, false);
        }
    }
    int labelW = 0, valueW = 0;
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        labelW = std::max(labelW, MeasureText(f, labels_[i]->Text()).width);
        valueW = std::max(valueW, MeasureText(f, values_[i]->Text()).width);
    }
    // The value column is never narrower than 120, even when all values are short.
    valueW = std::max(valueW, 120);
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        const int y = 8 + static_cast<int>(i) * lineH;
        // An icon line (no value) runs across both columns.
        const bool whole = values_[i]->Text().empty();
        // A full-width label spans both columns and the 16-pixel gap between them: labelW + 16 +
        // valueW.
        labels_[i]->SetBounds(8, y, whole ? labelW + 16 + valueW : labelW, lineH);
        values_[i]->SetBounds(24 + labelW, y, valueW, lineH);
    }
    // The client size is 8 on the left, labelW, 16, valueW and 8 on the right, and 8 above and
    // below the rows; OuterSize turns it into a window size.
    const SIZE outer = OuterSize(Handle(), 32 + labelW + valueW, 16 + static_cast<int>(labels_.size()) * lineH);
    SetWindowPos(Handle(), nullptr, 0, 0, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

void TMemDbgForm::ShowFigures(const TMemoryDisplay& figures)
{
    std::vector<TMemoryRow> rows = figures.rows;
    rows.push_back({figures.iconLine1, ""});
    rows.push_back({figures.iconLine2, ""});
    // The first call makes sure enough labels exist for the texts set next.
    Layout(static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        labels_[i]->SetText(rows[i].label);
        values_[i]->SetText(rows[i].value);
    }
    // The second call measures the new texts.
    Layout(static_cast<int>(rows.size()));
    if (!IsWindowVisible(Handle())) ShowWindow(Handle(), SW_SHOWNOACTIVATE);
}
