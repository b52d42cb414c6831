/*
 * Ties each TWindow object to its window handle through a process-wide table. Every message of
 * own-class windows and of subclassed system controls is routed through StaticProc into the
 * object's virtual WndProc. Own classes are registered once and claimed during CreateWindowExA
 * through the thread-local creating pointer. System controls are subclassed after creation and
 * keep their original procedure in systemProc_ for DefaultProc. The base WndProc paints, reflects
 * child notifications back to the child, realigns aligned children on resize and records the
 * focused control on its form.
 */
#include "platform/ui/window.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <stdexcept>
#include <unordered_map>

#include "platform/ui/application.h"
#include "platform/ui/controls.h"

namespace {

// The object of each window: looked up on every message, so kept in the
// process (a window property would cost a window server round trip).
struct TObjects {
    std::mutex lock;
    std::unordered_map<HWND, TWindow*> of;
};

TObjects& Objects()
{
    // Never destroyed: a window object of static lifetime may detach late.
    static TObjects* objects = new TObjects;
    return *objects;
}

void RegisterOwnClass(const char* name, WNDPROC proc)
{
    static std::set<std::string> registered;
    // Each name is registered at most once per process. A class the system already knows is
    // accepted too, and any other failure throws runtime_error with the class name.
    if (registered.count(name)) return;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hIcon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1));
    wc.lpszClassName = name;
    if (!RegisterClassExA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw std::runtime_error(std::string("ウィンドウクラスを登録できません : ") + name);
    registered.insert(name);
}

// The window being created by CreateOwn, claimed by its first message.
thread_local TWindow* creating = nullptr;

}  // namespace

TWindow::~TWindow()
{
    // Children are cut loose first so their own destructors leave this object alone. Detach runs
    // before DestroyWindow, so the destroy messages no longer reach this object, and a system
    // control gets its own procedure back.
    for (TWindow* c : children_) c->parent_ = nullptr;
    children_.clear();
    if (parent_) parent_->RemoveChild(this);
    if (handle_) {
        HWND h = handle_;
        Detach();
        DestroyWindow(h);
    }
}

TWindow* TWindow::FromHandle(HWND h)
{
    // A null handle never maps to an object.
    if (!h) return nullptr;
    TObjects& o = Objects();
    std::lock_guard<std::mutex> hold(o.lock);
    auto it = o.of.find(h);
    return it == o.of.end() ? nullptr : it->second;
}

void TWindow::Attach(HWND h)
{
    handle_ = h;
    TObjects& o = Objects();
    std::lock_guard<std::mutex> hold(o.lock);
    // Replaces any earlier entry for the same handle.
    o.of[h] = this;
}

void TWindow::Detach()
{
    if (!handle_) return;
    {
        TObjects& o = Objects();
        std::lock_guard<std::mutex> hold(o.lock);
        auto it = o.of.find(handle_);
        // The entry is erased only while it still points at this object, so a handle taken over by
        // another object keeps its owner.
        if (it != o.of.end() && it->second == this) o.of.erase(it);
    }
    // Putting back systemProc_ removes the subclassing of a system control.
    if (systemProc_) SetWindowLongPtrA(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(systemProc_));
    handle_ = nullptr;
}

void TWindow::AddChild(TWindow* child)
{
    child->parent_ = this;
    children_.push_back(child);
}

// Removes every occurrence of child.
void TWindow::RemoveChild(TWindow* child) { children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end()); }

void TWindow::CreateOwn(const char* className, TWindow* parent, DWORD style, DWORD exStyle, const char* text, HWND owner)
{
    RegisterOwnClass(className, &TWindow::StaticProc);
    if (parent) style |= WS_CHILD;
    // creating lets StaticProc attach this object on the first message CreateWindowExA sends,
    // before the handle is returned. It is cleared afterwards in case no message claimed it. The
    // window starts at 0,0 with zero size, and SetBounds or Realign place it later.
    creating = this;
    HWND h = CreateWindowExA(exStyle, className, text, style, 0, 0, 0, 0, parent ? parent->Handle() : owner, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    creating = nullptr;
    if (!h) throw std::runtime_error(std::string("ウィンドウを作成できません : ") + className);
    // Normally StaticProc has already attached the window during creation.
    if (!handle_) Attach(h);
    if (parent) parent->AddChild(this);
}

void TWindow::CreateSystem(const char* className, TWindow* parent, DWORD style, DWORD exStyle, const char* text, int id)
{
    if (parent) style |= WS_CHILD;
    // id becomes the control id through the HMENU argument. A system control without a parent gets
    // no owner.
    HWND h = CreateWindowExA(exStyle, className, text, style, 0, 0, 0, 0, parent ? parent->Handle() : nullptr,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    if (!h) throw std::runtime_error(std::string("ウィンドウを作成できません : ") + className);
    Attach(h);
    // Subclassing happens after creation, so the creation messages went only to the class's own
    // procedure. From here on StaticProc sees every message, and DefaultProc passes them on to the
    // saved procedure.
    systemProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TWindow::StaticProc)));
    if (parent) {
        parent->AddChild(this);
        // Takes over the parent's font without a redraw.
        if (parent->Font()) SetFont(parent->Font(), false);
    }
}

