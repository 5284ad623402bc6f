// The GDI objects a process holds, for the tools and tests that check that showing the
// module's pages leaves none behind.
#pragma once

#include <windows.h>

// The number of GDI objects of this process. Windows counts them (GetGuiResources); Wine
// answers 0 there, but its handle table answers GetObjectType for any slot named without
// its generation (the handle's high word 0), so there the slots in use are counted.
inline DWORD GdiObjectCount()
{
    DWORD count = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (count)
        return count;
    for (UINT_PTR slot = 1; slot <= 0xFFFF; ++slot)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(slot)))
            ++count;
    return count;
}
