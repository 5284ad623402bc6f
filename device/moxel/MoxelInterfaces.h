// The device server's objects, declared by vtable slot.
//
// The server's objects are known by the order of their methods, not by names: slot 0 to 2
// are IUnknown's, and every further slot returns an HRESULT with the standard calling
// convention. Slots whose use the module does not know are declared as ReservedN with
// no arguments; the callee pops the arguments of a standard call, so every slot's
// argument list is part of the binary contract, and the simulated server implements
// these declarations exactly. The ids of the interfaces are in MoxelIds.h.
//
// Objects handed out through an out pointer carry one reference for the receiver.
// Strings given out as LPWSTR come from the task allocator (CoTaskMemFree).
#pragma once

#include <windows.h>
#include <objbase.h>
#include <unknwn.h>

#include "device/moxel/MoxelIds.h"
#include "device/moxel/MoxelRecords.h"

// Endpoint flows (IMoxelEndpointEnum::GetEndpoint) and endpoint state bits.
enum : DWORD {
    MOXEL_FLOW_RENDER = 0,
    MOXEL_FLOW_CAPTURE = 1,
};
enum : DWORD {
    MOXEL_STATE_ACTIVE = 0x1,
    MOXEL_STATE_UNPLUGGED = 0x8,
};

// ---- Sink and notify source ----

// The module's event sink (IID_INotifySink). The server calls OnNotify on a thread of its
// own with the context that was given to the advise.
struct INotifySink : public IUnknown {
    STDMETHOD(OnNotify)(DWORD eventId, DWORD code, DWORD value, void* context) PURE;
};

// Reached by QueryInterface on a feature object (IID_IMoxelNotifySource).
struct IMoxelNotifySource : public IUnknown {
    STDMETHOD(Advise)(void* context, DWORD* cookie, INotifySink* sink) PURE;                // 3
    STDMETHOD(AdviseEx)(DWORD value, void* context, DWORD* cookie, INotifySink* sink) PURE; // 4
    STDMETHOD(Unadvise)(DWORD cookie) PURE;                                                   // 5
    STDMETHOD(EnableNotify)(DWORD value) PURE;                                                // 6
    STDMETHOD(DisableNotify)(DWORD value) PURE;                                               // 7
};

// Reached by QueryInterface on a feature object (IID_IMoxelRestore).
struct IMoxelRestore : public IUnknown {
    STDMETHOD(RestoreDefaults)() PURE;  // 3
};

// ---- Device, endpoint and the endpoint's device (no interface ids of their own) ----

// A device object: the host's device pointer and what the device enumerator gives.
struct IMoxelDevice : public IUnknown {
    STDMETHOD(Reserved3)() PURE;
    STDMETHOD(Reserved4)() PURE;
    STDMETHOD(Reserved5)() PURE;
    STDMETHOD(Reserved6)() PURE;
    STDMETHOD(GetInfo)(MoxelDeviceInfo* info) PURE;               // 7
    STDMETHOD(GetIds)(MoxelDeviceIds* ids) PURE;                  // 8
    STDMETHOD(GetFeature)(REFIID iid, IUnknown** feature) PURE;   // 9, instead of QueryInterface
};

struct IMoxelEndpointDevice;

// An endpoint object: the host's endpoint pointer and what the endpoint enumerator gives.
struct IMoxelEndpoint : public IUnknown {
    STDMETHOD(Reserved3)() PURE;
    STDMETHOD(Reserved4)() PURE;
    STDMETHOD(Reserved5)() PURE;
    STDMETHOD(Reserved6)() PURE;
    STDMETHOD(GetId)(DWORD* reserved, LPWSTR* id) PURE;              // 7
    STDMETHOD(GetNodeType)(GUID* nodeType) PURE;                     // 8
    STDMETHOD(GetFeature)(REFIID iid, IUnknown** feature) PURE;      // 9
    STDMETHOD(GetDevice)(IMoxelEndpointDevice** device) PURE;        // 10
};

// The device of an endpoint (IMoxelEndpoint::GetDevice).
struct IMoxelEndpointDevice : public IUnknown {
    STDMETHOD(Reserved3)() PURE;
    STDMETHOD(Reserved4)() PURE;
    STDMETHOD(Reserved5)() PURE;
    STDMETHOD(Reserved6)() PURE;
    STDMETHOD(GetIds)(MoxelDeviceIds* ids) PURE;                  // 7
    STDMETHOD(GetFeature)(REFIID iid, IUnknown** feature) PURE;   // 8, device-level features
    STDMETHOD(GetId)(DWORD* reserved, LPWSTR* id) PURE;           // 9
};

// ---- Enumerators (CLSID_MoxelEndpointEnum, CLSID_MoxelDeviceEnum) ----

// IID_IMoxelEndpointEnum. GetEndpoint gives endpoint number index of the flow among those
// whose state has a bit of stateMask; S_FALSE past the last one.
struct IMoxelEndpointEnum : public IUnknown {
    STDMETHOD(Reserved3)() PURE;
    STDMETHOD(Reserved4)() PURE;
    STDMETHOD(Reserved5)() PURE;
    STDMETHOD(Reserved6)() PURE;
    STDMETHOD(GetEndpoint)(DWORD index, DWORD flow, DWORD stateMask, IUnknown** endpoint) PURE;  // 7
};

// IID_IMoxelDeviceEnum, also the product enumerator. A cursor over the devices.
struct IMoxelDeviceEnum : public IUnknown {
    STDMETHOD(Reserved3)() PURE;
    STDMETHOD(Reserved4)() PURE;
    STDMETHOD(Reserved5)() PURE;
    STDMETHOD(Reserved6)() PURE;
    STDMETHOD(First)() PURE;                         // 7: S_OK when there is an entry
    STDMETHOD(Next)() PURE;                          // 8: S_OK when there is a next entry
    STDMETHOD(Check)() PURE;                         // 9: must not fail before GetCurrent
    STDMETHOD(Reset)() PURE;                         // 10
    STDMETHOD(GetCurrent)(IUnknown** device) PURE;   // 11: a device object
    STDMETHOD(IsValid)() PURE;                       // 12
};

