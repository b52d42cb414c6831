#pragma once
// A sampling profiler that works under Wine: a thread stops the profiled
// thread about every millisecond and counts the instruction address it
// finds; the counts go to a file as "address count" lines, to be matched
// with the program's symbols (nm) afterwards.

#include <windows.h>

#include <string>
#include <vector>

class TSampler {
public:
    // Samples the calling thread until Stop.
    TSampler();
    ~TSampler();
    TSampler(const TSampler&) = delete;
    TSampler& operator=(const TSampler&) = delete;
    // Stops sampling and writes the counts; false when the file cannot be written.
    bool Stop(const std::string& file);

private:
    static DWORD WINAPI Run(void* self);
    HANDLE target_ = nullptr;
    HANDLE thread_ = nullptr;
    volatile LONG stop_ = 0;
    // Filled without allocating: the stopped thread may hold the heap's lock.
    std::vector<DWORD> samples_;
    LONG taken_ = 0;
};
