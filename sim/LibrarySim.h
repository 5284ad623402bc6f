// Control interface of the simulated maker's libraries beside the module: PortProbe.dll
// (ASIO devices), QZAudEp.dll (the endpoint library) and QZAudMon.dll (the monitoring
// library). Each is a stand-in that keeps nothing of its own: what they answer is part of
// the one simulator model of MoxelSvc.dll, which exports the functions below (link
// MoxelSvc's import library).
//
// Behaviour a caller may rely on:
// - "PortProbeEnum" calls the callback once per ASIO device of the model, in model order,
//   synchronously: arguments 2 to 5 the device's GUID, 6 its value, 8 its id text, 9 the
//   context; 1 is the device's index and 7 is 0. It returns 0.
// - QZGetAvailableAudioEncoders gives the encoders of the ASIO device of that GUID;
//   QZGetRecommendedDefaultBufferingLatencyOfAudioEncoder the latency that the first ASIO
//   device listing the encoder gives it (SIM_QZ_BAD_RECORD when none does). The monitoring
//   of an output endpoint (QZ...GlobalMonitorAudioOutputEndpoint...) answers
//   SIM_QZ_NOT_MODELLED.
// - QZAudEp.dll's endpoints are the endpoints Core Audio knows (sim/CoreAudioSim.h), by
//   their id strings. Each has a volume (0.0 to 1.0, default 1.0) and a mute (default 0);
//   an input (capture) endpoint also has the volume and mute of its playback (the
//   "OutputVolumeOfAudioInputEndpoint" functions, same defaults). An id Core Audio does
//   not know, or a render endpoint where an input is asked for, answers
//   SIM_QZ_UNKNOWN_ENDPOINT; an empty id SIM_QZ_NO_ENDPOINT; a NULL pointer, a level
//   outside 0.0 to 1.0 or a part other than 1 and 2 SIM_QZ_BAD_ARGUMENT. The int argument
//   of the volume functions is logged and not looked at.
// - Handles: the two opens hand out a new handle each (the address of the library's own
//   record, never an id string's); the closes and the unregisters take back a live handle of
//   their own kind, else SIM_QZ_BAD_HANDLE. The mute functions of an input's playback take
//   a mute handle or, in its place, the input's id string; a live handle of another kind is
//   refused with SIM_QZ_BAD_HANDLE. SimEndpointHandles counts the open handles and
//   SimEndpointCallbacks the registrations; SimReset keeps both.
// - Callbacks, on the simulator's thread after the call that made the change has
//   returned, to every registration on that endpoint made before the change and still
//   registered at delivery; none comes after an unregister has returned (an unregister
//   waits while a callback runs, so a callback must not wait for the thread that
//   unregisters it). A volume callback follows every change of the endpoint's own volume or
//   mute: QZAUDVOLUMERECORD with the change's event context (the set's GUID, GUID_NULL
//   without one or for SimSetEndpointAudio) and the volume and mute after it. A
//   control-change callback of part 1 follows every change of the volume of the input's
//   playback, of part 2 every change of its mute: QZAUDCONTROLCHANGERECORD with the part
//   and the event context. A set that leaves the value as it was is a change too.
// - Global monitoring of an input endpoint through a render endpoint (the output; else
//   SIM_QZ_UNKNOWN_OUTPUT): a start records it with its parameter, a stop ends it (a stop of
//   one that does not run succeeds), the status tells whether it runs. After each
//   successful start or stop, on the simulator's thread: a post to HWND_BROADCAST of the
//   registered message QZAUDEP_INPUT_MONITOR_MESSAGE, wParam and lParam 0.
// - QZAudMon.dll keeps one monitoring per (ASIO device, output); a start replaces what ran
//   on that output. Start, stop and status check the device (SIM_QZ_UNKNOWN_DEVICE), the
//   output, which must be a Core Audio render endpoint of the model
//   (SIM_QZ_UNKNOWN_OUTPUT; a stop with a NULL output means every output), and the
//   pointers (SIM_QZ_BAD_ARGUMENT); a start checks its record (SIM_QZ_BAD_RECORD: not 52
//   bytes, not an encoder of the device, or its DWORD at byte 20 is not 8). A stop of an
//   output that is not monitored succeeds.
// - After each successful start or stop, on the simulator's thread: a post to
//   HWND_BROADCAST of the registered message QZAUDMON_STATUS_MESSAGE (wParam: the window
//   the caller gave, lParam 0), then event MOXEL_EVENT_MONITOR_STATUS (code 0, value 0)
//   for every sink advised on a device enumerator or a real-time encoder ("ddl", "dtsi").
// - The calls are logged in the device server's call log (SimGetCallLog) under their
//   export names with slot -1, e.g. "QZStopGlobalMonitorASIOLoopmixInputChannel(
//   {GUID},<output or NULL>,<window>) = 0x00000000". A fault on slot -1 of an export name
//   (SimInjectFailure(L"QZGetAvailableAudioEncoders", -1, 5, 1)) makes the call answer
//   the fault's value as its result, doing nothing.
//
// Scenario statement (SimLoadScenario, as in sim/MoxelSim.h):
//
//   asio <name> guid={GUID} [id="..."] [value=N] [encoders=ddl,dtsi,{GUID},...]
//               [latencies=N,N,...]
//       An ASIO device: its GUID, the identifier text PortProbe.dll reports (default "")
//       with its value (default 0), its encoders (ddl: Dolby Digital Live, dtsi: DTS
//       Interactive) and, in the same order, each encoder's recommended latency.
//   epaudio <endpoint id> [volume=F] [mute=0|1] [outvolume=F] [outmute=0|1]
//       What QZAudEp.dll gives the endpoint of that id: its volume and mute, and (for an
//       input endpoint) the volume and mute of its playback. Levels from 0 to 1.
//
// Example:
//   asio card guid={8A36B2D0-51E7-4C8E-9C1D-2E1B5F6A7C80} id="0004" encoders=ddl,dtsi latencies=480,960
//   epaudio {sim}.mic outvolume=0.495 outmute=1
#pragma once

