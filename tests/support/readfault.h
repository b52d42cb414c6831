#pragma once
// Makes whole-file reads fail after a number of good chunks, for as long as
// it lives (one at a time).

#include <windows.h>

#include "platform/filebytes.h"

class TReadFault {
public:
    explicit TReadFault(int goodChunks)
    {
        left_ = goodChunks;
        old_ = ReplaceReadChunk(FailingRead);
    }
    ~TReadFault() { ReplaceReadChunk(old_); }
    TReadFault(const TReadFault&) = delete;
    TReadFault& operator=(const TReadFault&) = delete;

private:
    static bool FailingRead(void* file, char* buffer, unsigned long want, unsigned long& got)
    {
        got = 0;
        if (left_-- <= 0) {
            SetLastError(ERROR_CRC);
            return false;
        }
        DWORD n = 0;
        bool ok = ReadFile(static_cast<HANDLE>(file), buffer, want, &n, nullptr) != 0;
        got = n;
        return ok;
    }
    static inline int left_ = 0;
    TReadChunkFn old_;
};
