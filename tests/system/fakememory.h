#pragma once
// Memory figures fixed by the test; the working-set query fails with error
// when it is set.

#include <windows.h>

#include "system/memoryfigures.h"

class TFakeMemory : public TMemorySource {
public:
    unsigned long WorkingSet(SIZE_T& minimum, SIZE_T& maximum) override
    {
        minimum = 204800;
        maximum = 1413120;
        return error;
    }
    THeapFigures Heap() override { return {3000000, 1000000, 2500000, 400000, 100000, 300000, 12345}; }
    MEMORYSTATUS Status() override
    {
        MEMORYSTATUS s{};
        s.dwAvailPhys = 123456789;
        s.dwAvailPageFile = 987654321;
        s.dwTotalVirtual = 2147352576;
        s.dwAvailVirtual = 2047352576;
        return s;
    }
    unsigned long error = 0;
};