// ---- Device-level interfaces of the device classes ----

// IID_IMoxelDeviceQuery, a device-level feature.
struct IMoxelDeviceQuery : public IUnknown {
    STDMETHOD(Query)(DWORD* value) PURE;  // 3
};

// IID_IMoxelDeviceInfoEx.
struct IMoxelDeviceInfoEx : public IUnknown {
    STDMETHOD(Reserved3)() PURE;
    STDMETHOD(Reserved4)() PURE;
    STDMETHOD(Reserved5)() PURE;
    STDMETHOD(Reserved6)() PURE;
    STDMETHOD(Reserved7)() PURE;
    STDMETHOD(Reserved8)() PURE;
    STDMETHOD(Reserved9)() PURE;
    STDMETHOD(Reserved10)() PURE;
    STDMETHOD(Reserved11)() PURE;
    STDMETHOD(Reserved12)() PURE;
    STDMETHOD(GetInfoEx)(DWORD size, MoxelDeviceInfoEx* info) PURE;  // 13
};

// IID_IMoxelPhysicalDevice: two operations of two DWORDs each, of unknown meaning.
struct IMoxelPhysicalDevice : public IUnknown {
    STDMETHOD(Slot3)(DWORD a, DWORD b) PURE;
    STDMETHOD(Slot4)(DWORD a, DWORD b) PURE;
};

// ---- Small feature interfaces ----

// IID_IMoxelExactbitPlay: bit-matched playback.
struct IMoxelExactbitPlay : public IUnknown {
    STDMETHOD(Enable)() PURE;                 // 3
    STDMETHOD(Disable)() PURE;                // 4
    STDMETHOD(IsEnabled)(BOOL* on) PURE;      // 5
};

// IID_IMoxelExactbitRec: bit-matched recording, the same slots.
struct IMoxelExactbitRec : public IUnknown {
    STDMETHOD(Enable)() PURE;
    STDMETHOD(Disable)() PURE;
    STDMETHOD(IsEnabled)(BOOL* on) PURE;
};

// IID_IMoxelFeature: whether the device supports a feature (a FEATURE_ id, by value).
struct IMoxelFeature : public IUnknown {
    STDMETHOD(IsSupported)(GUID feature, BOOL* supported) PURE;  // 3
};

// IID_IMoxelMixerRegPath: the registry path of the device's mixer settings, ANSI text
// whose part after the first backslash names a key under HKEY_LOCAL_MACHINE.
struct IMoxelMixerRegPath : public IUnknown {
    STDMETHOD(GetRegPath)(UINT size, char* buffer, DWORD* out) PURE;  // 3: size first
};

struct IMoxelClockCollection;
struct IMoxelClockItem;

// IID_IMoxelAudioProcessing: the way to the sample-rate clocks.
struct IMoxelAudioProcessing : public IUnknown {
    STDMETHOD(Reserved3)() PURE;
    STDMETHOD(Reserved4)() PURE;
    STDMETHOD(Reserved5)() PURE;
    STDMETHOD(Reserved6)() PURE;
    STDMETHOD(GetClocks)(IMoxelClockCollection** clocks) PURE;  // 7
};

// The device's clocks (no interface id; IMoxelAudioProcessing::GetClocks).
struct IMoxelClockCollection : public IUnknown {
    STDMETHOD(GetItem)(DWORD index, IMoxelClockItem** item) PURE;  // 3: fails past the last
    STDMETHOD(Reserved4)() PURE;
    STDMETHOD(Select)(DWORD index) PURE;                           // 5: the current clock
};

// Rate value of a clock's rate list that stands for an entry without a rate.
enum : DWORD { MOXEL_CLOCK_NO_RATE = 0xFFFFFFFF };

// One clock (no interface id; IMoxelClockCollection::GetItem). Rates are in Hz.
struct IMoxelClockItem : public IUnknown {
    STDMETHOD(GetFlag)(DWORD* flag) PURE;                  // 3: the clock page takes the first clock whose flag is 0
    STDMETHOD(GetRate)(DWORD index, DWORD* rate) PURE;     // 4: fails past the last
    STDMETHOD(GetCurrentRate)(DWORD* rate) PURE;           // 5
    STDMETHOD(SetRate)(DWORD rate) PURE;                   // 6
};

// IID_IMoxelAudDevMode: the device's modes, each named by a GUID.
struct IMoxelAudDevMode : public IUnknown {
    STDMETHOD(GetMode)(DWORD index, GUID* mode) PURE;      // 3: fails past the last
    STDMETHOD(GetModeFlag)(GUID mode, DWORD* flag) PURE;   // 4
    STDMETHOD(Slot5)(DWORD value) PURE;
    STDMETHOD(Slot6)(DWORD value) PURE;
    STDMETHOD(Slot7)(GUID mode) PURE;
    STDMETHOD(Slot8)(GUID mode) PURE;
};

// ---- Decoders, real-time encoders and the S/PDIF part ----

// IID_IMoxelDolby: the Dolby decoder. Settings and the map mode take 0, 1 or 2.
struct IMoxelDolby : public IUnknown {
    STDMETHOD(IsEnabled)(BOOL* on) PURE;           // 3: the decoder switch
    STDMETHOD(SetEnabled)(BOOL on) PURE;           // 4
    STDMETHOD(GetSetting1)(DWORD* value) PURE;     // 5
    STDMETHOD(SetSetting1)(DWORD value) PURE;      // 6
    STDMETHOD(GetSetting2)(DWORD* value) PURE;     // 7
    STDMETHOD(SetSetting2)(DWORD value) PURE;      // 8
    STDMETHOD(GetSetting3)(DWORD* value) PURE;     // 9
    STDMETHOD(SetSetting3)(DWORD value) PURE;      // 10
    STDMETHOD(GetSMapMode)(DWORD* mode) PURE;      // 11
    STDMETHOD(SetSMapMode)(DWORD mode) PURE;       // 12
};

