/*
 * Forwards speaker-mode calls to whichever of two device interfaces is set and matches modes to
 * Windows speaker masks. The raw calls share one choice of interface, Active, while calls by GUID
 * need the extended one. FindModeForMask walks the interface's modes, turns each GUID into a mask
 * through a fixed table and reports the best match, which SelectFoundMode can then select. Detach
 * ends the use of the interfaces and also runs from the destructor.
 */
#include "device/speakers/SpkConfig.h"

#include <cstring>

#include "device/moxel/ComRef.h"

namespace {

// Ties a mode GUID to the speaker bits it drives. The 5.1 side mode has 0x60F: 0xF for the fronts,
// centre and LFE, plus 0x600 for the side pair.
struct ModeMask {
    const GUID* mode;
    DWORD mask;
};

// Windows speaker positions: front left 0x1, front right 0x2, front centre 0x4, LFE 0x8,
// back left 0x10, back right 0x20, back centre 0x100, side left 0x200, side right 0x400.
const ModeMask kModeMasks[] = {
    {&SPKMODE_STEREO, 0x3},          {&SPKMODE_QUAD, 0x33},           {&SPKMODE_QUAD_SIDE, 0x603},
    {&SPKMODE_5POINT1, 0x3F},        {&SPKMODE_5POINT1_SIDE, 0x60F},  {&SPKMODE_6POINT1, 0x13F},
    {&SPKMODE_6POINT1_SIDE, 0x70F},  {&SPKMODE_7POINT1, 0x63F},       {&SPKMODE_SPEAKERS, 0x3},
};

} // namespace

CSpkConfig::~CSpkConfig()
{
    // By now a derived class has already been destroyed, so this class's own Detach is named
    // outright.
    CSpkConfig::Detach();
}

BOOL CSpkConfig::Detach()
{
    ReleaseAndClear(m_pExtended);
    ReleaseAndClear(m_pBasic);
    return CMoxelBase::Detach();
}

HRESULT CSpkConfig::GetRawModeCount(UINT* count)
{
    IMoxelSpeakerConfig* config = Active();
    return config ? config->GetModeCount(count) : E_FAIL;
}

HRESULT CSpkConfig::GetRawModeInfo(UINT index, SpeakerModeInfo* record)
{
    IMoxelSpeakerConfig* config = Active();
    return config ? config->GetModeInfo(index, record) : E_FAIL;
}

HRESULT CSpkConfig::GetRawCurrentModeIndex(UINT* index)
{
    IMoxelSpeakerConfig* config = Active();
    return config ? config->GetCurrentMode(index) : E_FAIL;
}

HRESULT CSpkConfig::SetRawMode(UINT index, DWORD flags)
{
    IMoxelSpeakerConfig* config = Active();
    return config ? config->SelectMode(index, flags) : E_FAIL;
}

HRESULT CSpkConfig::SetModeByGuid(const GUID* mode, DWORD channelMask, DWORD reserved, DWORD flags)
{
    return m_pExtended ? m_pExtended->SelectModeByGuid(mode, channelMask, reserved, flags) : E_FAIL;
}

DWORD CSpkConfig::ChannelMaskFromModeGuid(GUID mode)
{
    for (const ModeMask& entry : kModeMasks)
        if (IsEqualGUID(mode, *entry.mode))
            return entry.mask;
    return 0;
}

HRESULT CSpkConfig::FindModeForMask(DWORD wanted, UINT* index, GUID* mode)
{
    UINT count = 0;
    if (FAILED(GetRawModeCount(&count)))
        return E_FAIL;
    bool chosen = false;
    DWORD bestOverlap = 0;
    for (UINT i = 0; i < count; ++i) {
        SpeakerModeInfo record;
        // Cleared on each pass, so nothing of the previous mode's record can be taken for this
        // one's.
        memset(&record, 0, sizeof(record));
        if (FAILED(GetRawModeInfo(i, &record)))
            continue;
        DWORD mask = ChannelMaskFromModeGuid(record.mode);
        // Equality needs its own test. With wanted 0x3, a quad mode (0x33) listed first already
        // gives an overlap of 3, and a later stereo mode (0x3) could not exceed it, yet must
        // replace it. Overlaps compare as numbers, not as bit counts: for wanted 0x3F, quad gives
        // 0x33 and beats 5.1 side with 0xF.
        if (mask == wanted || (mask & wanted) > bestOverlap) {
            bestOverlap = mask & wanted;
            *index = i;
            *mode = record.mode;
            chosen = true;
            if (mask == wanted)
                break;
        }
    }
    return chosen ? S_OK : E_FAIL;
}

HRESULT CSpkConfig::SelectFoundMode(UINT index, const GUID& mode)
{
    // Without the extended interface this gives E_FAIL, which leads on to the basic interface and
    // the index.
    HRESULT hr = SetModeByGuid(&mode, ChannelMaskFromModeGuid(mode), 0, 3);
    if (SUCCEEDED(hr))
        return hr;
    return m_pBasic ? m_pBasic->SelectMode(index, 0) : E_FAIL;
}

BOOL CSpkConfig::AttachDevice(IUnknown* device)
{
    if (!device)
        return FALSE;
    if (m_pBasic)
        return TRUE;
    IUnknown* found = nullptr;
    if (!MoxelFindFeature(device, nullptr, IID_IMoxelSpeakerConfig, MoxelPattern::B, MoxelNullRule::Accept, &found))
        return FALSE;
    m_pBasic = static_cast<IMoxelSpeakerConfig*>(found);
    m_pUnknown = found;
    return CMoxelBase::Attach(device, nullptr);
}

HRESULT CSpkConfig::GetRawAltModeIndex(DWORD* index)
{
    // Zeroed before the interface is chosen, so the caller gets 0 even when neither is set.
    if (index)
        *index = 0;
    IMoxelSpeakerConfig* config = Active();
    return config ? config->GetAltModeIndex(index) : E_FAIL;
}

HRESULT CSpkConfig::ForwardExtSlot10(DWORD a, DWORD b, DWORD c)
{
    return m_pExtended ? m_pExtended->Slot10(a, b, c) : E_FAIL;
}

HRESULT CSpkConfig::ForwardExtSlot11(DWORD a, DWORD b, DWORD c, DWORD d)
{
    return m_pExtended ? m_pExtended->Slot11(a, b, c, d) : E_FAIL;
}

HRESULT CSpkConfig::ForwardAuxSlot3(DWORD value)
{
    if (!m_pExtended)
        return E_FAIL;
    void* p = nullptr;
    HRESULT hr = m_pExtended->QueryInterface(IID_IMoxelSpeakerAux, &p);
    if (FAILED(hr))
        return hr;
    // A success that comes with no pointer is turned into an error before the pointer is used.
    if (!p)
        return E_NOINTERFACE;
    CComRef<IMoxelSpeakerAux> aux(static_cast<IMoxelSpeakerAux*>(p));
    return aux->Slot3(value);
}
