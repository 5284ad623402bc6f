// CEncoder: the encoder-and-monitoring model behind every page and dialog that offers
// real-time Dolby Digital Live or DTS Interactive encoding.
//
// For the device or endpoint object the host handed over, the model finds the outputs
// that can carry an encoded stream (Init), lists them by display name and tells which
// encoder runs on each (GetDDLOutputName, GetEncoderState), and switches encoding on and
// off (SetEncoder), saving the user's speaker mode and decoder switches in the registry
// before it changes them and putting them back afterwards.
//
// It works in one of two modes, chosen by Init:
// - device mode: the outputs are the maker's render endpoints (with a host endpoint) or
//   devices (with only a host device) of the same hardware on which the encoder's feature
//   attaches; encoding is switched on the output's feature;
// - monitoring mode, for PCI hardware whose ASIO device PortProbe.dll names and whose
//   encoders QZAudEp.dll lists: the outputs are the digital Core Audio render endpoints of
//   the maker's hardware, shared by both encoders, and encoding is an encoded monitoring
//   of the ASIO device's Loopmix input channel run by QZAudMon.dll.
//
// Encoders are named by flags: ENCODER_DDL (16), ENCODER_DTSI (32), both (48). Everything
// runs on the owner's UI thread.
#pragma once

#include <windows.h>
#include <cguid.h>
#include <unknwn.h>

#include <vector>

#include "classlib/afxcoll.h"
#include "classlib/afxstr.h"
#include "device/moxel/MoxelRecords.h"

class CSpkConfig2;
struct IMMDevice;

enum : DWORD {
    ENCODER_DDL = 16,   // Dolby Digital Live
    ENCODER_DTSI = 32,  // DTS Interactive
    ENCODER_BOTH = ENCODER_DDL | ENCODER_DTSI,
};

// What SetEncoder answers besides the monitoring library's own results.
enum : DWORD {
    ENCODER_SWITCHED = 0,
    ENCODER_SWITCH_FAILED = 2,
};

// The kinds of backup kept under "Software\Norvane Labs\Bitriver\Encoder\<name>".
enum EncoderBackup {
    BACKUP_SPKCONFIG = 0,    // "BakSpkConfig": the speaker mode's GUID (16 bytes)
    BACKUP_DTSDECODE = 1,    // "BakDTSDecode": the DTS decoder's switch (DWORD)
    BACKUP_DOLBYDECODE = 2,  // "BakDolbyDigitalDecode": the Dolby decoder's switch (DWORD)
};

class CEncoder {
public:
    CEncoder();
    // Reset, then the containers.
    virtual ~CEncoder();
    CEncoder(const CEncoder&) = delete;
    CEncoder& operator=(const CEncoder&) = delete;

    // Releases every object (outputs, host and Neo:PC objects), deletes the speaker
    // configuration and empties the lists, the names and the device key; TRUE. The
    // monitoring device, the latencies and the speaker-mode indexes keep their values.
    virtual BOOL Reset();

    // Reset, then keeps each object given (a reference of its own); FALSE when both are
    // NULL. Init must follow.
    BOOL SetDevices(IUnknown* device, IUnknown* endpoint);

    // Finds the outputs of the wanted encoders and chooses the mode. 1: every wanted
    // encoder was found; 0: nothing usable; otherwise the flags of the encoders found, which
    // lack a wanted one and may hold one not asked for (16 asked, only DTS Interactive
    // found: 32). Monitoring mode also needs a five-speaker mode of the speaker list. The
    // output names are empty afterwards, gathered again at the first request.
    DWORD Init(DWORD wanted);

    // The output on which Init found a DTS Neo:PC upmix mode, as a device and/or an
    // endpoint, each with a new reference; an out pointer whose object is not known gets
    // NULL. FALSE when both out pointers are NULL or neither object is known.
    BOOL GetNeoPCDevices(IUnknown** device, IUnknown** endpoint);

    // ---- Outputs and their state ----

    // The number of output names once monitoring mode has them, else the size of the
    // encoder's output list.
    DWORD GetDDLOutputCount();
    DWORD GetDTSOutputCount();
    // The display name of an output of the encoder's list into name (260 characters):
    // "description (interface name)" for an endpoint, the device name for a device. In
    // monitoring mode index 0 with refresh TRUE first gathers the output names again.
    // FALSE for a NULL buffer, an index outside the list or an output without a name.
    BOOL GetDDLOutputName(int index, WCHAR* name, BOOL refresh);
    BOOL GetDTSOutputName(int index, WCHAR* name, BOOL refresh);
    // Which encoders run on output index into *flags; *monitoring (when given) says whether
    // the model is in monitoring mode. Device mode: TRUE exactly when an encoder runs there.
    // Monitoring mode: TRUE when the library answered; an index past the last output gives
    // FALSE with *monitoring TRUE. FALSE for a NULL flags pointer.
    BOOL GetEncoderState(int index, DWORD* flags, BOOL* monitoring);

    // ---- Switching ----

    // Switches encoding of output index on (flags 16 or 32) or off (0); -1 names no output,
    // which in monitoring mode stops every output. window is the caller's own, which the
    // monitoring library's broadcast names. 0 on success, 2 on a failure of the model, any
    // other value is the monitoring library's result, unchanged. A switch-off that stopped
    // encoding but could not put all of the user's settings back gives 2 (what did not come
    // back keeps its backup); a switch-on in monitoring mode whose backups cannot be named
    // (the host endpoint's id cannot be read) starts nothing and gives 2.
    DWORD SetEncoder(int index, DWORD flags, HWND window);