// IID_IMoxelDolbyDigitalBoost: the Dolby Digital boost switch of a Dolby decoder.
struct IMoxelDolbyDigitalBoost : public IUnknown {
    STDMETHOD(IsEnabled)(BOOL* on) PURE;   // 3
    STDMETHOD(SetEnabled)(BOOL on) PURE;   // 4
};

// IID_IMoxelDTS: the DTS decoder.
struct IMoxelDTS : public IUnknown {
    STDMETHOD(IsEnabled)(BOOL* on) PURE;           // 3: the decoder switch
    STDMETHOD(SetEnabled)(BOOL on) PURE;           // 4
    STDMETHOD(GetSetting1)(DWORD* value) PURE;     // 5: 0, 1 or 2
    STDMETHOD(SetSetting1)(DWORD value) PURE;      // 6
    STDMETHOD(GetSetting2)(DWORD* value) PURE;     // 7
    STDMETHOD(SetSetting2)(DWORD value) PURE;      // 8
    STDMETHOD(GetSMapMode)(DWORD* mode) PURE;      // 9: 0, 1 or 2
    STDMETHOD(SetSMapMode)(DWORD mode) PURE;       // 10
};

// IID_IMoxelDolbyDigitalLive and IID_IMoxelDTSInteractive: a real-time encoder; both have
// these slots.
struct IMoxelRealtimeEncoder : public IUnknown {
    STDMETHOD(Enable)() PURE;                              // 3
    STDMETHOD(Disable)() PURE;                             // 4
    STDMETHOD(IsEnabled)(BOOL* on) PURE;                   // 5
    STDMETHOD(Slot6)(DWORD value) PURE;                    // 6
    STDMETHOD(Slot7)(MoxelEncoderRecord record) PURE;      // 7: the record by value
};

// IID_IMoxelSpdif: the S/PDIF part of a device. The objects it gives have no interface id
// of their own (IMoxelSpdifOut, IMoxelSpdifIn).
struct IMoxelSpdif : public IUnknown {
    STDMETHOD(GetOutput)(DWORD index, IUnknown** output) PURE;  // 3
    STDMETHOD(GetInput)(DWORD index, IUnknown** input) PURE;    // 4
};

// An S/PDIF output. Mode codes are output sample rates (MOXEL_SPDIF_RATE_...).
struct IMoxelSpdifOut : public IUnknown {
    STDMETHOD(EnumMode)(DWORD index, DWORD* code) PURE;  // 3: not S_OK past the last mode
    STDMETHOD(GetMode)(DWORD* code) PURE;                // 4
    STDMETHOD(SetMode)(DWORD code) PURE;                 // 5
};

// IID_IMoxelSpkSPDIFOut: whether the speaker path goes to an S/PDIF output.
struct IMoxelSpkSPDIFOut : public IUnknown {
    STDMETHOD(IsEnabled)(BOOL* on) PURE;  // 3
    STDMETHOD(Enable)() PURE;             // 4
    STDMETHOD(Disable)() PURE;            // 5
};

// An S/PDIF input: two switches and two status queries.
struct IMoxelSpdifIn : public IUnknown {
    STDMETHOD(GetInfo)(DWORD* first, DWORD* second) PURE;  // 3
    STDMETHOD(GetState)(DWORD* state) PURE;                // 4
    STDMETHOD(Slot5)(DWORD value) PURE;                    // 5
    STDMETHOD(GetSetting1)(BOOL* on) PURE;                 // 6
    STDMETHOD(SetSetting1)(BOOL on) PURE;                  // 7
    STDMETHOD(GetSetting2)(BOOL* on) PURE;                 // 8
    STDMETHOD(SetSetting2)(BOOL on) PURE;                  // 9
    // 10: ANSI text into a buffer of MOXEL_SPDIF_TEXT_SIZE bytes; a text that fills the
    // buffer has no NUL.
    STDMETHOD(GetText)(char* text) PURE;
};

// IID_IMoxelSpeakerCtrl, reached by QueryInterface of the speaker-configuration interface.
struct IMoxelSpeakerCtrl : public IUnknown {
    STDMETHOD(Enum)(DWORD index, DWORD* value) PURE;  // 3
    STDMETHOD(Slot4)(DWORD a, DWORD b) PURE;          // 4
    STDMETHOD(Slot5)(DWORD a, DWORD b) PURE;          // 5
};

// ---- Wireless audio and zones ----
// The module passes every argument of these slots through without knowing its meaning;
// each is one 32-bit value.

// IID_IMoxelWirelessCtrl: the first wireless control.
struct IMoxelWirelessCtrl : public IUnknown {
    STDMETHOD(GetEntry)(DWORD index, DWORD* state, DWORD* second) PURE;  // 3
    STDMETHOD(Slot4)(DWORD a) PURE;                                      // 4
    STDMETHOD(Slot5)(DWORD a) PURE;                                      // 5
    STDMETHOD(GetTNumber)(DWORD* tNumber) PURE;                          // 6
    STDMETHOD(Slot7)(DWORD a) PURE;                                      // 7
    STDMETHOD(Enable)() PURE;                                            // 8
    STDMETHOD(Disable)() PURE;                                           // 9
};

