/*
 * Samples the thread that constructs TSampler: a second thread suspends it about each millisecond,
 * stores its instruction address in a buffer allocated up front, and resumes it, until Stop or the
 * buffer is full. Stop then tallies equal addresses and writes them sorted.
 */
#include "sampler.h"

#include <cstdio>
#include <map>

TSampler::TSampler() : samples_(4u << 20)
{
    // GetCurrentThread gives a pseudo-handle meaning whichever thread uses it, so a real handle to
    // this thread is duplicated for the sampler.
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &target_,
                    THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT, FALSE, 0);
    thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
}

TSampler::~TSampler()
{
    if (thread_) {
        InterlockedExchange(&stop_, 1);
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
    }
    if (target_) CloseHandle(target_);
}

DWORD WINAPI TSampler::Run(void* self)
{
    try {
        auto& s = *static_cast<TSampler*>(self);
        const LONG room = static_cast<LONG>(s.samples_.size());
        while (!s.stop_ && s.taken_ < room) {
            Sleep(1);
            if (SuspendThread(s.target_) == static_cast<DWORD>(-1)) continue;
            CONTEXT c{};
            c.ContextFlags = CONTEXT_CONTROL;
            if (GetThreadContext(s.target_, &c)) s.samples_[s.taken_++] = c.Eip;
            ResumeThread(s.target_);
        }
    } catch (...) {
        // Sampling ends; the counts so far stay.
    }
    return 0;
}

bool TSampler::Stop(const std::string& file)
{
    InterlockedExchange(&stop_, 1);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    // Cleared so the destructor neither waits on nor closes it again.
    thread_ = nullptr;
    std::map<DWORD, unsigned> counts;
    for (LONG i = 0; i < taken_; ++i) ++counts[samples_[static_cast<std::size_t>(i)]];
    FILE* f = std::fopen(file.c_str(), "w");
    if (!f) return false;
    for (const auto& [address, count] : counts) std::fprintf(f, "%08lx %u\n", static_cast<unsigned long>(address), count);
    return std::fclose(f) == 0;
}