LRESULT CALLBACK TWindow::StaticProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    TWindow* self = nullptr;
    // The object table's lock and insertion can throw: claimed inside the
    // barrier, a window that cannot be claimed is left to the system.
    const bool claimed = Guarded([&] {
        self = FromHandle(h);
        if (!self && creating) {
            self = creating;
            creating = nullptr;
            self->Attach(h);
        }
    });
    // Handles that no object claims get plain DefWindowProcA.
    if (!claimed || !self) return DefWindowProcA(h, message, wParam, lParam);
    LRESULT result = 0;
    // Guarded catches an exception thrown by WndProc; result then stays 0 and ok is false.
    bool ok = Guarded([&] { result = self->WndProc(message, wParam, lParam); });
    if (message == WM_NCDESTROY) {
        // The object may already be gone when it destroyed itself from a handler.
        bool still = false;
        Guarded([&] { still = FromHandle(h) == self; });
        if (still) {
            // sys is read before Destroyed, which may end the object. The control's own procedure
            // still gets WM_NCDESTROY.
            WNDPROC sys = self->systemProc_;
            Guarded([&] { self->Detach(); });
            Guarded([&] { self->Destroyed(); });
            if (sys) return CallWindowProcA(sys, h, message, wParam, lParam);
        }
        return 0;
    }
    if (!ok && message == WM_PAINT) ValidateRect(h, nullptr);  // never a repaint loop after a failed paint
    return result;
}

LRESULT TWindow::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (systemProc_) return CallWindowProcA(systemProc_, handle_, message, wParam, lParam);
    return DefWindowProcA(handle_, message, wParam, lParam);
}

bool TWindow::Reflected(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

void TWindow::Paint(HDC, const RECT&) {}

LRESULT TWindow::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    auto it = handlers_.find(message);
    // A handler registered for a message replaces all of the handling below, including the default
    // procedure.
    if (it != handlers_.end()) return it->second(wParam, lParam);
    switch (message) {
    case WM_PAINT:
        // Only own classes are painted here; system controls paint themselves.
        if (!systemProc_) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(handle_, &ps);
            struct TEnd {
                HWND h;
                PAINTSTRUCT* ps;
                ~TEnd() { EndPaint(h, ps); }
            } end{handle_, &ps};
            Paint(dc, ps.rcPaint);
            return 0;
        }
        break;
    case WM_PRINTCLIENT:
        if (!systemProc_) {
            RECT r = ClientRect();
            // The DC comes in wParam, and the whole client area is painted.
            Paint(reinterpret_cast<HDC>(wParam), r);
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        if (!systemProc_) return 1;  // own classes paint every pixel
        break;
    case WM_SIZE: {
        // The default runs first, then children are laid out for the new client size, and Resized
        // follows.
        LRESULT r = DefaultProc(message, wParam, lParam);
        Realign();
        Resized();
        return r;
    }
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM: {
        HWND from = message == WM_COMMAND  ? reinterpret_cast<HWND>(lParam)
                    : message == WM_NOTIFY ? reinterpret_cast<NMHDR*>(lParam)->hwndFrom
                                           : reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem;
        TWindow* child = FromHandle(from);
        LRESULT result = 0;
        // A child's Reflected that returns true answers the message; otherwise the parent's
        // default handling goes on.
        if (child && child != this && child->Reflected(message, wParam, lParam, result)) return result;
        break;
    }
    case WM_SETFONT:
        // The font is recorded for system controls too, and then passed on to their procedure.
        font_ = reinterpret_cast<HFONT>(wParam);
        if (!systemProc_) {
            // The low word of lParam is the redraw flag.
            if (LOWORD(lParam)) Invalidate();
            return 0;
        }
        break;
    case WM_SETFOCUS:
        // The root form records this window as its active control, and the form restores it on
        // reactivation.
        if (TForm* form = dynamic_cast<TForm*>(FromHandle(GetAncestor(handle_, GA_ROOT))); form && form != this)
            form->SetActiveControl(this);
        break;
    case WM_GETFONT:
        if (!systemProc_) return reinterpret_cast<LRESULT>(font_);
        break;
    }
    return DefaultProc(message, wParam, lParam);
}

void TWindow::SetAlign(TAlign align)
{
    align_ = align;
    if (parent_) parent_->Realign();
}