// IID_IMoxelWirelessCtrl2 and IID_IMoxelWirelessCtrlEndpointCentricApp2: the later wireless
// controls, both with these slots.
struct IMoxelWirelessCtrl2 : public IUnknown {
    STDMETHOD(GetEntry)(DWORD index, DWORD* state, DWORD* second) PURE;  // 3
    STDMETHOD(Slot4)(DWORD a, DWORD b, DWORD c) PURE;                    // 4
    STDMETHOD(Slot5)(DWORD a, DWORD b) PURE;                             // 5
    STDMETHOD(Slot6)(DWORD a, DWORD b) PURE;                             // 6
    STDMETHOD(GetTNumber)(DWORD* tNumber) PURE;                          // 7
    STDMETHOD(Slot8)(DWORD a) PURE;                                      // 8
    STDMETHOD(Enable)() PURE;                                            // 9
    STDMETHOD(Disable)() PURE;                                           // 10
};

// IID_IMoxelWirelessRFChannel: radio channel control.
struct IMoxelWirelessRFChannel : public IUnknown {
    STDMETHOD(Slot3)(DWORD a, DWORD b) PURE;
    STDMETHOD(Slot4)(DWORD a) PURE;
    STDMETHOD(Slot5)(DWORD a) PURE;
};

// IID_IMoxelWirelessRemoteTransport.
struct IMoxelWirelessRemoteTransport : public IUnknown {
    STDMETHOD(Slot3)(DWORD a) PURE;
    STDMETHOD(Slot4)(DWORD a, DWORD b, DWORD c, DWORD d) PURE;
    STDMETHOD(Slot5)(DWORD a, DWORD b, DWORD c, DWORD d, DWORD e) PURE;
    STDMETHOD(Slot6)(DWORD a) PURE;
    STDMETHOD(Slot7)(DWORD a, DWORD b, DWORD c) PURE;
    STDMETHOD(Slot8)(DWORD a, DWORD b, DWORD c, DWORD d, DWORD e, DWORD f) PURE;
    STDMETHOD(Slot9)(DWORD a) PURE;
};

// IID_IMoxelWirelessStreamingEndpoint and IID_IMoxelForEndpointCentricApp: the module only
// attaches them; it calls nothing beyond IUnknown.
struct IMoxelWirelessStreamingEndpoint : public IUnknown {};
struct IMoxelForEndpointCentricApp : public IUnknown {};

// IID_IMoxelEndpointWirelessZone.
struct IMoxelEndpointWirelessZone : public IUnknown {
    STDMETHOD(Slot3)(DWORD a) PURE;
    STDMETHOD(Slot4)(DWORD a) PURE;
    STDMETHOD(Slot5)(DWORD a) PURE;
};

// IID_IMoxelEndpointWirelessSignalStrength.
struct IMoxelEndpointWirelessSignalStrength : public IUnknown {
    STDMETHOD(Slot3)(DWORD a, DWORD b, DWORD c) PURE;
    STDMETHOD(Slot4)(DWORD a) PURE;
    STDMETHOD(Slot5)(DWORD a) PURE;
};

// IID_IMoxelWirelessResync.
struct IMoxelWirelessResync : public IUnknown {
    STDMETHOD(Resync)() PURE;  // 3
};

// IID_IMoxelZone: the first interface of a zone object.
struct IMoxelZone : public IUnknown {
    STDMETHOD(GetZoneCount)(DWORD* count) PURE;  // 3
    STDMETHOD(Slot4)(DWORD a, DWORD b) PURE;     // 4
    STDMETHOD(Slot5)(DWORD a, DWORD b) PURE;     // 5
    STDMETHOD(ResetZones)() PURE;                // 6
};

// IID_IMoxelZone2: the second interface of a zone object; the module uses its slot 7 only.
struct IMoxelZone2 : public IUnknown {
    STDMETHOD(Reserved3)() PURE;
    STDMETHOD(Reserved4)() PURE;
    STDMETHOD(Reserved5)() PURE;
    STDMETHOD(Reserved6)() PURE;
    STDMETHOD(Slot7)(DWORD a) PURE;  // 7
};

// ---- Speaker configuration ----

// IID_IMoxelSpeakerConfig: the speaker modes of an endpoint or device, by the server's own
// indexes.
struct IMoxelSpeakerConfig : public IUnknown {
    STDMETHOD(GetModeCount)(UINT* count) PURE;                          // 3
    STDMETHOD(GetModeInfo)(UINT index, SpeakerModeInfo* info) PURE;     // 4
    STDMETHOD(GetAltModeIndex)(DWORD* index) PURE;                      // 5
    STDMETHOD(GetCurrentMode)(UINT* index) PURE;                        // 6
    STDMETHOD(SelectMode)(UINT index, DWORD flags) PURE;                // 7
};

// IID_IMoxelSpeakerConfigEx: the basic slots in the same places, then four more.
struct IMoxelSpeakerConfigEx : public IMoxelSpeakerConfig {
    STDMETHOD(GetSpeakerInfo)(GUID* mode, DWORD* physical, DWORD* fullRange) PURE;                // 8
    STDMETHOD(SelectModeByGuid)(const GUID* mode, DWORD channelMask, DWORD reserved, DWORD flags) PURE;  // 9
    STDMETHOD(Slot10)(DWORD a, DWORD b, DWORD c) PURE;                                            // 10
    STDMETHOD(Slot11)(DWORD a, DWORD b, DWORD c, DWORD d) PURE;                                   // 11
};

// IID_IMoxelSpeakerAux, reached by QueryInterface on the extended interface.
struct IMoxelSpeakerAux : public IUnknown {
    STDMETHOD(Slot3)(DWORD value) PURE;
};

// ---- HDMI ----

