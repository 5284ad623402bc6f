// PortProbe.dll, the stand-in of the maker's ASIO-device enumeration library: the
// functions of device/libs/PortProbeApi.h, answered by the simulator model
// (sim/LibrarySim.h).
#include "sim/SimFacades.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*)
{
    return SimFacadeAttach(instance, reason, L"PortProbe.dll");
}

extern "C" {

DWORD WINAPI PortProbeEnum(PORTPROBECALLBACK callback, void* context)
{
    return SimLibraryFacade()->PortProbeEnum(callback, context);
}

DWORD WINAPI PortProbeGetInfoEx(void)
{
    return SimLibraryFacade()->PortProbeGetInfoEx();
}

} // extern "C"
