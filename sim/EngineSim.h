// Control interface of the simulated playback redirection engine, QZRRX2.exe, which the
// build puts beside the module. The engine runs in processes of its own, so its settings
// are not part of the simulator model of one process: they live under HKEY_CURRENT_USER
// "Software\QuennetSim\Rerouta" (values "Log" and "Delay"), which these functions write and
// every engine process reads when it starts. They are exports of MoxelSvc.dll (link its
// import library); QZRRX2.exe itself only hands its command line to SimEngineRun.
//
// Behaviour a caller may rely on:
// - Each start of QZRRX2.exe appends one whole line to the log file (when one is set),
//   written at once, so that the lines of engines that start at the same time never mix.
//   The line is UTF-8, ends with "\r\n" and holds tab-separated fields:
//     created=<N>\tpid=<N>\tcommand=<command line>\tHostDevice=<text>\tOutputDevice=<text>
//     \tStartUp=<N>\tConfig=<N>
//   created is the process's creation time (FILETIME as one decimal number), pid its id,
//   command its exact command line (GetCommandLineW), then what it read under
//   HKEY_CURRENT_USER "SOFTWARE\Norvane Labs\Norvane Rerouta Engine": the strings
//   "HostDevice" and "OutputDevice" ("" when absent), the DWORD "StartUp" and the DWORD
//   "Config" of the session named by the host device ("Session\<HostDevice>"), each
//   written "absent" when it cannot be read. Starts overlap: order the lines by created.
// - The engine opens no window and changes nothing. After its line it exits at once, or,
//   with a delay set, after that many milliseconds or as soon as SimReleaseEngines is
//   called, whichever comes first.
// - SimReset removes both settings.
#pragma once

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

// The file every later start appends its line to; NULL or "" for none. FALSE when the
// registry refuses.
BOOL __cdecl SimSetEngineLog(const wchar_t* path);
// How long every later start waits before it exits (0: not at all). A new delay also takes
// back an earlier SimReleaseEngines. FALSE when the registry refuses.
BOOL __cdecl SimSetEngineDelay(DWORD milliseconds);
// Lets every engine that waits exit now (and the later ones at once, until the next
// SimSetEngineDelay).
BOOL __cdecl SimReleaseEngines(void);

// For QZRRX2.exe only: the engine's start with its command line; the process's exit code.
int __cdecl SimEngineRun(const wchar_t* commandLine);

#ifdef __cplusplus
}
#endif