// IID_IMoxelHdmiDevice: the HDMI part of a device. Outputs and inputs are objects without
// an interface id of their own (IMoxelHdmiOutput, IMoxelHdmiInput).
struct IMoxelHdmiDevice : public IUnknown {
    STDMETHOD(GetOutput)(DWORD index, IUnknown** output) PURE;  // 3
    STDMETHOD(GetInput)(DWORD index, IUnknown** input) PURE;    // 4
    STDMETHOD(SetEnabled)(BOOL on) PURE;                        // 5
    STDMETHOD(IsEnabled)(BOOL* on) PURE;                        // 6
};

struct IMoxelHdmiOutput : public IUnknown {
    STDMETHOD(EnumMode)(DWORD index, DWORD* mode) PURE;   // 3: fails past the last
    STDMETHOD(GetMode)(DWORD* mode) PURE;                 // 4
    STDMETHOD(SetMode)(DWORD mode) PURE;                  // 5
    STDMETHOD(SetSetting1)(BOOL on) PURE;                 // 6
    STDMETHOD(GetSetting1)(BOOL* on) PURE;                // 7
    STDMETHOD(GetChannelMask)(DWORD* mask) PURE;          // 8: speaker-position bits
    STDMETHOD(SetSetting2)(BOOL on) PURE;                 // 9
    STDMETHOD(GetSetting2)(BOOL* on) PURE;                // 10
};

struct IMoxelHdmiInput : public IUnknown {
    STDMETHOD(EnumMode)(DWORD index, DWORD* mode) PURE;   // 3: fails past the last
    STDMETHOD(GetMode)(DWORD* mode) PURE;                 // 4
    STDMETHOD(SetMode)(DWORD mode) PURE;                  // 5
    STDMETHOD(SetEnabled)(BOOL on) PURE;                  // 6
    STDMETHOD(IsEnabled)(BOOL* on) PURE;                  // 7
};

// ---- Headphone settings ----

// IID_IMoxelHeadphone: settings addressed by id; EnumSetting gives the id at an index and
// fails past the last.
struct IMoxelHeadphone : public IUnknown {
    STDMETHOD(Slot3)(DWORD value) PURE;                       // 3
    STDMETHOD(EnumSetting)(DWORD index, DWORD* id) PURE;      // 4
    STDMETHOD(GetSetting)(DWORD id, BOOL* on) PURE;           // 5
    STDMETHOD(SetSetting)(DWORD id, BOOL on) PURE;            // 6
};

// ---- Jacks ----

// IID_IMoxelJackEnum: the jacks of a device; GetJack fails past the last.
struct IMoxelJackEnum : public IUnknown {
    STDMETHOD(GetJack)(DWORD index, IUnknown** jack) PURE;  // 3
};

// A jack object (no interface id). The record (MoxelJackRecord) and the id string come
// from the task allocator.
struct IMoxelJack : public IUnknown {
    STDMETHOD(GetRecord)(DWORD* size, BYTE** record) PURE;       // 3
    STDMETHOD(GetEndpointId)(DWORD* reserved, LPWSTR* id) PURE;  // 4
};

// IID_IMoxelJackFunctions, by QueryInterface on a jack: the functions it can take.
struct IMoxelJackFunctions : public IUnknown {
    STDMETHOD(EnumFunction)(DWORD index, GUID* function, DWORD* type) PURE;  // 3: fails past the last
    STDMETHOD(GetFunction)(DWORD* index) PURE;                               // 4
    STDMETHOD(SetFunction)(DWORD index) PURE;                                // 5
    STDMETHOD(Slot6)(DWORD a, DWORD b, DWORD c) PURE;                        // 6
};

// IID_IMoxelJackAux, by QueryInterface on a jack.
struct IMoxelJackAux : public IUnknown {
    STDMETHOD(GetAuxValue)(DWORD* value) PURE;  // 3
};

// ---- Playback redirection ----

// IID_IMoxelRrx: six operations of unknown meaning.
struct IMoxelRrx : public IUnknown {
    STDMETHOD(Slot3)(DWORD value) PURE;
    STDMETHOD(Slot4)() PURE;
    STDMETHOD(Slot5)() PURE;
    STDMETHOD(Slot6)() PURE;
    STDMETHOD(Slot7)() PURE;
    STDMETHOD(Slot8)(DWORD value) PURE;
};

// ---- Upmix and its modes ----

// IID_IMoxelUpmix: upmixing on and off, and the list of modes, one of which is current.
// EnumMode fails past the last mode; a mode object carries one reference for the caller.
struct IMoxelUpmix : public IUnknown {
    STDMETHOD(EnumMode)(UINT index, IUnknown** mode) PURE;   // 3
    STDMETHOD(GetCurrentMode)(DWORD* index) PURE;            // 4
    STDMETHOD(SetCurrentMode)(DWORD index) PURE;             // 5
    STDMETHOD(Slot6)(DWORD value) PURE;                      // 6
    STDMETHOD(Enable)() PURE;                                // 7
    STDMETHOD(Disable)() PURE;                               // 8
    STDMETHOD(IsEnabled)(BOOL* on) PURE;                     // 9
};

// An upmix mode object (no interface id of its own). GetType may answer E_ACCESSDENIED
// and still report the type. The typed interfaces below share its slot 3.
struct IMoxelUpmixMode : public IUnknown {
    STDMETHOD(GetType)(DWORD* type) PURE;  // 3: MOXEL_UPMIX_...
};

// IID_IMoxelStWidening, IID_IMoxelStSurround, IID_IMoxelPanora1 and IID_IMoxelPanora2: a
// range query, a read and a write of one value.
struct IMoxelSurroundMode : public IMoxelUpmixMode {
    STDMETHOD(GetRange)(float* minimum, float* maximum, float* step, float* extra) PURE;  // 4
    STDMETHOD(GetValue)(float* value) PURE;                                             // 5
    STDMETHOD(SetValue)(float value) PURE;                                              // 6
};

// IID_IMoxelProLogic: nothing beyond the type.
struct IMoxelProLogic : public IMoxelUpmixMode {};

