#pragma once
// The one copy buffer every data copy reuses, and the one-shot flags of the
// next operation, both process-wide.

#include <cstddef>
#include <memory>

class TCopyBuffer {
public:
    static constexpr int kInitialSize = 65536;
    static constexpr int kMinSize = 1024;
    static constexpr int kMaxSize = 1048576;

    TCopyBuffer();
    // Ignored when n is the current size or negative; otherwise clamped.
    // A buffer that cannot be had keeps the old size.
    void SetSize(int n);
    int Size() const { return size_; }
    int Capacity() const { return capacity_; }
    char* Data() { return data_.get(); }

private:
    std::unique_ptr<char[]> data_;
    int size_ = 0;
    int capacity_ = 0;
};

struct TFileOpShared {
    TCopyBuffer buffer;
    bool forceMoveNoCheck = false;  // cleared when the next operation's dialog closes
    bool quietFileOpEnd = false;
};
