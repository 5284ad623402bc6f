// QZAudMon.dll, the maker's monitoring library: encoded monitoring of an ASIO device's
// Loopmix input channel onto a Windows Core Audio render endpoint.
//
// The module loads the library on first use (CMonitorLibrary); its stand-in defines these
// functions. Every function has the Windows API calling convention, an undecorated export
// name and returns tagQZAUDENDPOINTRESULT, 0 on success. The window given to a start or
// stop is the caller's own: the library names it in the wParam of the status broadcast
// that follows the change, so that the caller can tell its own change from others'.
#pragma once

#include <windows.h>

#include <cstddef>

#include "device/libs/QZAudEpApi.h"

// The encoding of a monitoring, passed by value to a start and filled by a status query.
struct tagQZAUDENCODING {
    DWORD size;          // 52
    GUID encoder;        // QZAUDENCODER_..., or GUID_NULL for none
    DWORD encoderFlag;   // QZAUDENCODING_ENCODER_SET when an encoder is set, else 0
    DWORD reserved24;    // 0
    BYTE reserved28[24];
};
static_assert(sizeof(tagQZAUDENCODING) == 52, "tagQZAUDENCODING is 52 bytes");
static_assert(offsetof(tagQZAUDENCODING, encoder) == 4, "encoder id at byte 4");
static_assert(offsetof(tagQZAUDENCODING, encoderFlag) == 20, "encoder flag at byte 20");
static_assert(offsetof(tagQZAUDENCODING, reserved24) == 24, "DWORD at byte 24");

enum : DWORD {
    QZAUDENCODING_ENCODER_SET = 8,
    // What every start passes between the latency and the monitoring flag.
    QZAUDMON_START_MODE = 2,
};

// The registered window message that the library posts to every top-level window after a
// monitoring of the Loopmix input channel started or stopped; wParam is the window that
// asked for the change.
inline constexpr wchar_t QZAUDMON_STATUS_MESSAGE[] = L"QZWINMSG_AudioMonitoringStatusChanged_ASIOLoopmixInputChannel";

extern "C" {

tagQZAUDENDPOINTRESULT WINAPI QZStartGlobalMonitorASIOLoopmixInputChannelEx(REFGUID asioDevice, LPCWSTR output,
                                                                            DWORD latency, DWORD mode,
                                                                            tagQZAUDOUTPUTMONITORINGFLAG flag,
                                                                            tagQZAUDENCODING encoding, HWND window);
// A NULL output stops the monitoring on every output.
tagQZAUDENDPOINTRESULT WINAPI QZStopGlobalMonitorASIOLoopmixInputChannel(REFGUID asioDevice, LPCWSTR output,
                                                                        HWND window);
tagQZAUDENDPOINTRESULT WINAPI QZGetGlobalMonitorASIOLoopmixInputChannelStatus(REFGUID asioDevice, LPCWSTR output,
                                                                             BOOL* active,
                                                                             tagQZAUDENCODING* encoding);

} // extern "C"
