#pragma once
// VELK.exe run by a test as a user starts it: found by its window class,
// its message boxes read and answered, closed by a close request.
#include <windows.h>

#include <string>
#include <vector>

namespace velktest {

struct TFound {
    DWORD pid;
    std::vector<HWND> boxes;
    HWND form = nullptr;
};

inline BOOL CALLBACK CollectTop(HWND h, LPARAM p)
try {
    auto* f = reinterpret_cast<TFound*>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid != f->pid) return TRUE;
    char cls[64] = {};
    GetClassNameA(h, cls, sizeof cls);
    if (std::string(cls) == "#32770" && IsWindowVisible(h)) f->boxes.push_back(h);
    if (std::string(cls) == "TVELKForm") f->form = h;
    return TRUE;
} catch (...) {
    return FALSE;  // out of memory: stop the enumeration
}

struct TChild {
    std::string cls, text;
    RECT r;
    bool visible;
    HWND h;
};

inline BOOL CALLBACK CollectChild(HWND h, LPARAM p)
try {
    auto* v = reinterpret_cast<std::vector<TChild>*>(p);
    char cls[64] = {};
    GetClassNameA(h, cls, sizeof cls);
    char text[1024] = {};
    GetWindowTextA(h, text, sizeof text);
    RECT r{};
    GetWindowRect(h, &r);
    v->push_back({cls, text, r, IsWindowVisible(h) != FALSE, h});
    return TRUE;
} catch (...) {
    return FALSE;
}

// One running VELK.
class TVelk {
public:
    TVelk(const std::string& exe, const std::string& args, const std::string& dir)
    {
        STARTUPINFOA si{};
        si.cb = sizeof si;
        std::string cmd = "\"" + exe + "\" " + args;
        started_ = CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi_);
    }
    ~TVelk()
    {
        if (!started_) return;
        if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi_.hProcess, 99);
        CloseHandle(pi_.hProcess);
        CloseHandle(pi_.hThread);
    }
    bool Started() const { return started_; }

    // Waits for the main window, answering every message box on the way
    // (their texts are kept).
    HWND WaitForm(unsigned ms = 20000)
    {
        for (DWORD end = GetTickCount() + ms; GetTickCount() < end; Sleep(20)) {
            TFound f{pi_.dwProcessId, {}, nullptr};
            EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&f));
            AnswerBoxes(f.boxes);
            if (f.form && IsWindowVisible(f.form)) return f.form;
            if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_OBJECT_0) return nullptr;
        }
        return nullptr;
    }
    // Lets the program settle (first show, #INIT) while answering boxes.
    void Settle(unsigned ms = 700)
    {
        for (DWORD end = GetTickCount() + ms; GetTickCount() < end; Sleep(20)) {
            TFound f{pi_.dwProcessId, {}, nullptr};
            EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&f));
            AnswerBoxes(f.boxes);
        }
    }
    // Asks the window to close; the exit code, or -1 when it did not end.
    int Close(HWND form, unsigned ms = 20000)
    {
        PostMessageA(form, WM_CLOSE, 0, 0);
        return WaitExit(ms);
    }
    std::vector<std::string> boxTexts;
    // Waits for the program to end by itself, answering boxes; its exit
    // code, or -1 when it did not end.
    int WaitExit(unsigned ms = 20000)
    {
        for (DWORD end = GetTickCount() + ms; GetTickCount() < end; Sleep(20)) {
            if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_OBJECT_0) {
                DWORD code = 0;
                GetExitCodeProcess(pi_.hProcess, &code);
                return static_cast<int>(code);
            }
            TFound f{pi_.dwProcessId, {}, nullptr};
            EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&f));
            AnswerBoxes(f.boxes);
        }
        return -1;
    }

private:
    void AnswerBoxes(const std::vector<HWND>& boxes)
    {
        for (HWND b : boxes) {
            char text[2048] = {};
            GetDlgItemTextA(b, 0xFFFF, text, sizeof text);
            boxTexts.emplace_back(text);
            PostMessageA(b, WM_COMMAND, IDOK, 0);
        }
        if (!boxes.empty()) Sleep(100);
    }
    PROCESS_INFORMATION pi_{};
    bool started_ = false;
};

inline std::vector<TChild> Children(HWND form)
{
    std::vector<TChild> v;
    EnumChildWindows(form, CollectChild, reinterpret_cast<LPARAM>(&v));
    return v;
}

inline std::vector<TChild> OfClass(const std::vector<TChild>& all, const std::string& cls, bool visibleOnly = true)
{
    std::vector<TChild> v;
    for (const TChild& c : all)
        if (c.cls == cls && (!visibleOnly || c.visible)) v.push_back(c);
    return v;
}

}  // namespace velktest
