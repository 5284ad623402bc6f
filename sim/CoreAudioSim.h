// Control interface of the simulated Windows Core Audio endpoint service.
//
// CoreAudioSim.dll is an in-process COM server that registers itself (regsvr32) as the
// server of CLSID_MMDeviceEnumerator {BCDE0395-E52F-467C-8E3D-C4579291692E}, in place of
// the system's. Its registration keeps the server it replaces and its unregistration puts
// that one back. It keeps nothing of its own: its endpoints are part of the one simulator
// model that MoxelSvc.dll holds, which also exports the control functions below (link
// MoxelSvc's import library, or bind the PFN_ types with GetProcAddress on MoxelSvc.dll).
//
// The endpoints: every endpoint of the device server's model (sim/MoxelSim.h) is a Core
// Audio endpoint too, under its id string, with its flow and state; the scenario below adds
// foreign endpoints (of other hardware) and gives endpoints their properties.
//
// Behaviour a caller may rely on:
// - IMMDeviceEnumerator::GetDevice finds the endpoints by id (exact, case-sensitive);
//   other ids give E_NOTFOUND. EnumAudioEndpoints gives a collection of the endpoints of
//   the flow (eAll: both) whose state has a bit of the mask, in model order (the device
//   server's endpoints first); the collection reads the model anew on every call.
// - IMMDevice: GetId, GetState, OpenPropertyStore (STGM_READ only), and QueryInterface for
//   IMMEndpoint, whose GetDataFlow gives the flow. The property store's GetValue answers
//   the modelled properties; a property the endpoint does not have reads as VT_EMPTY with
//   S_OK, as on Windows.
// - RegisterEndpointNotificationCallback keeps the client (one reference) until
//   UnregisterEndpointNotificationCallback or CaSimReset; CaSimNotify calls the clients on
//   the simulator's thread, after the calls in progress have returned (SimWaitIdle waits
//   for it).
// - GetDefaultAudioEndpoint gives the first active endpoint of the flow, whatever the role
//   (E_NOTFOUND when there is none).
// - What is not modelled fails cleanly: E_NOTIMPL for Activate of anything but
//   IDeviceTopology (below), STG_E_ACCESSDENIED for writes, E_NOINTERFACE for other
//   interfaces. Objects whose endpoint was removed (CaSimReset) answer E_NOTFOUND.
// - The calls are logged as "<call>(<arguments>) = <hr>": CreateInstance(<interface>),
//   EnumAudioEndpoints(<flow>,<mask>), Item(<index>), GetDefaultAudioEndpoint(<flow>,<role>),
//   GetDevice(<id>), GetId(<id>),
//   OpenPropertyStore(<id>,<access>), GetValue(<id>,<property>), QueryInterface(<id>,
//   IMMEndpoint), GetDataFlow(<id>), Activate(<id>,<interface>),
//   RegisterEndpointNotificationCallback,
//   UnregisterEndpointNotificationCallback, and the calls that fail cleanly under their own
//   names. The Core Audio calls have a log of their own (CaSimGetCallLog), apart from the
//   device server's.
//
// Scenario format (CaSimLoadScenario), one statement a line as in sim/MoxelSim.h:
//
//   endpoint <id> [flow=render|capture] [state=N]
//       An endpoint (state as DEVICE_STATE_, default 1, active). For the id of an endpoint
//       of the device server the statement sets its flow and state as Core Audio sees them.
//   property <id> <name> [key=value ...] [fail=HR]
//       A property of an endpoint (a foreign one, or one of the device server); a second
//       statement for the same property changes it and, when a value differs, notifies the
//       registered clients of the change (CASIM_PROPERTY_CHANGED with the property's key).
//       fail=HR makes GetValue of the property answer HR.
//         deviceformat      channels=N (2) mask=N (0x3) rate=N (48000) bits=N (16)
//                           size=N|none (40)
//             PKEY_AudioEngine_DeviceFormat: a WAVEFORMATEXTENSIBLE as a VT_BLOB of size
//             bytes (the first bytes of the structure, then zeros); none: VT_EMPTY.
//         physicalspeakers  value=N          PKEY_AudioEndpoint_PhysicalSpeakers (VT_UI4)
//         fullrangespeakers value=N          PKEY_AudioEndpoint_FullRangeSpeakers (VT_UI4)
//         formfactor        value=N          PKEY_AudioEndpoint_FormFactor (VT_UI4)
//         description       value="..."      PKEY_Device_DeviceDesc (VT_LPWSTR)
//         interfacename     value="..."      PKEY_DeviceInterface_FriendlyName (VT_LPWSTR)
//         friendlyname      value="..."      PKEY_Device_FriendlyName (VT_LPWSTR); every
//                                            endpoint has one: by default its description,
//                                            else its id
//
// Example:
//   endpoint {other}.hdmi
//   property {sim}.spk deviceformat channels=6 mask=0x3F
//   property {sim}.spk description value="Speakers"
//
// The device topology. IMMDevice::Activate gives every endpoint an IDeviceTopology with
// one connector (index 0, the endpoint's own, named "Endpoint"). The statements below join
// it to the adapter-side connector of a graph of the adapter's parts; without them it is
// joined to nothing (GetConnectedTo: E_NOTFOUND).
//
//   topology <endpoint id> [adapter=N]
//       The endpoint's graph; its connector 0 is joined to part N, by default the first
//       part given, which is joined back to it.
//   part <endpoint id> <local id> connector [name="..."] [flow=in|out] [to=N,N,...]
//   part <endpoint id> <local id> subunit [name="..."] [to=N,N,...] [agc=0|1] [mute=0|1] [selector=N]
//       A part of the graph (default name "Part <local id>"). to= lists the parts the
//       signal goes to next: EnumPartsOutgoing gives them in that order, and
//       EnumPartsIncoming of a part gives the parts whose to= names it, in statement order;
//       a part without such neighbours answers E_NOTFOUND, as on Windows. The lists may
//       name a part before its statement, and may join the parts in a loop. A connector's
//       flow defaults to the endpoint's way: out for a capture endpoint, in for a render
//       one (the endpoint's own connector has the other). A subunit offers, through
//       IPart::Activate and as control interfaces in this order, IAudioAutoGainControl
//       (agc: enabled), IAudioMute (mute) and IAudioInputSelector (selector: the local id
//       selected) for the keys given; their setters change the value and tell the
//       receivers registered on the part (IPart::RegisterControlChangeCallback, kept with a
//       reference until unregistered or CaSimReset) on the simulator's thread, with this
//       process as the sender and the setter's event context.
//
// The topology's calls are logged as "<interface>::<method>(<target>[,<arguments>])" (for
// example "IPart::GetName({sim}.mic#3)", "IAudioAutoGainControl::SetEnabled({sim}.mic#3,1,
// {00000000-0000-0000-0000-000000000000})"), and IMMDevice::Activate as "Activate(<id>,
// <interface>)". The target of a part is "<endpoint id>#<local id>", that of the topology
// and of the endpoint's connector the endpoint's id. A fault injected for an endpoint's id
// (CaSimInjectFailure) also covers the parts of its topology. Calls of IPart,
// IPartsList, IConnector, IControlInterface and the three controls are logged under
// their own names; GetGlobalId, GetSubType, GetTopologyObjects, GetType, ConnectTo,
// Disconnect, the ...IdConnectedTo pair, GetSubunit, GetPartById and GetSignalPath are not
// modelled (E_NOTIMPL). The topology's objects count among CaSimLiveObjects.
//
// Example:
//   endpoint {sim}.mic flow=capture
//   topology {sim}.mic
//   part {sim}.mic 1 connector name="Bridge"
//   part {sim}.mic 2 subunit name="AGC" to=1 agc=0
//   part {sim}.mic 3 connector name="Digital In" to=2
#pragma once

