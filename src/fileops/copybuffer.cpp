/*
 * Keeps a copy buffer whose size is clamped between kMinSize and kMaxSize. Shrinking only lowers
 * size_, and growing reallocates without keeping the old contents.
 */
#include "fileops/copybuffer.h"

#include <new>

TCopyBuffer::TCopyBuffer() : data_(new char[kInitialSize]), size_(kInitialSize), capacity_(kInitialSize) {}

void TCopyBuffer::SetSize(int n)
{
    // A negative size is ignored outright rather than clamped.
    if (n == size_ || n < 0) return;
    if (n < kMinSize) n = kMinSize;
    if (n > kMaxSize) n = kMaxSize;
    if (n <= capacity_) {
        size_ = n;
        return;
    }
    std::unique_ptr<char[]> bigger(new (std::nothrow) char[n]);
    if (!bigger) return;  // the old buffer is still there: keep it
    data_ = std::move(bigger);
    size_ = capacity_ = n;
}
