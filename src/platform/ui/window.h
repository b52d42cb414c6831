#pragma once
// Windows as objects: our own window classes registered by name, system
// controls subclassed, messages dispatched to member handlers behind the
// exception barrier, and the align layout of child windows.

#include <windows.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

enum class TAlign { None, Top, Bottom, Left, Right, Client };

class TWindow {
public:
    using THandler = std::function<LRESULT(WPARAM, LPARAM)>;

    TWindow() = default;
    // Destroys the window when it still exists. Children must be destroyed
    // before their parent object, or their parent window with them.
    virtual ~TWindow();
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    // A window of our own class className (registered on first use).
    // parent nullptr makes a top-level window, owned by owner.
    void CreateOwn(const char* className, TWindow* parent, DWORD style, DWORD exStyle = 0, const char* text = "",
                   HWND owner = nullptr);
    // A window of a system class ("BUTTON", "EDIT", ...) taken over so that
    // its messages come here first.
    void CreateSystem(const char* className, TWindow* parent, DWORD style, DWORD exStyle = 0, const char* text = "",
                      int id = 0);

    HWND Handle() const { return handle_; }
    TWindow* Parent() const { return parent_; }
    static TWindow* FromHandle(HWND h);

    // A handler for one message; it wins over the class's own handling.
    void On(UINT message, THandler handler) { handlers_[message] = std::move(handler); }

    // --- layout (client coordinates of the parent)
    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);
    void SetBounds(int x, int y, int w, int h);
    RECT Bounds() const;
    int Width() const;
    int Height() const;
    void SetWidth(int w);
    void SetHeight(int h);
    RECT ClientRect() const;
    // The window's own visibility, whatever its parents' is.
    bool Visible() const { return handle_ && (GetWindowLongA(handle_, GWL_STYLE) & WS_VISIBLE); }
    void SetVisible(bool on);
    // Lays out the aligned children: top, bottom, left, right, in their
    // order of creation, then the client one fills what is left.
    void Realign();

    std::string Text() const;
    void SetText(const std::string& text);
    void SetFont(HFONT font, bool redraw = true);
    HFONT Font() const { return font_; }

    void Invalidate(const RECT* r = nullptr);
    void Update();
    void SetFocus();
    bool Focused() const { return handle_ && GetFocus() == handle_; }
    // In their order of creation.
    const std::vector<TWindow*>& Children() const { return children_; }

protected:
    // The class's own handling; call TWindow::WndProc for the default.
    virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Own classes paint here for WM_PAINT and WM_PRINTCLIENT alike.
    virtual void Paint(HDC dc, const RECT& area);
    // After the size changed (the children are realigned already).
    virtual void Resized() {}
    // Notifications reflected from the parent (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM).
    virtual bool Reflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // After the window is gone (WM_NCDESTROY).
    virtual void Destroyed() {}

private:
    static LRESULT CALLBACK StaticProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    void Attach(HWND h);
    void Detach();
    void AddChild(TWindow* child);
    void RemoveChild(TWindow* child);

    HWND handle_ = nullptr;
    WNDPROC systemProc_ = nullptr;  // a system control's own procedure
    TWindow* parent_ = nullptr;
    std::vector<TWindow*> children_;
    std::unordered_map<UINT, THandler> handlers_;
    TAlign align_ = TAlign::None;
    HFONT font_ = nullptr;
    bool aligning_ = false;
};
