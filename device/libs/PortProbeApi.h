// PortProbe.dll, the maker's ASIO-device enumeration library, as the module and its
// stand-in see it. The module loads it by name when it needs it (CPortProbeLibrary) and
// binds the two exports below by their undecorated names.
#pragma once

#include <windows.h>

// Called once for every ASIO device of the system, synchronously, on the thread that
// called PortProbeEnum: arguments 2 to 5 are the device's GUID as four DWORDs in memory
// order, argument 6 a DWORD of the device, argument 8 its ANSI identifier text and
// argument 9 the context given to PortProbeEnum; arguments 1 and 7 carry nothing the
// module reads. The callback returns TRUE.
typedef BOOL(WINAPI* PORTPROBECALLBACK)(DWORD reserved1, DWORD guid0, DWORD guid1, DWORD guid2, DWORD guid3,
                                        DWORD value, DWORD reserved7, LPCSTR id, void* context);

extern "C" {

// Walks the ASIO devices; the result is the library's.
DWORD WINAPI PortProbeEnum(PORTPROBECALLBACK callback, void* context);
// Resolved with PortProbeEnum and never called.
DWORD WINAPI PortProbeGetInfoEx(void);

} // extern "C"
