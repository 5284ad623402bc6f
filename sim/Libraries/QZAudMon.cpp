// QZAudMon.dll, the stand-in of the maker's monitoring library: the functions of
// device/libs/QZAudMonApi.h, answered by the simulator model (sim/LibrarySim.h), which
// also makes the status broadcast after each change.
#include "sim/SimFacades.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*)
{
    return SimFacadeAttach(instance, reason, L"QZAudMon.dll");
}

extern "C" {

tagQZAUDENDPOINTRESULT WINAPI QZStartGlobalMonitorASIOLoopmixInputChannelEx(REFGUID asioDevice, LPCWSTR output,
                                                                            DWORD latency, DWORD mode,
                                                                            tagQZAUDOUTPUTMONITORINGFLAG flag,
                                                                            tagQZAUDENCODING encoding, HWND window)
{
    return SimLibraryFacade()->StartMonitor(asioDevice, output, latency, mode, flag, encoding, window);
}

tagQZAUDENDPOINTRESULT WINAPI QZStopGlobalMonitorASIOLoopmixInputChannel(REFGUID asioDevice, LPCWSTR output,
                                                                        HWND window)
{
    return SimLibraryFacade()->StopMonitor(asioDevice, output, window);
}

tagQZAUDENDPOINTRESULT WINAPI QZGetGlobalMonitorASIOLoopmixInputChannelStatus(REFGUID asioDevice, LPCWSTR output,
                                                                             BOOL* active, tagQZAUDENCODING* encoding)
{
    return SimLibraryFacade()->MonitorStatus(asioDevice, output, active, encoding);
}

} // extern "C"
