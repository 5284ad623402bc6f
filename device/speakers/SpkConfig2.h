// CSpkConfig2: the speaker-mode list of one endpoint as the user sees it: the device
// server's modes sorted by name, the current one, selection, and the endpoint's headphone
// switch.
//
// Its public operations speak of sorted positions (0 to count - 1; callers pass no other
// values); the raw forwarders of CSpkConfig speak of the interface's own indexes. The
// index map links the two: entry p is the interface's index of the mode at position p.
//
// The machine-wide switch HKLM "Software\Norvane Labs\Speaker Selection\" "NoShow" (read
// anew on every query, and only for a list attached with an endpoint) hides the list: it
// then has one position, 0, which describes the endpoint's headphone mode while that is
// current, else a mode made up from the endpoint's Windows device format.
#pragma once

#include <vector>

#include "device/speakers/SpkConfig.h"

class CSpkConfig2 : public CSpkConfig {
public:
    CSpkConfig2() = default;
    ~CSpkConfig2() override;

    // With an endpoint: its extended interface, else its basic one (FALSE when it has
    // neither); the endpoint is kept, the index map built and the list scanned for the
    // headphone, side and generic modes. With only a device: its basic interface, the map,
    // no scan and so no headphone mode. TRUE at once when already attached. A mode count
    // above kMaxModes is no list a device can have: FALSE, with nothing kept.
    BOOL Attach(IUnknown* device, IUnknown* endpoint) override;
    BOOL Detach() override;

    // FALSE while "NoShow" is set to a non-zero value; always S_OK.
    HRESULT IsSelectionShown(BOOL* shown);
    // Hidden: 1. E_FAIL when nothing is attached.
    HRESULT GetModeCount(UINT* count);
    // Hidden: 0.
    HRESULT GetCurrentModeIndex(UINT* position);
    // Hidden: the headphone record while that mode is current, else the made-up mode (whose
    // Core Audio failure is returned); the position is not looked at.
    HRESULT GetModeInfo(int position, SpeakerModeInfo* record);
    // Selects the mode at the position. Hidden, position 0 selects the mode that
    // GetModeInfo reports there, found by its GUID among the interface's modes (E_FAIL
    // when the interface has no such mode); other positions are refused (E_INVALIDARG).
    HRESULT SetMode(int position, DWORD flags);

    // Whether the headphone mode is current, with the current mode's record when `current`
    // is not NULL. E_FAIL (outputs untouched) without an endpoint or a headphone mode.
    HRESULT IsHeadphoneMode(BOOL* on, SpeakerModeInfo* current);
    // On: the headphone mode, by GUID, else by its index. Off: the interface's first mode
    // whose GUID is that of the made-up mode (by GUID, else by index); nothing is selected
    // when there is none. E_FAIL without an endpoint or a headphone mode.
    HRESULT SetHeadphoneMode(BOOL on);

    // The interface's index of a position; a position the map does not cover (or any
    // position before the map exists) is taken as an index itself.
    UINT MapPosition(int position) const;
    // The first position of an index; the index itself when no position holds it.
    UINT PositionOfIndex(UINT index) const;
    // Reads the count and sorts the modes by name: byte by byte as unsigned bytes, at most
    // the 128 bytes of the field, a prefix before the longer name; stable, so equal names
    // keep the device's order. Every comparison reads both records again; a pair whose
    // records cannot be read stays as it is. E_FAIL when the count cannot be read,
    // kTooManyModes (map empty) for a count above kMaxModes.
    HRESULT BuildIndexMap();

    // Far more modes than a device has (there are eleven speaker modes): a count above it
    // is a misreading device, whose list would also take the sort's count x count reads.
    static const UINT kMaxModes = 256;
    static const HRESULT kTooManyModes = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    // The mode the endpoint's Windows device format stands for (two channels when the
    // format cannot be had in full): name, speakers, LFE flag and GUID. A failing Core
    // Audio step is returned and the record is left alone.
    HRESULT SynthesizeModeInfo(SpeakerModeInfo* record);

    // Channels and speaker-position mask of a Core Audio endpoint's device format. Only a
    // 40-byte VT_BLOB (a WAVEFORMATEXTENSIBLE) with data counts; otherwise the outputs are
    // left as they are and GetValue's result is returned. E_FAIL for a NULL id or channels.
    static HRESULT ReadDeviceFormat(LPCWSTR endpointId, DWORD* channels, DWORD* channelMask);

    // Called by nothing in the module; complete for the family.
    // E_FAIL while hidden, else the position of the interface's second mode index.
    HRESULT GetAltModeIndex(UINT* position);
    // Slot 8 of the extended interface; when that fails, with an endpoint, whatever of the
    // current mode's GUID and the two Core Audio speaker masks can be read (S_FALSE when any
    // could be).
    HRESULT GetSpeakerInfo(GUID* mode, DWORD* physical, DWORD* fullRange);
    static HRESULT ReadPhysicalSpeakers(LPCWSTR endpointId, DWORD* mask);
    static HRESULT ReadFullRangeSpeakers(LPCWSTR endpointId, DWORD* mask);

private:
    bool IsHidden();
    bool HasHeadphoneMode() const { return m_pEndpoint && Active() && m_headphonePosition >= 0; }
    void Scan();

    IUnknown* m_pEndpoint = nullptr;  // IMoxelEndpoint, one reference; NULL for a device
    std::vector<UINT> m_map;          // the index map, one entry per mode
    int m_headphonePosition = -1;     // position of SPKMODE_HEADPHONES, -1: none
    BOOL m_bHasQuadSide = FALSE;
    BOOL m_bHas51Side = FALSE;
    BOOL m_bHas61Side = FALSE;
    int m_genericChannels = -1;       // speakers + LFE of SPKMODE_SPEAKERS, -1: none
};
