// The device-event callbacks that one window of a page registers with the page's wrappers.
//
// A page object outlives its windows, and its wrappers live as long as the page: a callback
// that each window advised and left in place would pile up, one more sink for every window
// of the page, and one device event would run the page's callback as many times. The page
// advises through this list when its window is made and unadvises all of it when that
// window goes (WM_DESTROY), so that every window holds exactly its own sinks.
#pragma once

#include <windows.h>

#include <vector>

#include "device/moxel/MoxelBase.h"

class CWindowAdvises {
public:
    CWindowAdvises() = default;
    // Touches no wrapper: a page's wrappers may be gone before the list is, and their own
    // destruction unadvises whatever is left.
    ~CWindowAdvises() = default;
    CWindowAdvises(const CWindowAdvises&) = delete;
    CWindowAdvises& operator=(const CWindowAdvises&) = delete;

    // Advises callback with context on the wrapper and keeps the cookie for UnadviseAll.
    // Returns the wrapper's answer: the cookie, 0 when nothing was advised.
    DWORD Advise(CMoxelBase& wrapper, MoxelEventCallback callback, void* context);

    // Unadvises every kept cookie on its wrapper, in the order of advising, and forgets
    // them. The wrappers must still exist.
    void UnadviseAll();

    // Forgets the kept cookies without a call: for a page whose wrappers were detached or
    // deleted, which dropped their advise records already.
    void Forget() { m_kept.clear(); }

private:
    struct Kept {
        CMoxelBase* wrapper;
        DWORD cookie;
    };
    std::vector<Kept> m_kept;
};
