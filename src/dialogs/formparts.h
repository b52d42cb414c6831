#pragma once
// What the dialogs' forms share: system controls made in one call, the
// dialog font, text widths for layouts, and the application hook that a
// modal form holds while it is shown.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/application.h"
#include "platform/ui/window.h"

// A system control ("BUTTON", "LISTBOX", "COMBOBOX", "EDIT", "STATIC"),
// visible, in the given font and place.
std::unique_ptr<TWindow> MakeControl(TWindow* parent, const char* cls, DWORD style, DWORD exStyle,
                                     const std::string& text, int id, HFONT font, int x, int y, int w, int h);

// The font of the program's own dialogs (the caller deletes it).
HFONT CreateDialogFont();

// The extent of a text in a font, as the control will draw it.
SIZE TextExtent(HWND window, HFONT font, const std::string& text);

// The height of a text wrapped at words (and anywhere within a word too
// long) to the width, as a multi-line static control draws it.
int WrappedHeight(HWND window, HFONT font, const std::string& text, int width);

// Sees the application's messages first while it lives, then gives them
// to the hook that was there before; the previous hook comes back however
// the form ends.
class TMessageHook {
public:
    explicit TMessageHook(std::function<bool(MSG&)> hook);
    ~TMessageHook();
    TMessageHook(const TMessageHook&) = delete;
    TMessageHook& operator=(const TMessageHook&) = delete;

private:
    std::function<bool(MSG&)> saved_;
};

// The captions of the two buttons: button style 1 gives "&Yes"/"&No".
inline const char* OkCaption(int buttonStyle) { return buttonStyle == 1 ? "&Yes" : "&OK"; }
inline const char* CancelCaption(int buttonStyle) { return buttonStyle == 1 ? "&No" : "&Cancel"; }

// A window's text.
std::string ControlText(HWND h);