#include <windows.h>
#include <propidl.h>

// What CaSimNotify reports.
enum CaSimNotification {
    CASIM_STATE_CHANGED = 0,     // OnDeviceStateChanged (id, value: the new state)
    CASIM_DEVICE_ADDED = 1,      // OnDeviceAdded (id)
    CASIM_DEVICE_REMOVED = 2,    // OnDeviceRemoved (id)
    CASIM_DEFAULT_CHANGED = 3,   // OnDefaultDeviceChanged (eRender, role: value, id, which may be NULL)
    CASIM_PROPERTY_CHANGED = 4,  // OnPropertyValueChanged (id, key)
};

#ifdef __cplusplus
extern "C" {
#endif

// Empties the Core Audio part of the model (foreign endpoints, properties, faults, call
// log, the "installed" switch) and releases every registered notification client.
// SimReset does this too.
BOOL __cdecl CaSimReset(void);

// Adds the scenario's statements to the model. FALSE at the first bad line (the lines
// before it stay applied); CaSimLastError says why.
BOOL __cdecl CaSimLoadScenario(const wchar_t* text);
const wchar_t* __cdecl CaSimLastError(void);

// The next count calls (-1: every call) named call ("CreateInstance", "GetDevice",
// "OpenPropertyStore", "GetValue", ... as logged) for the endpoint id (NULL or "": any
// endpoint) do nothing, clear their out values and return hr.
BOOL __cdecl CaSimInjectFailure(const wchar_t* call, const wchar_t* endpointId, HRESULT hr, int count);
void __cdecl CaSimClearFaults(void);

// FALSE: the system has no Core Audio; creating the enumerator fails with
// REGDB_E_CLASSNOTREG. TRUE again after CaSimReset.
void __cdecl CaSimSetInstalled(BOOL installed);

// Queues one notification for every registered client; returns the number of clients.
// key is used by CASIM_PROPERTY_CHANGED only (NULL: the device format's key).
int __cdecl CaSimNotify(int kind, const wchar_t* id, DWORD value, const PROPERTYKEY* key);
// Notification clients registered now.
LONG __cdecl CaSimNotificationClients(void);

// Objects of the stand-in in existence (enumerators, collections, devices, property
// stores, and the topologies, parts, part lists and controls); SimLiveObjects counts them
// too.
LONG __cdecl CaSimLiveObjects(void);

// Number of logged calls named call (NULL: any).
int __cdecl CaSimCallCount(const wchar_t* call);
// The call log, one call a line; returns the length of the whole log (without the NUL),
// copying what fits into buffer (which may be NULL).
int __cdecl CaSimGetCallLog(wchar_t* buffer, int size);
void __cdecl CaSimClearCallLog(void);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <string>

// The whole call log as one text.
inline std::wstring CaSimCallLog()
{
    int length = CaSimGetCallLog(nullptr, 0);
    std::wstring log(static_cast<size_t>(length) + 1, L'\0');
    CaSimGetCallLog(&log[0], length + 1);
    log.resize(static_cast<size_t>(length));
    return log;
}
#endif

typedef BOOL(__cdecl* PFN_CaSimReset)(void);
typedef BOOL(__cdecl* PFN_CaSimLoadScenario)(const wchar_t*);
typedef const wchar_t*(__cdecl* PFN_CaSimLastError)(void);
typedef void(__cdecl* PFN_CaSimClearCallLog)(void);
