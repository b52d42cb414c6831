#pragma once
// The SSTP host's presence mark (a named mutex) while it lives: the main
// window's send skips a local host without it.

#include <windows.h>

class THostMark {
public:
    THostMark() : mutex_(CreateMutexA(nullptr, FALSE, "sakura")) {}
    ~THostMark() { CloseHandle(mutex_); }
    THostMark(const THostMark&) = delete;
    THostMark& operator=(const THostMark&) = delete;

private:
    HANDLE mutex_;
};
