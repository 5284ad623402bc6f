// QZAudEp.dll, the maker's endpoint library, as the module and its stand-in see it.
//
// The module imports the library at link time (the import library comes from QZAudEp.def
// beside this header), so it does not load without it. Every function has the Windows API
// calling convention, an undecorated export name and returns tagQZAUDENDPOINTRESULT, 0 on
// success; other values are the library's and are passed up unchanged. Endpoints are
// named by their Windows Core Audio id strings; handles are the library's own.
//
// The records and ids the encoder and monitoring libraries share are declared here too.
#pragma once

#include <windows.h>
#include <guiddef.h>

#include <cstddef>

// Result of every call of QZAudEp.dll and QZAudMon.dll; 0 is success.
enum tagQZAUDENDPOINTRESULT : DWORD {
    QZAUDENDPOINTRESULT_OK = 0,
};

// The real-time encoders, as both libraries name them.
// {D61422D2-3A96-11DC-9057-00142240D3B6}
inline constexpr GUID QZAUDENCODER_DOLBY_DIGITAL_LIVE = {0xD61422D2, 0x3A96, 0x11DC, {0x90, 0x57, 0x00, 0x14, 0x22, 0x40, 0xD3, 0xB6}};
// {D61422D3-3A96-11DC-9057-00142240D3B6}
inline constexpr GUID QZAUDENCODER_DTS_INTERACTIVE = {0xD61422D3, 0x3A96, 0x11DC, {0x90, 0x57, 0x00, 0x14, 0x22, 0x40, 0xD3, 0xB6}};

// The encoders of an ASIO device (QZGetAvailableAudioEncoders): a count and that many
// GUIDs; the caller gives room for 32.
enum : DWORD { QZAUD_MAX_ENCODERS = 32 };
struct tagQZAUDENCODERCOLLECTION {
    DWORD count;
    GUID encoders[QZAUD_MAX_ENCODERS];
};
static_assert(sizeof(tagQZAUDENCODERCOLLECTION) == 516, "tagQZAUDENCODERCOLLECTION is 516 bytes");
static_assert(offsetof(tagQZAUDENCODERCOLLECTION, encoders) == 4, "encoders at byte 4");

// How monitoring onto an output is asked: 2 by a caller that has an endpoint, the same
// with bit 31 set by one that has only a device.
enum tagQZAUDOUTPUTMONITORINGFLAG : DWORD {
    QZAUDOUTPUTMONITORINGFLAG_ENDPOINT = 0x00000002,
    QZAUDOUTPUTMONITORINGFLAG_DEVICE = 0x80000002,
};

// The part of an input endpoint whose changes a control-change callback reports.
enum tagQZPARTSUBTYPE : DWORD {
    QZPARTSUBTYPE_VOLUME = 1,
    QZPARTSUBTYPE_MUTE = 2,
};

// What the callbacks receive. Each record carries the event-context GUID that the change
// was made with (the GUID given to the set that caused it).
struct QZAUDCONTROLCHANGERECORD {
    DWORD reserved[2];
    tagQZPARTSUBTYPE subtype;
    GUID eventContext;
};
static_assert(offsetof(QZAUDCONTROLCHANGERECORD, subtype) == 8, "part subtype at byte 8");
static_assert(offsetof(QZAUDCONTROLCHANGERECORD, eventContext) == 12, "event context at byte 12");

struct QZAUDVOLUMERECORD {
    DWORD reserved[2];
    GUID eventContext;
    DWORD muted;
    float masterVolume;  // 0.0 to 1.0
};
static_assert(offsetof(QZAUDVOLUMERECORD, eventContext) == 8, "event context at byte 8");
static_assert(offsetof(QZAUDVOLUMERECORD, muted) == 24, "muted flag at byte 24");
static_assert(offsetof(QZAUDVOLUMERECORD, masterVolume) == 28, "master volume at byte 28");

// The registered window message that announces, to every top-level window, that a global
// monitoring of an input endpoint started or stopped. Its parameters carry nothing a
// caller reads.
inline constexpr wchar_t QZAUDEP_INPUT_MONITOR_MESSAGE[] = L"QZWINMSG_AudioMonitoringStatusChanged_AudioInputEndpoint";

// Callbacks run on the library's threads.
typedef tagQZAUDENDPOINTRESULT(WINAPI* QZAUDVOLUMECALLBACK)(const QZAUDVOLUMERECORD* record, LONG context);
typedef tagQZAUDENDPOINTRESULT(WINAPI* QZAUDCONTROLCHANGECALLBACK)(const QZAUDCONTROLCHANGERECORD* record,
                                                                   LONG context);

