#pragma once
// A key press to the repainted cursor in the main window, with Wine's own
// message cost beside it; prints its figures.
void KeyPressBench(int presses, int files);
