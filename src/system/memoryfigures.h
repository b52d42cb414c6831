#pragma once
// The figures of the developer's memory display, computed without a window.

#include <windows.h>

#include <string>
#include <vector>

struct THeapFigures {
    unsigned long long committed = 0, uncommitted = 0, allocated = 0, freeBytes = 0, smallFree = 0, largeFree = 0,
                       overhead = 0;
};

class TMemorySource {
public:
    virtual ~TMemorySource() = default;
    // GetProcessWorkingSetSize: 0 or the error number.
    virtual unsigned long WorkingSet(SIZE_T& minimum, SIZE_T& maximum) = 0;
    virtual THeapFigures Heap() = 0;
    virtual MEMORYSTATUS Status() = 0;
};

TMemorySource& RealMemorySource();

struct TMemoryRow {
    std::string label;
    std::string value;
};

// The eight icon caches: small/exe, large/exe, extra small, extra large, each
// as two counts.
struct TIconCacheCounts {
    int counts[8] = {};
};

struct TMemoryDisplay {
    std::vector<TMemoryRow> rows;
    std::string iconLine1, iconLine2;
};

TMemoryDisplay MemoryFigures(TMemorySource& source, const TIconCacheCounts& icons);