extern "C" {

// ---- Encoders of an ASIO device ----
tagQZAUDENDPOINTRESULT WINAPI QZGetAvailableAudioEncoders(REFGUID asioDevice, tagQZAUDENCODERCOLLECTION* encoders);
tagQZAUDENDPOINTRESULT WINAPI QZGetRecommendedDefaultBufferingLatencyOfAudioEncoder(GUID encoder, DWORD* latency);

// ---- Global monitoring: an input heard through an output until stopped ----
tagQZAUDENDPOINTRESULT WINAPI QZStartGlobalMonitorAudioInputEndpoint(LPCWSTR input, LPCWSTR output, DWORD parameter);
tagQZAUDENDPOINTRESULT WINAPI QZStopGlobalMonitorAudioInputEndpoint(LPCWSTR input, LPCWSTR output);
tagQZAUDENDPOINTRESULT WINAPI QZGetGlobalMonitorAudioInputEndpointStatus(LPCWSTR input, LPCWSTR output, BOOL* active);
// The same for an output endpoint as the source.
tagQZAUDENDPOINTRESULT WINAPI QZStartGlobalMonitorAudioOutputEndpoint(LPCWSTR source, LPCWSTR output, DWORD parameter,
                                                                      tagQZAUDOUTPUTMONITORINGFLAG flag);
tagQZAUDENDPOINTRESULT WINAPI QZStopGlobalMonitorAudioOutputEndpoint(LPCWSTR source, LPCWSTR output,
                                                                     tagQZAUDOUTPUTMONITORINGFLAG flag);
tagQZAUDENDPOINTRESULT WINAPI QZGetGlobalMonitorAudioOutputEndpointStatus(LPCWSTR source, LPCWSTR output,
                                                                          BOOL* active);

// ---- Volume and mute of an endpoint; a set carries its event-context GUID ----
tagQZAUDENDPOINTRESULT WINAPI QZGetMasterVolume(LPCWSTR endpoint, int channel, float* volume);
tagQZAUDENDPOINTRESULT WINAPI QZSetMasterVolume(LPCWSTR endpoint, int channel, float volume, const GUID* eventContext);
tagQZAUDENDPOINTRESULT WINAPI QZGetMute(LPCWSTR endpoint, BOOL* muted);
tagQZAUDENDPOINTRESULT WINAPI QZSetMute(LPCWSTR endpoint, BOOL muted, const GUID* eventContext);

// ---- The playback volume and mute of an input endpoint ----
// Handles from the two opens, released by the two closes.
tagQZAUDENDPOINTRESULT WINAPI QZOpenMasterVolumeForTheOutputVolumeOfAudioInputEndpoint(LPCWSTR input, void** handle);
tagQZAUDENDPOINTRESULT WINAPI QZOpenMuteForTheOutputVolumeOfAudioInputEndpoint(LPCWSTR input, void** handle);
tagQZAUDENDPOINTRESULT WINAPI QZGetMasterVolumeForTheOutputVolumeOfAudioInputEndpoint(void* handle, int channel,
                                                                                      float* volume);
tagQZAUDENDPOINTRESULT WINAPI QZSetMasterVolumeForTheOutputVolumeOfAudioInputEndpoint(void* handle, int channel,
                                                                                      float volume,
                                                                                      const GUID* eventContext);
// The mute is reached either through the handle of the mute's open or by the input's id
// string in its place: the library tells the two apart.
tagQZAUDENDPOINTRESULT WINAPI QZGetMuteForTheOutputVolumeOfAudioInputEndpoint(const void* handleOrInput, BOOL* muted);
tagQZAUDENDPOINTRESULT WINAPI QZSetMuteForTheOutputVolumeOfAudioInputEndpoint(const void* handleOrInput, BOOL muted,
                                                                              const GUID* eventContext);
tagQZAUDENDPOINTRESULT WINAPI QZCloseMasterVolumeForTheOutputVolumeOfAudioInputEndpoint(void* handle);
tagQZAUDENDPOINTRESULT WINAPI QZCloseMuteForTheOutputVolumeOfAudioInputEndpoint(void* handle);

// ---- Change callbacks; after an unregister returns, no callback comes any more ----
tagQZAUDENDPOINTRESULT WINAPI QZRegisterVolumeCallback(LPCWSTR endpoint, QZAUDVOLUMECALLBACK callback, LONG context,
                                                       void** handle);
tagQZAUDENDPOINTRESULT WINAPI QZRegisterControlChangeCallback(LPCWSTR endpoint, tagQZPARTSUBTYPE part,
                                                              QZAUDCONTROLCHANGECALLBACK callback, LONG context,
                                                              void** handle);
tagQZAUDENDPOINTRESULT WINAPI QZUnregisterVolumeCallback(void* handle);
tagQZAUDENDPOINTRESULT WINAPI QZUnregisterControlChangeCallback(void* handle);

} // extern "C"
