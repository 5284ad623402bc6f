// Settings of the playback redirection engine (QZRRX2.exe), which reads them from
// HKEY_CURRENT_USER "SOFTWARE\Norvane Labs\Norvane Rerouta Engine". The module only writes
// the devices and a session's "Config" (2 on start, 0 on stop) and starts the program.
#pragma once

#include <windows.h>

// The string values; sizes are in characters. A read that fails leaves "" in the buffer.
BOOL ReroutaSetHostDevice(LPCWSTR text);
BOOL ReroutaGetHostDevice(LPWSTR buffer, UINT size);
BOOL ReroutaSetOutputDevice(LPCWSTR text);
BOOL ReroutaGetOutputDevice(LPWSTR buffer, UINT size);
BOOL ReroutaSetRenderEp(LPCWSTR text);
BOOL ReroutaGetRenderEp(LPWSTR buffer, UINT size);
BOOL ReroutaSetRender(LPCWSTR text);
BOOL ReroutaGetRender(LPWSTR buffer, UINT size);

// The engine's "StartUp" value, which the module only reads; 65535 when it is absent.
DWORD ReroutaGetStartUp();

// The registry key of a session: "...\Session\<session>". FALSE for a NULL or empty
// session name, a NULL buffer or a buffer too small for the key.
BOOL ReroutaGetSessionKey(LPCWSTR session, LPWSTR buffer, UINT size);
// The session's "Config" into *value (when value is not NULL); TRUE when it is stored and
// not 0xFFFFFFFF. An empty session name gives FALSE and leaves *value untouched.
BOOL ReroutaGetSessionConfig(LPCWSTR session, DWORD* value);
// Writes the session's "Config", creating the session key.
BOOL ReroutaSetSessionConfig(LPCWSTR session, DWORD value);

// Test seam: another key for the engine's settings (sessions below it as usual);
// NULL restores the engine's own key.
void ReroutaSetEngineKeyForTest(LPCWSTR key);