// IID_IMoxelPanora3: a level with its range, two switches and further one-value slots.
struct IMoxelPanora3 : public IMoxelUpmixMode {
    STDMETHOD(GetLevelRange)(float* minimum, float* maximum, float* step, float* extra) PURE;  // 4
    STDMETHOD(GetLevel)(float* level) PURE;                                                  // 5
    STDMETHOD(SetLevel)(float level) PURE;                                                   // 6
    STDMETHOD(Slot7)(DWORD value) PURE;
    STDMETHOD(Slot8)(DWORD value) PURE;
    STDMETHOD(Slot9)(DWORD value) PURE;
    STDMETHOD(Slot10)(DWORD value) PURE;
    STDMETHOD(GetSwitch1)(DWORD* on) PURE;   // 11
    STDMETHOD(SetSwitch1)(DWORD on) PURE;    // 12: 0 or 1
    STDMETHOD(GetSwitch2)(DWORD* on) PURE;   // 13
    STDMETHOD(SetSwitch2)(DWORD on) PURE;    // 14: 0 or 1
    STDMETHOD(Slot15)(DWORD value) PURE;
    STDMETHOD(Slot16)(DWORD value) PURE;
    STDMETHOD(Slot17)(DWORD value) PURE;
    STDMETHOD(Slot18)(DWORD value) PURE;
    STDMETHOD(Slot19)(DWORD value) PURE;
};

// IID_IMoxelDTSNeoPC: the DTS Neo:PC mode. Mode codes 0 and 1; rate codes
// MOXEL_NEOPC_RATE_...; levels are floats with the step the range reports.
struct IMoxelDTSNeoPC : public IMoxelUpmixMode {
    STDMETHOD(EnumMode)(UINT index, DWORD* code) PURE;                                       // 4
    STDMETHOD(EnumSampleRate)(UINT index, DWORD* code) PURE;                                 // 5
    STDMETHOD(GetMode)(DWORD* code) PURE;                                                    // 6
    STDMETHOD(SetMode)(DWORD code) PURE;                                                     // 7
    STDMETHOD(GetLevelRange)(float* minimum, float* maximum, float* step, float* extra) PURE;  // 8
    STDMETHOD(GetLevel)(float* level) PURE;                                                  // 9
    STDMETHOD(SetLevel)(float level) PURE;                                                   // 10
};

// ---- Console objects ----

// The object a console control (CConsoleControl) is attached to; no page attaches one. Slot
// 18 gives the device object it belongs to.
struct IMoxelConsoleObject : public IUnknown {
    STDMETHOD(Reserved3)() PURE;
    STDMETHOD(Reserved4)() PURE;
    STDMETHOD(Reserved5)() PURE;
    STDMETHOD(Reserved6)() PURE;
    STDMETHOD(Reserved7)() PURE;
    STDMETHOD(Reserved8)() PURE;
    STDMETHOD(Reserved9)() PURE;
    STDMETHOD(Reserved10)() PURE;
    STDMETHOD(Reserved11)() PURE;
    STDMETHOD(Reserved12)() PURE;
    STDMETHOD(Reserved13)() PURE;
    STDMETHOD(Reserved14)() PURE;
    STDMETHOD(Reserved15)() PURE;
    STDMETHOD(Reserved16)() PURE;
    STDMETHOD(Reserved17)() PURE;
    STDMETHOD(GetDevice)(IUnknown** device) PURE;  // 18
};

// ---- Microphone effects ----

// IID_IMoxelAmbrixEnvironment: an environmental effect. The level is a float inside the
// range GetRange reports; its fourth value has no use in the module.
struct IMoxelAmbrixEnvironment : public IUnknown {
    STDMETHOD(GetRange)(float* minimum, float* maximum, float* step, float* fourth) PURE;  // 3
    STDMETHOD(GetValue)(float* value) PURE;                                                // 4
    STDMETHOD(SetValue)(float value) PURE;                                                 // 5
    STDMETHOD(Enable)() PURE;                                                              // 6
    STDMETHOD(Disable)() PURE;                                                             // 7
    STDMETHOD(IsEnabled)(BOOL* on) PURE;                                                   // 8
};

