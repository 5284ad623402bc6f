/*
 * Forwards start, stop and status calls to QZAudMon.dll, looking up the export by name on each
 * call. Every function lends Bind a result variable; when binding fails, it holds the error code,
 * which is returned in place of the library's answer.
 */
#include "device/libs/MonitorLibrary.h"

namespace {

// One handle serves all three functions; Module sets it, and a failed load leaves it null.
HMODULE g_library = nullptr;

} // namespace

HMODULE CMonitorLibrary::Module()
{
    if (!g_library)
        g_library = LoadLibraryW(L"QZAudMon.dll");
    return g_library;
}

DWORD CMonitorLibrary::Start(REFGUID asioDevice, LPCWSTR output, DWORD latency, DWORD mode,
                             tagQZAUDOUTPUTMONITORINGFLAG flag, const tagQZAUDENCODING& encoding, HWND window)
{
    DWORD result = 0;
    auto start = Bind<decltype(&QZStartGlobalMonitorASIOLoopmixInputChannelEx)>(
        "QZStartGlobalMonitorASIOLoopmixInputChannelEx", &result);
    return start ? start(asioDevice, output, latency, mode, flag, encoding, window) : result;
}

DWORD CMonitorLibrary::Stop(REFGUID asioDevice, LPCWSTR output, HWND window)
{
    DWORD result = 0;
    auto stop = Bind<decltype(&QZStopGlobalMonitorASIOLoopmixInputChannel)>(
        "QZStopGlobalMonitorASIOLoopmixInputChannel", &result);
    return stop ? stop(asioDevice, output, window) : result;
}

DWORD CMonitorLibrary::Status(REFGUID asioDevice, LPCWSTR output, BOOL* active, tagQZAUDENCODING* encoding)
{
    DWORD result = 0;
    auto status = Bind<decltype(&QZGetGlobalMonitorASIOLoopmixInputChannelStatus)>(
        "QZGetGlobalMonitorASIOLoopmixInputChannelStatus", &result);
    return status ? status(asioDevice, output, active, encoding) : result;
}
