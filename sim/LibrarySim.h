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
//   device listing the encoder gives it (SIM_QZ_BAD_RECORD when none does). Every other
//   function of QZAudEp.dll answers SIM_QZ_NOT_MODELLED.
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
//
// Example:
//   asio card guid={8A36B2D0-51E7-4C8E-9C1D-2E1B5F6A7C80} id="0004" encoders=ddl,dtsi latencies=480,960
#pragma once

#include <windows.h>

// Results of the simulated QZAudEp.dll and QZAudMon.dll besides 0.
enum : DWORD {
    SIM_QZ_UNKNOWN_DEVICE = 100,
    SIM_QZ_UNKNOWN_OUTPUT = 101,
    SIM_QZ_BAD_RECORD = 102,
    SIM_QZ_BAD_ARGUMENT = 103,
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

#ifdef __cplusplus
}
#endif