// IID_IMoxelMicReverb: the microphone reverb's parameters, one setter each on the even
// slots 4 to 50. The slots between them (and slot 3) are the server's; the module does not
// use them. Levels are signed integers, times and ratios floats.
struct IMoxelMicReverb : public IUnknown {
    STDMETHOD(Reserved3)() PURE;
    STDMETHOD(SetEnvironment)(LONG index) PURE;                 // 4
    STDMETHOD(Reserved5)() PURE;
    STDMETHOD(SetEnvironmentSize)(float size) PURE;             // 6
    STDMETHOD(Reserved7)() PURE;
    STDMETHOD(SetEnvironmentDiffusion)(float diffusion) PURE;   // 8
    STDMETHOD(Reserved9)() PURE;
    STDMETHOD(SetRoom)(LONG level) PURE;                        // 10
    STDMETHOD(Reserved11)() PURE;
    STDMETHOD(SetRoomHF)(LONG level) PURE;                      // 12
    STDMETHOD(Reserved13)() PURE;
    STDMETHOD(SetRoomLF)(LONG level) PURE;                      // 14
    STDMETHOD(Reserved15)() PURE;
    STDMETHOD(SetDecayTime)(float seconds) PURE;                // 16
    STDMETHOD(Reserved17)() PURE;
    STDMETHOD(SetDecayHFRatio)(float ratio) PURE;               // 18
    STDMETHOD(Reserved19)() PURE;
    STDMETHOD(SetDecayLFRatio)(float ratio) PURE;               // 20
    STDMETHOD(Reserved21)() PURE;
    STDMETHOD(SetReflections)(LONG level) PURE;                 // 22
    STDMETHOD(Reserved23)() PURE;
    STDMETHOD(SetReflectionsDelay)(float seconds) PURE;         // 24
    STDMETHOD(Reserved25)() PURE;
    STDMETHOD(SetReflectionsPan)(MoxelVector pan) PURE;         // 26
    STDMETHOD(Reserved27)() PURE;
    STDMETHOD(SetReverb)(LONG level) PURE;                      // 28
    STDMETHOD(Reserved29)() PURE;
    STDMETHOD(SetReverbDelay)(float seconds) PURE;              // 30
    STDMETHOD(Reserved31)() PURE;
    STDMETHOD(SetReverbPan)(MoxelVector pan) PURE;              // 32
    STDMETHOD(Reserved33)() PURE;
    STDMETHOD(SetEchoTime)(float seconds) PURE;                 // 34
    STDMETHOD(Reserved35)() PURE;
    STDMETHOD(SetEchoDepth)(float depth) PURE;                  // 36
    STDMETHOD(Reserved37)() PURE;
    STDMETHOD(SetModulationTime)(float seconds) PURE;           // 38
    STDMETHOD(Reserved39)() PURE;
    STDMETHOD(SetModulationDepth)(float depth) PURE;            // 40
    STDMETHOD(Reserved41)() PURE;
    STDMETHOD(SetAirAbsorptionHF)(float level) PURE;            // 42
    STDMETHOD(Reserved43)() PURE;
    STDMETHOD(SetHFReference)(float hertz) PURE;                // 44
    STDMETHOD(Reserved45)() PURE;
    STDMETHOD(SetLFReference)(float hertz) PURE;                // 46
    STDMETHOD(Reserved47)() PURE;
    STDMETHOD(SetRoomRolloffFactor)(float factor) PURE;         // 48
    STDMETHOD(Reserved49)() PURE;
    STDMETHOD(SetFlags)(DWORD flags) PURE;                      // 50
};

// IID_IMoxelEfxLoopBack: whether the microphone's effects loop-back carries an effect,
// named by its interface id (IID_IMoxelSilencer, IID_IMoxelPitchShift, IID_IMoxelMicReverb).
struct IMoxelEfxLoopBack : public IUnknown {
    STDMETHOD(QueryEffect)(const GUID* effect, BOOL* available) PURE;  // 3
};

// IID_IMoxelSilencer: the microphone's noise silencer.
struct IMoxelSilencer : public IUnknown {
    STDMETHOD(Enable)() PURE;               // 3
    STDMETHOD(Disable)() PURE;              // 4
    STDMETHOD(IsEnabled)(BOOL* on) PURE;    // 5
};

// IID_IMoxelPitchShift: the software pitch shift, whose switch gates the voice-effect
// presets. Slots 6 to 10 are of unknown meaning.
struct IMoxelPitchShift : public IUnknown {
    STDMETHOD(Enable)() PURE;                                                  // 3
    STDMETHOD(Disable)() PURE;                                                 // 4
    STDMETHOD(IsEnabled)(BOOL* on) PURE;                                       // 5
    STDMETHOD(Slot6)(GUID value, DWORD a, DWORD b) PURE;                       // 6
    STDMETHOD(Slot7)(DWORD a) PURE;                                            // 7
    STDMETHOD(Slot8)(DWORD a, DWORD b, DWORD c, DWORD d, DWORD e) PURE;        // 8
    STDMETHOD(Slot9)(DWORD a, DWORD b) PURE;                                   // 9
    STDMETHOD(Slot10)(DWORD a, float b) PURE;                                  // 10
};

// IID_IMoxelVoxmorphPreset: the voice-effect presets, each a MoxelVoxmorphPresetRecord.
// EnumPreset answers S_OK for every index below the number of presets.
struct IMoxelVoxmorphPreset : public IUnknown {
    STDMETHOD(Reserved3)() PURE;
    STDMETHOD(Reserved4)() PURE;
    STDMETHOD(Reserved5)() PURE;
    STDMETHOD(Reserved6)() PURE;
    STDMETHOD(EnumPreset)(DWORD index, DWORD* out, MoxelVoxmorphPresetRecord* record) PURE;   // 7
    STDMETHOD(GetCurrentPreset)(MoxelVoxmorphPresetRecord* record) PURE;                      // 8
    STDMETHOD(SetCurrentPreset)(const MoxelVoxmorphPresetRecord* record) PURE;                // 9
    STDMETHOD(Reserved10)() PURE;
    STDMETHOD(Reserved11)() PURE;
    STDMETHOD(Reserved12)() PURE;
    STDMETHOD(SetParameters)(DWORD a, DWORD b, DWORD c, DWORD d, DWORD e, DWORD f) PURE;      // 13
    // 14: the preset's display name, in the language of SetLanguage, into a buffer of
    // MOXEL_PRESET_NAME_CHARS characters.
    STDMETHOD(GetPresetName)(const MoxelVoxmorphPresetRecord* record, WCHAR* name) PURE;
    STDMETHOD(SetLanguage)(DWORD language) PURE;                                              // 15
};

// Size of GetPresetName's buffer, in characters.
enum : DWORD { MOXEL_PRESET_NAME_CHARS = 128 };

// IID_IMoxelSpdifInRate: the rate of the device's S/PDIF input, as a code
// MOXEL_SPDIF_IN_RATE_...
struct IMoxelSpdifInRate : public IUnknown {
    STDMETHOD(Reserved3)() PURE;
    STDMETHOD(GetRate)(DWORD* code) PURE;  // 4
};

// ---- THX playback effects ----
// The server defines what most of these slots mean; the module knows their argument
// shapes only. An argument of unknown meaning is a DWORD_PTR, which holds a number or a
// pointer alike and is passed on unchanged.

