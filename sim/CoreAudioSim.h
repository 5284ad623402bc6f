// Control interface of the simulated Core Audio endpoint service, CoreAudioSim.dll.
//
// CoreAudioSim.dll is an in-process COM server that registers itself (regsvr32) as the
// server of CLSID_MMDeviceEnumerator {BCDE0395-E52F-467C-8E3D-C4579291692E}, in place of
// the system's. Its registration keeps the server it replaces and its unregistration puts
// that one back. Tests and the demo host model the endpoints through the plain C
// functions below (link CoreAudioSim's import library, or bind the PFN_ types with
// GetProcAddress).
//
// Behaviour a caller may rely on:
// - IMMDeviceEnumerator::GetDevice finds the modelled endpoints by id (exact,
//   case-sensitive); other ids give E_NOTFOUND. IMMDevice::OpenPropertyStore gives a
//   read-only store whose GetValue answers the modelled properties; a property the
//   endpoint does not have reads as VT_EMPTY with S_OK, as on Windows.
// - Everything not modelled fails cleanly: E_NOTFOUND for a default endpoint, E_NOTIMPL
//   for endpoint collections, notifications and Activate, STG_E_ACCESSDENIED for writes,
//   E_NOINTERFACE for other interfaces. Objects whose endpoint was removed (CaSimReset)
//   answer E_NOTFOUND.
// - The calls are logged as "<call>(<arguments>) = <hr>": CreateInstance(<interface>),
//   GetDevice(<id>), OpenPropertyStore(<id>,<access>), GetValue(<id>,<property>), and
//   the calls that fail cleanly under their own names.
// - The model is guarded by a lock: Wine's own winmm may ask from a thread of its own.
//
// Scenario format (CaSimLoadScenario), one statement a line as in sim/MoxelSim.h:
//
//   endpoint <id> [flow=render|capture] [state=N]
//       An endpoint (state as DEVICE_STATE_, default 1, active). The id is the string the
//       device server's endpoint gives ("{sim}.<name>" by default in sim/MoxelSim.h).
//   property <id> <name> [key=value ...]
//       A property of an endpoint; a second statement for the same property changes it.
//         deviceformat      channels=N (2) mask=N (0x3) rate=N (48000) bits=N (16)
//                           size=N|none (40)
//             PKEY_AudioEngine_DeviceFormat: a WAVEFORMATEXTENSIBLE as a VT_BLOB of size
//             bytes (the first bytes of the structure, then zeros); none: VT_EMPTY.
//         physicalspeakers  value=N          PKEY_AudioEndpoint_PhysicalSpeakers (VT_UI4)
//         fullrangespeakers value=N          PKEY_AudioEndpoint_FullRangeSpeakers (VT_UI4)
//
// Example:
//   endpoint {sim}.spk
//   property {sim}.spk deviceformat channels=6 mask=0x3F
#pragma once

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

// Empties the model (endpoints, faults, call log).
BOOL __cdecl CaSimReset(void);

// Adds the scenario's statements to the model. FALSE at the first bad line (the lines
// before it stay applied); CaSimLastError says why.
BOOL __cdecl CaSimLoadScenario(const wchar_t* text);
const wchar_t* __cdecl CaSimLastError(void);

// The next count calls (-1: every call) named call ("CreateInstance", "GetDevice",
// "OpenPropertyStore", "GetValue") for the endpoint id (NULL or "": any endpoint) do
// nothing, clear their out values and return hr.
BOOL __cdecl CaSimInjectFailure(const wchar_t* call, const wchar_t* endpointId, HRESULT hr, int count);
void __cdecl CaSimClearFaults(void);

// Objects of the server in existence (enumerators, devices, property stores).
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

typedef BOOL(__cdecl* PFN_CaSimReset)(void);
typedef BOOL(__cdecl* PFN_CaSimLoadScenario)(const wchar_t*);
typedef const wchar_t*(__cdecl* PFN_CaSimLastError)(void);
