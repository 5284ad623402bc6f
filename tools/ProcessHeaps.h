// What the process's heaps hold, for the tools and tests that check that showing the
// module's pages leaves nothing allocated behind: every heap of the process counts (the
// system's, and those of the C run times of the module, the host and the simulated
// components).
#pragma once

#include <windows.h>

struct HeapUse {
    DWORD blocks = 0;  // blocks in use
    SIZE_T bytes = 0;  // the bytes they hold
};

// The blocks in use in every heap of the process, walked one heap at a time under its lock.
inline HeapUse ProcessHeapUse()
{
    HeapUse use;
    HANDLE heaps[256];
    DWORD count = GetProcessHeaps(256, heaps);
    for (DWORD i = 0; i < count && i < 256; ++i) {
        if (!HeapLock(heaps[i]))
            continue;
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heaps[i], &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
                ++use.blocks;
                use.bytes += entry.cbData;
            }
        }
        HeapUnlock(heaps[i]);
    }
    return use;
}
