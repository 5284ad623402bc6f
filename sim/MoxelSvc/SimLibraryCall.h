// How the functions of the maker's simulated libraries (SimLibraries.cpp, SimEndpointLib.cpp)
// log themselves and answer their faults: each call is logged under its export's name with
// slot -1, and a fault on slot -1 of that name makes it answer the fault's value as its
// result, doing nothing.
#pragma once

#include <windows.h>

#include <string>

#include "device/libs/QZAudEpApi.h"
#include "sim/MoxelSvc/SimObjects.h"

namespace sim {

// The call's result, logged.
inline tagQZAUDENDPOINTRESULT Done(SimCall& call, DWORD result)
{
    call.Return(static_cast<HRESULT>(result));
    return static_cast<tagQZAUDENDPOINTRESULT>(result);
}

// A text argument for the log: "NULL" for none.
inline std::wstring Text(LPCWSTR text)
{
    return text ? text : L"NULL";
}

} // namespace sim

// Starts a library call: logged under the export's name, with its fault's value as the
// result when one is injected.
#define SIM_LIBRARY_BEGIN(name, ...)                                  \
    SimCall call(name, -1, kNoIndex, __VA_ARGS__);                    \
    if (call.Faulted())                                               \
        return Done(call, static_cast<DWORD>(call.TheFault().hr));