#include <windows.h>

// Results of the simulated QZAudEp.dll and QZAudMon.dll besides 0.
enum : DWORD {
    SIM_QZ_UNKNOWN_DEVICE = 100,
    SIM_QZ_UNKNOWN_OUTPUT = 101,
    SIM_QZ_BAD_RECORD = 102,
    SIM_QZ_BAD_ARGUMENT = 103,
    SIM_QZ_NO_ENDPOINT = 3,
    SIM_QZ_UNKNOWN_ENDPOINT = 104,
    SIM_QZ_BAD_HANDLE = 105,
    // The library's service did not answer (what a switched call gives, SimSetCallSwitch).
    SIM_QZ_NO_RESPONSE = 300,
    SIM_QZ_NOT_MODELLED = 0x80004001,
};

#ifdef __cplusplus
extern "C" {
#endif

// Whether the stand-in of that file name ("QZAudMon.dll", "PortProbe.dll", "QZAudEp.dll",
// "CoreAudioSim.dll"; letter case ignored) loads from now on: one that must not refuses in
// its DllMain, so a LoadLibrary of it fails. SimReset lets every stand-in load again. FALSE
// for a NULL name.
BOOL __cdecl SimSetLibraryLoads(const wchar_t* library, BOOL loads);

// Whether a monitoring runs on the output (any ASIO device), with its encoder GUID.
BOOL __cdecl SimMonitorActive(const wchar_t* output, GUID* encoder);

// ---- QZAudEp.dll's endpoints ----
// A change of an endpoint's "volume", "mute", "outvolume" or "outmute" (a mute: 0 or 1) as
// another program would make it, announced with event context GUID_NULL; and its current
// value. FALSE for an unknown key or endpoint, a key the endpoint lacks or a level outside
// 0 to 1.
BOOL __cdecl SimSetEndpointAudio(const wchar_t* endpoint, const wchar_t* key, float value);
BOOL __cdecl SimGetEndpointAudio(const wchar_t* endpoint, const wchar_t* key, float* value);
// Volume and mute handles not closed; callback registrations not unregistered.
LONG __cdecl SimEndpointHandles(void);
LONG __cdecl SimEndpointCallbacks(void);
// The library lets go of every callback registration it still holds (those whose unregister
// it refused, which it would otherwise keep calling), as a library unloaded would; returns
// how many there were.
LONG __cdecl SimDropEndpointCallbacks(void);
// Whether the input endpoint is monitored through the output.
BOOL __cdecl SimInputMonitorActive(const wchar_t* input, const wchar_t* output);
// Starts (on TRUE, with parameter 0) or stops the monitoring of the input endpoint through
// the output as another program would, through the library: the broadcast of a start or
// stop follows. Not logged. FALSE for an input that is no Core Audio capture endpoint or an
// output that is no render endpoint.
BOOL __cdecl SimSetInputMonitoring(const wchar_t* input, const wchar_t* output, BOOL on);

// Switches the encoded monitoring of an output as another program would, through the
// library: encoder "ddl" or "dtsi" starts it on the first ASIO device listing that encoder
// (replacing what ran on the output), NULL stops it on every ASIO device (a NULL output:
// every output). Then, as after a start or stop of QZAudMon.dll, the status broadcast
// naming window and event MOXEL_EVENT_MONITOR_STATUS follow. Not logged. FALSE for an
// output that is not a Core Audio render endpoint of the model, or an encoder that no ASIO
// device lists.
BOOL __cdecl SimSetMonitoring(const wchar_t* output, const wchar_t* encoder, HWND window);

#ifdef __cplusplus
}
#endif