void TWindow::SetBounds(int x, int y, int w, int h)
{
    // Negative sizes become 0.
    if (handle_) MoveWindow(handle_, x, y, std::max(0, w), std::max(0, h), TRUE);
}

RECT TWindow::Bounds() const
{
    RECT r{};
    if (!handle_) return r;
    GetWindowRect(handle_, &r);
    HWND parent = GetParent(handle_);
    // A child's screen rectangle is mapped to the parent's client coordinates, while a top-level
    // window stays in screen coordinates.
    if (parent && (GetWindowLongA(handle_, GWL_STYLE) & WS_CHILD)) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int TWindow::Width() const
{
    RECT r = Bounds();
    return r.right - r.left;
}

int TWindow::Height() const
{
    RECT r = Bounds();
    return r.bottom - r.top;
}

void TWindow::SetWidth(int w)
{
    RECT r = Bounds();
    SetBounds(r.left, r.top, w, r.bottom - r.top);
    // Realigning the parent lets the aligned siblings follow the new size.
    if (parent_ && align_ != TAlign::None) parent_->Realign();
}

void TWindow::SetHeight(int h)
{
    RECT r = Bounds();
    SetBounds(r.left, r.top, r.right - r.left, h);
    if (parent_ && align_ != TAlign::None) parent_->Realign();
}

RECT TWindow::ClientRect() const
{
    RECT r{};
    if (handle_) GetClientRect(handle_, &r);
    return r;
}

void TWindow::SetVisible(bool on)
{
    // No change means no realign.
    if (!handle_ || Visible() == on) return;
    ShowWindow(handle_, on ? SW_SHOW : SW_HIDE);
    if (parent_) parent_->Realign();
}

void TWindow::Realign()
{
    // aligning_ stops a nested Realign of the same window while the layout runs.
    if (!handle_ || aligning_) return;
    aligning_ = true;
    RECT area = ClientRect();
    auto shown = [](TWindow* c) { return c->handle_ && (GetWindowLongA(c->handle_, GWL_STYLE) & WS_VISIBLE); };
    // All Top children are placed before any Bottom child, and so on, with children of one kind
    // taken in the order they were added. For example, a 500×300 client with a 20-high Top bar and
    // a 150-wide Left tree leaves 350×280 at (150,20) for the Client child.
    for (TAlign kind : {TAlign::Top, TAlign::Bottom, TAlign::Left, TAlign::Right}) {
        for (TWindow* c : children_) {
            if (c->align_ != kind || !shown(c)) continue;
            int w = c->Width(), h = c->Height();
            int aw = std::max(0L, area.right - area.left), ah = std::max(0L, area.bottom - area.top);
            switch (kind) {
            case TAlign::Top:
                // Extents are capped at what remains, and the cross size is stretched to fill the
                // remaining area.
                h = std::min(h, ah);
                c->SetBounds(area.left, area.top, aw, h);
                area.top += h;
                break;
            case TAlign::Bottom:
                h = std::min(h, ah);
                c->SetBounds(area.left, area.bottom - h, aw, h);
                area.bottom -= h;
                break;
            case TAlign::Left:
                w = std::min(w, aw);
                c->SetBounds(area.left, area.top, w, ah);
                area.left += w;
                break;
            default:
                w = std::min(w, aw);
                c->SetBounds(area.right - w, area.top, w, ah);
                area.right -= w;
                break;
            }
        }
    }
    for (TWindow* c : children_)
        if (c->align_ == TAlign::Client && shown(c))
            c->SetBounds(area.left, area.top, area.right - area.left, area.bottom - area.top);
    aligning_ = false;
}

std::string TWindow::Text() const
{
    if (!handle_) return {};
    int n = GetWindowTextLengthA(handle_);
    // One extra byte holds the terminator GetWindowTextA writes, and the string is then cut to the
    // count actually copied.
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    n = GetWindowTextA(handle_, s.data(), n + 1);
    s.resize(static_cast<std::size_t>(std::max(0, n)));
    return s;
}

void TWindow::SetText(const std::string& text)
{
    if (handle_) SetWindowTextA(handle_, text.c_str());
}

void TWindow::SetFont(HFONT font, bool redraw)
{
    font_ = font;
    // WM_SETFONT passes through WndProc, which records the font again and, for own classes,
    // invalidates when redraw is set.
    if (handle_) SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}

void TWindow::Invalidate(const RECT* r)
{
    // The background is not erased, since own classes paint every pixel.
    if (handle_) InvalidateRect(handle_, r, FALSE);
}

void TWindow::Update()
{
    if (handle_) UpdateWindow(handle_);
}

void TWindow::SetFocus()
{
    if (handle_) ::SetFocus(handle_);
}
