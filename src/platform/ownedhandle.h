#pragma once
// A file handle closed when it goes out of scope (INVALID_HANDLE_VALUE
// when the open failed).

#include <windows.h>

class TOwnedHandle {
public:
    explicit TOwnedHandle(HANDLE h) : h_(h) {}
    ~TOwnedHandle()
    {
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    }
    TOwnedHandle(const TOwnedHandle&) = delete;
    TOwnedHandle& operator=(const TOwnedHandle&) = delete;
    HANDLE Get() const { return h_; }

private:
    HANDLE h_;
};
