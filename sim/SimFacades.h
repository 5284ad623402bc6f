// What the stand-ins beside MoxelSvc.dll reach the one simulator model through: small
// interfaces that MoxelSvc.dll hands out (SimCoreAudioFacade, SimLibraryFacade,
// SimCoreAudioTopologyFacade, SimEndpointLibraryFacade). The stand-ins (CoreAudioSim.dll,
// PortProbe.dll, QZAudEp.dll, QZAudMon.dll) implement the system's and the maker's interfaces
// and keep no state of their own: every call goes to the model, which logs it, answers its
// injected fault and counts what lives. Unloading a stand-in therefore loses nothing.
//
// Internal to the simulator; tests and the demo use the control functions of
// sim/MoxelSim.h, sim/CoreAudioSim.h and sim/LibrarySim.h instead.
#pragma once

#include <windows.h>
#include <mmdeviceapi.h>
#include <propidl.h>

#include "device/coreaudio/DeviceTopology.h"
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

// The endpoint library's own part (QZAudEp.dll): the volumes and mutes of endpoints and of
// the playback of input endpoints, its handles and callbacks, and the global monitoring of
// input endpoints (sim/LibrarySim.h says what each checks and answers).
class EndpointLibraryFacade {
public:
    virtual tagQZAUDENDPOINTRESULT StartInputMonitor(LPCWSTR input, LPCWSTR output, DWORD parameter) = 0;
    virtual tagQZAUDENDPOINTRESULT StopInputMonitor(LPCWSTR input, LPCWSTR output) = 0;
    virtual tagQZAUDENDPOINTRESULT InputMonitorStatus(LPCWSTR input, LPCWSTR output, BOOL* active) = 0;

    virtual tagQZAUDENDPOINTRESULT GetMasterVolume(LPCWSTR endpoint, int channel, float* volume) = 0;
    virtual tagQZAUDENDPOINTRESULT SetMasterVolume(LPCWSTR endpoint, int channel, float volume,
                                                   const GUID* eventContext) = 0;
    virtual tagQZAUDENDPOINTRESULT GetMute(LPCWSTR endpoint, BOOL* muted) = 0;
    virtual tagQZAUDENDPOINTRESULT SetMute(LPCWSTR endpoint, BOOL muted, const GUID* eventContext) = 0;

    virtual tagQZAUDENDPOINTRESULT OpenOutputVolume(LPCWSTR input, void** handle) = 0;
    virtual tagQZAUDENDPOINTRESULT OpenOutputMute(LPCWSTR input, void** handle) = 0;
    virtual tagQZAUDENDPOINTRESULT GetOutputVolume(void* handle, int channel, float* volume) = 0;
    virtual tagQZAUDENDPOINTRESULT SetOutputVolume(void* handle, int channel, float volume,
                                                   const GUID* eventContext) = 0;
    virtual tagQZAUDENDPOINTRESULT GetOutputMute(const void* handleOrInput, BOOL* muted) = 0;
    virtual tagQZAUDENDPOINTRESULT SetOutputMute(const void* handleOrInput, BOOL muted, const GUID* eventContext) = 0;
    virtual tagQZAUDENDPOINTRESULT CloseOutputVolume(void* handle) = 0;
    virtual tagQZAUDENDPOINTRESULT CloseOutputMute(void* handle) = 0;

    virtual tagQZAUDENDPOINTRESULT RegisterVolumeCallback(LPCWSTR endpoint, QZAUDVOLUMECALLBACK callback,
                                                          LONG context, void** handle) = 0;
    virtual tagQZAUDENDPOINTRESULT RegisterControlChangeCallback(LPCWSTR input, tagQZPARTSUBTYPE part,
                                                                 QZAUDCONTROLCHANGECALLBACK callback, LONG context,
                                                                 void** handle) = 0;
    virtual tagQZAUDENDPOINTRESULT UnregisterVolumeCallback(void* handle) = 0;
    virtual tagQZAUDENDPOINTRESULT UnregisterControlChangeCallback(void* handle) = 0;

protected:
    ~EndpointLibraryFacade() = default;
};

} // namespace sim

extern "C" {
sim::CoreAudioFacade* __cdecl SimCoreAudioFacade(void);
sim::LibraryFacade* __cdecl SimLibraryFacade(void);
sim::EndpointLibraryFacade* __cdecl SimEndpointLibraryFacade(void);
}