    // Save and change (enable TRUE), or restore (FALSE), under the backup name: the speaker
    // mode (the five-speaker mode while encoding), both decoder switches (on while
    // encoding), or one of them. A backup already stored is kept: the first saved state
    // survives until it is restored. A speaker mode that cannot be saved is not changed. A
    // restore puts back only what is saved: with no decoder switch saved the decoders stay
    // as they are, so a second restore after the first (two outputs switched off in turn)
    // changes nothing. A backup goes only once its setting is back (or the user has chosen
    // another speaker mode meanwhile): a restore that could not put one back returns FALSE
    // and leaves it for the next restore. A save returns TRUE.
    BOOL SwapSpeakerConfig(CString name, BOOL enable);
    BOOL SwapDecoderStates(CString name, BOOL enable);
    BOOL SwapDolbyDecodeState(CString name, BOOL enable);
    BOOL SwapDTSDecodeState(CString name, BOOL enable);

    // Moves the upmix of the Neo:PC output away from DTS Neo:PC while that mode is current
    // and upmixing is on: to the next mode, or upmixing off when it is the only mode.
    void DeselectNeoPCUpmix();

    // ---- The backups, under the backup key of the name (HKEY_CURRENT_USER) ----

    // A speaker backup is stored when its value is exactly 16 bytes long; a switch backup
    // when it is a DWORD other than 0xFFFFFFFF. Anything else counts as missing: a switch-on
    // writes it anew and a restore deletes it.
    BOOL IsBackupMissing(EncoderBackup kind, const CString& name);
    // The 16 bytes of data for the speaker backup, value for the switches.
    BOOL WriteBackup(EncoderBackup kind, const CString& name, const void* data, DWORD value);
    // The speaker backup into data (16 bytes): TRUE when one is stored and read. A switch
    // backup into *value (0 when missing), which is also returned.
    DWORD ReadBackup(EncoderBackup kind, const CString& name, void* data, DWORD* value);
    BOOL DeleteBackup(EncoderBackup kind, const CString& name);

private:
    using OutputList = std::vector<IUnknown*>;  // one reference each

    // Discovery.
    DWORD ProbeEndpoints(const MoxelDeviceIds& host, DWORD wanted);
    DWORD ProbeDevices(const MoxelDeviceIds& host, DWORD wanted);
    DWORD ProbeMonitoring(const MoxelDeviceIds& host, DWORD wanted);
    DWORD ProbeOutput(IUnknown* device, IUnknown* endpoint);
    // Creates the speaker list when there is none and attaches it; a list that does not
    // attach is deleted.
    bool AttachSpeakerList();
    void FindFiveSpeakerMode();
    void ClearOutputLists();

    // Speaker-mode calls: on the interface's own indexes when the list has the extended
    // interface, else on the list's sorted positions.
    HRESULT ModeCount(UINT* count);
    HRESULT ModeInfo(UINT index, SpeakerModeInfo* record);
    HRESULT CurrentMode(UINT* index);
    HRESULT SelectMode(UINT index);

    // Outputs.
    bool MonitoringMode() const;
    // The output as the arguments of a wrapper's Attach: an endpoint when the model has a
    // host endpoint, else a device.
    IUnknown* AsDevice(IUnknown* output) const { return m_pHostEndpoint ? nullptr : output; }
    IUnknown* AsEndpoint(IUnknown* output) const { return m_pHostEndpoint ? output : nullptr; }
    BOOL GetOutputName(const OutputList& list, int index, WCHAR* name, BOOL refresh);
    void FillNamesIfEmpty();
    void RefreshNames();
    BOOL IsDigitalOutput(IMMDevice* endpoint, WCHAR* name);
    BOOL GetEndpointDisplayName(LPCWSTR id, WCHAR* name);
    // The output name index cut to what the monitoring library takes (255 characters).
    CString ChannelName(int index) const;

    // Switching.
    DWORD SetDeviceEncoder(int index, DWORD flags);
    DWORD SetMonitorEncoder(int index, DWORD flags, HWND window);
    // Stops the monitoring of the channel (NULL: every output); once it has stopped, what
    // was saved under the backup name is restored. The library's result, 0 on success, 2
    // when settings did not all come back.
    DWORD StopMonitor(LPCWSTR channel, HWND window, const CString& name);
    // Puts back the speaker mode and the decoder switches saved under name; false when one
    // did not come back (its backup stays) or the name is empty.
    bool RestoreSettings(const CString& name);
    CString BackupName();

    IUnknown* m_pHostDevice = nullptr;
    IUnknown* m_pHostEndpoint = nullptr;
    IUnknown* m_pNeoPCDevice = nullptr;
    IUnknown* m_pNeoPCEndpoint = nullptr;
    CSpkConfig2* m_pSpkConfig = nullptr;  // owned
    CString m_deviceKey;                  // the host device's name, without a host endpoint
    int m_currentSpeakerMode = 0;
    int m_fiveSpeakerMode = -1;           // -1: no mode with five speakers is known
    GUID m_monitorDevice = GUID_NULL;     // GUID_NULL: device mode
    DWORD m_ddlLatency = 0;
    DWORD m_dtsLatency = 0;
    OutputList m_ddlOutputs;
    OutputList m_dtsOutputs;
    CStringArray m_outputNames;           // monitoring mode: Core Audio ids (or device names)
};
