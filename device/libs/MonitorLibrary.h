// CMonitorLibrary: the module's binding to QZAudMon.dll, loaded on first use.
//
// The first call of any of the three functions loads the library by name (the system's
// search order applies) and binds its exports; the library then stays loaded for the life
// of the process. A library that is not there, or that lacks the function asked for, is
// not an error the caller must guard against: the call returns a non-zero result
// (MONITOR_LIBRARY_MISSING or MONITOR_FUNCTION_MISSING) as any failed call of the library
// does, and the next call tries again.
#pragma once

#include <windows.h>

#include "device/libs/QZAudMonApi.h"

class CMonitorLibrary {
public:
    // Results of a call that could not reach the library (the system's error codes).
    static constexpr DWORD MONITOR_LIBRARY_MISSING = ERROR_MOD_NOT_FOUND;
    static constexpr DWORD MONITOR_FUNCTION_MISSING = ERROR_PROC_NOT_FOUND;

    static DWORD Start(REFGUID asioDevice, LPCWSTR output, DWORD latency, DWORD mode,
                       tagQZAUDOUTPUTMONITORINGFLAG flag, const tagQZAUDENCODING& encoding, HWND window);
    static DWORD Stop(REFGUID asioDevice, LPCWSTR output, HWND window);
    static DWORD Status(REFGUID asioDevice, LPCWSTR output, BOOL* active, tagQZAUDENCODING* encoding);

private:
    // The library's module, loaded when it is not yet; NULL when it cannot be.
    static HMODULE Module();
    // The export of that name as the function type F; NULL when the library or the export
    // is missing, with *result set to what the call must answer.
    template <class F>
    static F Bind(const char* name, DWORD* result)
    {
        HMODULE module = Module();
        if (!module) {
            *result = MONITOR_LIBRARY_MISSING;
            return nullptr;
        }
        F function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
        if (!function)
            *result = MONITOR_FUNCTION_MISSING;
        return function;
    }
};
