#pragma once
// The cursor and page operations that VTL builtins call on a pane. They
// change the pane's cursor and top line only; the control repaints. Every
// one does nothing on a pane without entries.

class TPaneState;

void CursorUp(TPaneState& pane);
void CursorDown(TPaneState& pane);
void CursorPrevColumn(TPaneState& pane);
void CursorNextColumn(TPaneState& pane);
void CursorTop(TPaneState& pane);
void CursorBottom(TPaneState& pane);
void PageDown(TPaneState& pane);
void PageUp(TPaneState& pane);
// For 0 <= i < count: the cursor goes to i and is made visible.
void SetCursor(TPaneState& pane, int i);
// Scrolls so that the page holding the cursor is shown, when it is not.
void MakeCursorVisible(TPaneState& pane);
