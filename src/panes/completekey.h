#pragma once
// The file-name completion key of the program: one key with its modifier
// state, used by the incremental search box and by every input box that
// completes paths. None at start; a VTL program sets it.

// Modifier bits of the completion key.
constexpr int kCompleteAlt = 1, kCompleteCtrl = 2, kCompleteShift = 4;

struct TCompleteKey {
    int key = 0;  // virtual key code; 0: no completion
    int modifiers = 0;
    bool Matches(int keyCode, bool alt, bool ctrl, bool shift) const
    {
        return key != 0 && keyCode == key &&
               modifiers == ((alt ? kCompleteAlt : 0) | (ctrl ? kCompleteCtrl : 0) | (shift ? kCompleteShift : 0));
    }
};

// The one setting of the process (GUI thread only).
inline TCompleteKey& FilenameCompleteKey()
{
    static TCompleteKey key;
    return key;
}
