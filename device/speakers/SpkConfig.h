// CSpkConfig: the device server's two speaker-configuration interfaces of an endpoint or
// a device, and forwarders that speak of the interface's own mode indexes.
//
// At most one of the two interfaces is set (CSpkConfig2::Attach chooses). The extended one
// has the basic one's operations in the same slots, so every forwarder uses the extended
// interface when it is set, else the basic one; E_FAIL when neither is set, otherwise the
// interface's HRESULT unchanged. Both pointers are public: the encoder model and the HDMI
// settings dialog test them and call the interface themselves.
#pragma once

#include "device/moxel/MoxelBase.h"
#include "device/moxel/MoxelRecords.h"

class CSpkConfig : public CMoxelBase {
public:
    CSpkConfig() = default;
    ~CSpkConfig() override;

    // Releases the extended, then the basic interface, then unadvises and releases the
    // attached interface.
    BOOL Detach() override;

    // Slots 3, 4, 6 and 7 of the interface in use.
    HRESULT GetRawModeCount(UINT* count);
    HRESULT GetRawModeInfo(UINT index, SpeakerModeInfo* record);
    HRESULT GetRawCurrentModeIndex(UINT* index);
    HRESULT SetRawMode(UINT index, DWORD flags);
    // Slot 9 of the extended interface only (E_FAIL without it).
    HRESULT SetModeByGuid(const GUID* mode, DWORD channelMask, DWORD reserved, DWORD flags);

    // The speaker-position mask of a SPKMODE_ GUID; 0 for the headphone mode, the mode
    // SPKMODE_CODE6 and any GUID the table does not know.
    static DWORD ChannelMaskFromModeGuid(GUID mode);

    // The interface's first mode whose mask equals `wanted`, else the one whose mask shares
    // the strictly largest set of bits with it (compared unsigned; the first wins a tie).
    // E_FAIL when no mode shares a bit or the count cannot be read; unreadable records are
    // passed over. On success *index and *mode name the mode.
    HRESULT FindModeForMask(DWORD wanted, UINT* index, GUID* mode);
    // Selects the mode found at the interface's index as the HDMI settings dialog and the
    // jack enumerator do: by its GUID and mask (flags 3) through the extended interface,
    // and when that fails through the basic interface's slot 7 (flags 0); E_FAIL when
    // neither way is open.
    HRESULT SelectFoundMode(UINT index, const GUID& mode);

    // Called by nothing in the module; complete for the family.
    // The basic interface through the device's slot 9 (TRUE when already set).
    BOOL AttachDevice(IUnknown* device);
    // Slot 5, after zeroing the output.
    HRESULT GetRawAltModeIndex(DWORD* index);
    // Slots 10 and 11 of the extended interface.
    HRESULT ForwardExtSlot10(DWORD a, DWORD b, DWORD c);
    HRESULT ForwardExtSlot11(DWORD a, DWORD b, DWORD c, DWORD d);
    // Slot 3 of the extended interface's IID_IMoxelSpeakerAux.
    HRESULT ForwardAuxSlot3(DWORD value);

    IMoxelSpeakerConfig* m_pBasic = nullptr;       // one reference, or NULL
    IMoxelSpeakerConfigEx* m_pExtended = nullptr;  // one reference, or NULL

protected:
    IMoxelSpeakerConfig* Active() const
    {
        return m_pExtended ? static_cast<IMoxelSpeakerConfig*>(m_pExtended) : m_pBasic;
    }
};
