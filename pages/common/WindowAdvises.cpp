/*
 * Pairs each cookie with its wrapper so that one call can undo them all.
 */
#include "pages/common/WindowAdvises.h"

DWORD CWindowAdvises::Advise(CMoxelBase& wrapper, MoxelEventCallback callback, void* context)
{
    DWORD cookie = wrapper.Advise(callback, context);
    if (cookie != 0)
        m_kept.push_back({&wrapper, cookie});
    return cookie;
}

void CWindowAdvises::UnadviseAll()
{
    for (const Kept& kept : m_kept)
        kept.wrapper->Unadvise(kept.cookie);
    // With the list emptied, a second call does nothing.
    m_kept.clear();
}
