// MoxelWalk: every object of an enumerator wrapper's walk (CMoxelEndpoint's render or
// capture endpoints, CMoxelDevice's devices), first to last.
#pragma once

#include <unknwn.h>

#include "device/moxel/ComRef.h"

// Takes the first object, then the next ones until a step fails, and hands each to
// visit(IUnknown*); the walk's reference is released after the visit, so visit takes a
// reference of its own on what it keeps.
template <class Walker, class Visit>
void MoxelWalk(Walker& walker, BOOL (Walker::*first)(IUnknown**), BOOL (Walker::*next)(IUnknown**), Visit visit)
{
    IUnknown* object = nullptr;
    for (BOOL more = (walker.*first)(&object); more; more = (walker.*next)(&object)) {
        CComRef<IUnknown> held(object);
        object = nullptr;
        if (held)
            visit(held.get());
    }
}

// The first object of the walk for which match(IUnknown*) is true, with the walk's
// reference for the caller; NULL when none matches. The walk stops there.
template <class Walker, class Match>
IUnknown* MoxelFind(Walker& walker, BOOL (Walker::*first)(IUnknown**), BOOL (Walker::*next)(IUnknown**), Match match)
{
    IUnknown* object = nullptr;
    for (BOOL more = (walker.*first)(&object); more; more = (walker.*next)(&object)) {
        CComRef<IUnknown> held(object);
        object = nullptr;
        if (held && match(held.get()))
            return held.Detach();
    }
    return nullptr;
}