// IID_IMoxelTHXPanora, IID_IMoxelTHXLevelo and IID_IMoxelTHXSpeechlift: an effect that is
// switched on and off, with one group of settings.
struct IMoxelTHXEffect : public IUnknown {
    STDMETHOD(Enable)() PURE;                                                 // 3
    STDMETHOD(Disable)() PURE;                                                // 4
    STDMETHOD(Slot5)(DWORD_PTR a) PURE;                                       // 5
    STDMETHOD(Slot6)(DWORD_PTR a, DWORD_PTR b, DWORD_PTR c, DWORD_PTR d) PURE; // 6
    STDMETHOD(Slot7)(float value) PURE;                                       // 7
    STDMETHOD(Slot8)(DWORD_PTR a) PURE;                                       // 8
};

// IID_IMoxelTHXClarivo: the effect with a second group of settings.
struct IMoxelTHXClarivo : public IMoxelTHXEffect {
    STDMETHOD(Slot9)(DWORD_PTR a, DWORD_PTR b, DWORD_PTR c, DWORD_PTR d) PURE;  // 9
    STDMETHOD(Slot10)(float value) PURE;                                       // 10
    STDMETHOD(Slot11)(DWORD_PTR a) PURE;                                       // 11
};

// IID_IMoxelTHXSubtone: the effect with a second switch and further settings.
struct IMoxelTHXSubtone : public IMoxelTHXEffect {
    STDMETHOD(Slot9)(DWORD_PTR a, DWORD_PTR b, DWORD_PTR c, DWORD_PTR d) PURE;   // 9
    STDMETHOD(Enable2)() PURE;                                                  // 10
    STDMETHOD(Disable2)() PURE;                                                 // 11
    STDMETHOD(Slot12)(DWORD_PTR a) PURE;                                        // 12
    STDMETHOD(Slot13)(float value) PURE;                                        // 13
    STDMETHOD(Slot14)(DWORD_PTR a) PURE;                                        // 14
    STDMETHOD(Slot15)(DWORD_PTR a, DWORD_PTR b, DWORD_PTR c, DWORD_PTR d) PURE;  // 15
    STDMETHOD(Slot16)(float value) PURE;                                        // 16
    STDMETHOD(Slot17)(DWORD_PTR a) PURE;                                        // 17
    STDMETHOD(Slot18)(DWORD_PTR a) PURE;                                        // 18
    STDMETHOD(Slot19)(DWORD_PTR a) PURE;                                        // 19
};

// IID_IMoxelTHXSpeakerEQ: a switch and one setting.
struct IMoxelTHXSpeakerEQ : public IUnknown {
    STDMETHOD(Enable)() PURE;            // 3
    STDMETHOD(Disable)() PURE;           // 4
    STDMETHOD(Slot5)(DWORD_PTR a) PURE;  // 5
};

// IID_IMoxelTHXSpeakerMode: two settings. IID_IMoxelTHXSpeakerMode2 extends it by slot 5.
struct IMoxelTHXSpeakerMode : public IUnknown {
    STDMETHOD(Slot3)(DWORD_PTR a) PURE;  // 3
    STDMETHOD(Slot4)(DWORD_PTR a) PURE;  // 4
};
struct IMoxelTHXSpeakerMode2 : public IMoxelTHXSpeakerMode {
    STDMETHOD(Slot5)(DWORD_PTR a, DWORD_PTR b) PURE;  // 5
};

// IID_IMoxelTHXGraphicEq: a graphic equalizer of MOXEL_THX_EQ_BANDS bands and a master
// level, levels as floats with the step each range reports, and numbered presets.
enum : DWORD {
    MOXEL_THX_EQ_BANDS = 16,
    // The largest buffers a preset is read into: its first and its second buffer.
    MOXEL_THX_PRESET_FIRST_MAX = 128,
    MOXEL_THX_PRESET_SECOND_MAX = 64,
};
struct IMoxelTHXGraphicEq : public IUnknown {
    STDMETHOD(GetPreset)(DWORD index, void* first, void* second) PURE;                              // 3
    STDMETHOD(GetBandRange)(DWORD band, float* minimum, float* maximum, float* step, float* extra) PURE;  // 4
    STDMETHOD(GetBandLevel)(DWORD band, float* level) PURE;                                         // 5
    STDMETHOD(SetBandLevel)(DWORD band, float level) PURE;                                          // 6
    STDMETHOD(GetMasterRange)(float* minimum, float* maximum, float* step, float* extra) PURE;      // 7
    STDMETHOD(GetMasterLevel)(float* level) PURE;                                                   // 8
    STDMETHOD(SetMasterLevel)(float level) PURE;                                                    // 9
    STDMETHOD(Enable)() PURE;                                                                       // 10
    STDMETHOD(Disable)() PURE;                                                                      // 11
    STDMETHOD(IsEnabled)(BOOL* on) PURE;                                                            // 12
};

// IID_IMoxelMicDefaults: puts a microphone's effects path back to the device's defaults.
// The six values are the device's; the effects page passes 1, 0, &GUID_NULL, 1, 0, 0.
struct IMoxelMicDefaults : public IUnknown {
    STDMETHOD(Reserved3)() PURE;
    STDMETHOD(Reserved4)() PURE;
    STDMETHOD(Reserved5)() PURE;
    STDMETHOD(Reserved6)() PURE;
    STDMETHOD(Restore)(DWORD a, DWORD b, const GUID* c, DWORD d, DWORD e, DWORD f) PURE;  // 7
};

// IID_IMoxelAuxSwitch1, IID_IMoxelAuxSwitch2: an on/off switch of the device.
struct IMoxelAuxSwitch : public IUnknown {
    STDMETHOD(SwitchOn)() PURE;              // 3
    STDMETHOD(SwitchOff)() PURE;             // 4
    STDMETHOD(GetState)(DWORD* state) PURE;  // 5
};
