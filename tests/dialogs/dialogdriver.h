#pragma once
// Drives a modal form from inside its own modal loop: each step runs when
// the messages posted by the step before have been handled.

#include <windows.h>

#include <deque>
#include <functional>

#include "platform/ui/window.h"

class TDialogDriver {
public:
    static constexpr UINT kStep = WM_APP + 77;

    explicit TDialogDriver(TWindow& form) : form_(form)
    {
        form_.On(kStep, [this](WPARAM, LPARAM) -> LRESULT {
            if (steps_.empty()) return 0;
            auto step = std::move(steps_.front());
            steps_.pop_front();
            step();
            if (!steps_.empty()) PostMessageA(form_.Handle(), kStep, 0, 0);
            return 0;
        });
    }
    TDialogDriver& Then(std::function<void()> step)
    {
        steps_.push_back(std::move(step));
        return *this;
    }
    // Posts the first step; the form's modal loop runs the rest.
    void Start() { PostMessageA(form_.Handle(), kStep, 0, 0); }

private:
    TWindow& form_;
    std::deque<std::function<void()>> steps_;
};

// A key as the keyboard would send it to the window with the focus.
inline void PostKey(HWND to, WPARAM vk)
{
    PostMessageA(to, WM_KEYDOWN, vk, 1);
    PostMessageA(to, WM_KEYUP, vk, 0xC0000001);
}
inline void PostChar(HWND to, char c) { PostMessageA(to, WM_CHAR, static_cast<unsigned char>(c), 1); }
