// What the stand-ins beside MoxelSvc.dll reach the one simulator model through: two small
// interfaces that MoxelSvc.dll hands out (SimCoreAudioFacade, SimLibraryFacade). The
// stand-ins (CoreAudioSim.dll, PortProbe.dll, QZAudEp.dll, QZAudMon.dll) implement the
// system's and the maker's interfaces and keep no state of their own: every call goes to
// the model, which logs it, answers its injected fault and counts what lives. Unloading a
// stand-in therefore loses nothing.
//
// Internal to the simulator; tests and the demo use the control functions of
// sim/MoxelSim.h, sim/CoreAudioSim.h and sim/LibrarySim.h instead.
#pragma once

#include <windows.h>
#include <mmdeviceapi.h>
#include <propidl.h>

#include "device/libs/PortProbeApi.h"
#include "device/libs/QZAudEpApi.h"
#include "device/libs/QZAudMonApi.h"

namespace sim {

// The Core Audio endpoint service. Every call logs itself and answers its injected fault;
// an id that names no endpoint gives E_NOTFOUND.
class CoreAudioFacade {
public:
    // The stand-in's objects as they come and go, and IClassFactory::LockServer.
    virtual void ObjectMade() = 0;
    virtual void ObjectGone() = 0;
    virtual void LockServer(BOOL lock) = 0;
    virtual bool CanUnload() = 0;

    // Whether an enumerator asked for iid may be made now (REGDB_E_CLASSNOTREG while the
    // system is said to have no Core Audio).
    virtual HRESULT CreateInstance(REFIID iid) = 0;
    // Whether a collection of the flow and state mask may be made.
    virtual HRESULT EnumAudioEndpoints(EDataFlow flow, DWORD stateMask) = 0;
    // The collection, read anew on every call: its size, and the id of an item (task
    // memory; E_INVALIDARG past the last).
    virtual HRESULT CollectionCount(EDataFlow flow, DWORD stateMask, UINT* count) = 0;
    virtual HRESULT CollectionItem(EDataFlow flow, DWORD stateMask, UINT index, LPWSTR* id) = 0;
    // The default endpoint of the flow (task memory): the first active one.
    virtual HRESULT GetDefaultAudioEndpoint(EDataFlow flow, ERole role, LPWSTR* id) = 0;
    // Whether an IMMDevice of the id may be made.
    virtual HRESULT GetDevice(LPCWSTR id) = 0;
    virtual HRESULT GetId(LPCWSTR id) = 0;
    virtual HRESULT GetState(LPCWSTR id, DWORD* state) = 0;
    // Whether the endpoint answers IMMEndpoint, and its flow.
    virtual HRESULT QueryEndpoint(LPCWSTR id) = 0;
    virtual HRESULT GetDataFlow(LPCWSTR id, EDataFlow* flow) = 0;
    // Whether a property store of the access may be opened, and what it holds.
    virtual HRESULT OpenPropertyStore(LPCWSTR id, DWORD access) = 0;
    virtual HRESULT PropertyCount(LPCWSTR id, DWORD* count) = 0;
    virtual HRESULT PropertyAt(LPCWSTR id, DWORD index, PROPERTYKEY* key) = 0;
    virtual HRESULT GetValue(LPCWSTR id, REFPROPERTYKEY key, PROPVARIANT* value) = 0;
    // A call the stand-in does not model: logged, answers hr (or its fault).
    virtual HRESULT Unmodelled(const wchar_t* call, LPCWSTR id, HRESULT hr) = 0;
    // The model keeps a registered client with a reference until it is unregistered.
    virtual HRESULT RegisterClient(IMMNotificationClient* client) = 0;
    virtual HRESULT UnregisterClient(IMMNotificationClient* client) = 0;

protected:
    ~CoreAudioFacade() = default;
};

// The maker's libraries. The functions answer as the exports of the same names.
class LibraryFacade {
public:
    // Whether the stand-in of that file name may load now.
    virtual bool Loads(const wchar_t* library) = 0;

    // PortProbe.dll
    virtual DWORD PortProbeEnum(PORTPROBECALLBACK callback, void* context) = 0;
    virtual DWORD PortProbeGetInfoEx() = 0;

    // QZAudEp.dll
    virtual tagQZAUDENDPOINTRESULT GetAvailableAudioEncoders(REFGUID asioDevice,
                                                             tagQZAUDENCODERCOLLECTION* encoders) = 0;
    virtual tagQZAUDENDPOINTRESULT GetRecommendedLatency(REFGUID encoder, DWORD* latency) = 0;
    // Every function the model does not serve yet: logged under its name.
    virtual tagQZAUDENDPOINTRESULT Unmodelled(const wchar_t* function) = 0;

    // QZAudMon.dll
    virtual tagQZAUDENDPOINTRESULT StartMonitor(REFGUID asioDevice, LPCWSTR output, DWORD latency, DWORD mode,
                                                tagQZAUDOUTPUTMONITORINGFLAG flag, const tagQZAUDENCODING& encoding,
                                                HWND window) = 0;
    virtual tagQZAUDENDPOINTRESULT StopMonitor(REFGUID asioDevice, LPCWSTR output, HWND window) = 0;
    virtual tagQZAUDENDPOINTRESULT MonitorStatus(REFGUID asioDevice, LPCWSTR output, BOOL* active,
                                                 tagQZAUDENCODING* encoding) = 0;

protected:
    ~LibraryFacade() = default;
};

} // namespace sim

extern "C" {
sim::CoreAudioFacade* __cdecl SimCoreAudioFacade(void);
sim::LibraryFacade* __cdecl SimLibraryFacade(void);
}

// The DllMain of a stand-in: it refuses to load while the model says so.
inline BOOL SimFacadeAttach(HINSTANCE instance, DWORD reason, const wchar_t* fileName)
{
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    DisableThreadLibraryCalls(instance);
    return SimLibraryFacade()->Loads(fileName) ? TRUE : FALSE;
}