// ---- The device topology of the Core Audio endpoints ----
namespace sim {

// A part is named by its endpoint's id and its local id in the adapter's graph; the
// endpoint's own connector 0 by kEndpointConnector. Every call logs itself under the name
// "<interface>::<method>" (sim/CoreAudioSim.h) and answers its injected fault; a part or
// endpoint that is not there gives E_NOTFOUND. Out values are the caller's to clear.
class CoreAudioTopologyFacade {
public:
    static const UINT kEndpointConnector = 0xFFFFFFFF;

    // IMMDevice::Activate: S_OK when an object of iid may be made (IDeviceTopology only;
    // E_NOTIMPL for every other interface).
    virtual HRESULT Activate(LPCWSTR id, REFIID iid) = 0;
    // IDeviceTopology: one connector (index 0, the endpoint's), no subunit, the endpoint's id.
    virtual HRESULT GetConnectorCount(LPCWSTR id, UINT* count) = 0;
    virtual HRESULT GetConnector(LPCWSTR id, UINT index) = 0;
    virtual HRESULT GetSubunitCount(LPCWSTR id, UINT* count) = 0;
    virtual HRESULT GetDeviceId(LPCWSTR id, LPWSTR* deviceId) = 0;
    // QueryInterface of a part for IPart, IConnector or ISubUnit: whether it answers.
    virtual HRESULT QueryPart(LPCWSTR id, UINT part, REFIID iid) = 0;
    // IConnector: the part it is joined to, whether it is joined, its data flow.
    virtual HRESULT GetConnectedTo(LPCWSTR id, UINT part, UINT* other) = 0;
    virtual HRESULT IsConnected(LPCWSTR id, UINT part, BOOL* connected) = 0;
    virtual HRESULT GetDataFlow(LPCWSTR id, UINT part, DataFlow* flow) = 0;
    // IPart
    virtual HRESULT GetName(LPCWSTR id, UINT part, LPWSTR* name) = 0;
    virtual HRESULT GetLocalId(LPCWSTR id, UINT part, UINT* localId) = 0;
    virtual HRESULT GetPartType(LPCWSTR id, UINT part, PartType* type) = 0;
    virtual HRESULT GetControlInterfaceCount(LPCWSTR id, UINT part, UINT* count) = 0;
    // The control interface at index of a part: the call named call (IPart's
    // GetControlInterface, IControlInterface's GetIID or GetName) with what it asks for
    // (NULL for what it does not).
    virtual HRESULT DescribeControl(const wchar_t* call, LPCWSTR id, UINT part, UINT index, IID* iid,
                                    LPWSTR* name) = 0;
    // EnumPartsIncoming / EnumPartsOutgoing: whether the part has such neighbours; the
    // list, read anew on every call: its size and the local id of an item.
    virtual HRESULT EnumParts(LPCWSTR id, UINT part, bool incoming) = 0;
    virtual HRESULT PartsCount(LPCWSTR id, UINT part, bool incoming, UINT* count) = 0;
    virtual HRESULT PartsItem(LPCWSTR id, UINT part, bool incoming, UINT index, UINT* item) = 0;
    // IPart::Activate: whether the part offers the control interface iid.
    virtual HRESULT ActivateControl(LPCWSTR id, UINT part, REFIID iid) = 0;
    // The model keeps a registered receiver with a reference until it is unregistered.
    virtual HRESULT RegisterControlChange(LPCWSTR id, UINT part, REFGUID iid, IControlChangeNotify* notify) = 0;
    virtual HRESULT UnregisterControlChange(LPCWSTR id, UINT part, IControlChangeNotify* notify) = 0;
    // The value of a control (IAudioAutoGainControl, IAudioMute, IAudioInputSelector) and
    // its change, which the part's receivers hear of.
    virtual HRESULT GetControl(LPCWSTR id, UINT part, REFIID control, DWORD* value) = 0;
    virtual HRESULT SetControl(LPCWSTR id, UINT part, REFIID control, DWORD value, LPCGUID context) = 0;

protected:
    ~CoreAudioTopologyFacade() = default;
};

} // namespace sim

extern "C" sim::CoreAudioTopologyFacade* __cdecl SimCoreAudioTopologyFacade(void);

// The DllMain of a stand-in: it refuses to load while the model says so.
inline BOOL SimFacadeAttach(HINSTANCE instance, DWORD reason, const wchar_t* fileName)
{
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    DisableThreadLibraryCalls(instance);
    return SimLibraryFacade()->Loads(fileName) ? TRUE : FALSE;
}
