/*
 * Presents an endpoint's speaker modes as a list sorted by name, or as one single mode when the
 * registry hides the selection. Attach takes the interface, builds the map from list position to
 * device index, then scans the modes for the special ones; Detach undoes all of it. Callers speak
 * in positions, the raw forwarders in device indexes, and MapPosition and PositionOfIndex convert
 * between them. While hidden, position 0 stands for the headphone mode if that is current, else
 * for a mode made up from the endpoint's Windows device format.
 */
#include "device/speakers/SpkConfig2.h"

#include <mmreg.h>

#include <cstring>

#include "device/coreaudio/EndpointProperty.h"
#include "device/moxel/ComRef.h"
#include "host/RegApi.h"

namespace {

const wchar_t kSelectionKey[] = L"Software\\Norvane Labs\\Speaker Selection\\";

// The engine's device format is a WAVEFORMATEXTENSIBLE of 40 bytes; no other blob counts.
static_assert(sizeof(WAVEFORMATEXTENSIBLE) == 40, "WAVEFORMATEXTENSIBLE is 40 bytes");

// Names compare as unsigned bytes up to the NUL, and never beyond their field: a name
// that fills the field ends there.
int CompareNames(const char (&a)[128], const char (&b)[128])
{
    for (size_t i = 0; i < sizeof(a); ++i) {
        // Unsigned, so that bytes above 0x7F sort after ASCII whether or not plain char is signed.
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
    return 0;
}

void ClearRecord(SpeakerModeInfo* record)
{
    memset(record, 0, sizeof(*record));
}

// The made-up modes by channel count; any count not listed is stereo. A side variant is
// taken when the list offers it and the format's mask is exactly the variant's.
struct SynthesizedMode {
    DWORD channels;
    const GUID* mode;
    const GUID* sideMode;  // NULL: none
    DWORD sideMask;
    // Counts without the LFE channel, so speakers + lfe equals channels in each row: 6 channels
    // are 5 + 1.
    DWORD speakers;
    DWORD lfe;
    const char* name;
};
const SynthesizedMode kStereo = {2, &SPKMODE_STEREO, nullptr, 0, 2, 0, "2/2.1 Speakers"};
// The first index is shared with sideOffered in SynthesizeModeInfo; a row added or moved here
// needs the same change there.
const SynthesizedMode kSynthesized[] = {
    {4, &SPKMODE_QUAD, &SPKMODE_QUAD_SIDE, 0x603, 4, 0, "4/4.1 Speakers"},
    {6, &SPKMODE_5POINT1, &SPKMODE_5POINT1_SIDE, 0x60F, 5, 1, "5.1 Speakers"},
    {7, &SPKMODE_6POINT1, &SPKMODE_6POINT1_SIDE, 0x70F, 6, 1, "6.1 Speakers"},
    {8, &SPKMODE_7POINT1, nullptr, 0, 7, 1, "7.1 Speakers"},
};

void FillRecord(SpeakerModeInfo* record, const GUID& mode, DWORD speakers, DWORD lfe, const char* name)
{
    // The whole field is written: the text, cut to leave room for its NUL, then zeros.
    strncpy(record->name, name, sizeof(record->name) - 1);
    // strncpy writes no NUL when the text fills the length it was given.
    record->name[sizeof(record->name) - 1] = '\0';
    record->speakers = speakers;
    record->lfe = lfe;
    record->mode = mode;
}

} // namespace

CSpkConfig2::~CSpkConfig2()
{
    CSpkConfig2::Detach();
}

// With an endpoint, only the endpoint is asked, for the extended interface first and then the
// basic one. Without one, the device is asked for the basic interface alone, and there is no scan
// and no made-up mode, as both need the endpoint.
BOOL CSpkConfig2::Attach(IUnknown* device, IUnknown* endpoint)
{
    if (!device && !endpoint)
        return FALSE;
    if (m_pBasic || m_pExtended)
        return TRUE;
    IUnknown* found = nullptr;
    if (endpoint) {
        if (MoxelFindFeature(nullptr, endpoint, IID_IMoxelSpeakerConfigEx, MoxelPattern::B, MoxelNullRule::Refuse,
                             &found))
            m_pExtended = static_cast<IMoxelSpeakerConfigEx*>(found);
        else if (MoxelFindFeature(nullptr, endpoint, IID_IMoxelSpeakerConfig, MoxelPattern::B,
                                  MoxelNullRule::Refuse, &found))
            m_pBasic = static_cast<IMoxelSpeakerConfig*>(found);
        else
            return FALSE;
        // Kept with a reference of its own for the later GetId calls. Those cast it to
        // IMoxelEndpoint without QueryInterface, so the caller must pass a pointer of that
        // interface.
        endpoint->AddRef();
        m_pEndpoint = endpoint;
    } else {
        if (!MoxelFindFeature(device, nullptr, IID_IMoxelSpeakerConfig, MoxelPattern::B, MoxelNullRule::Refuse,
                              &found))
            return FALSE;
        m_pBasic = static_cast<IMoxelSpeakerConfig*>(found);
    }
    // Any other failure to build the map leaves a list that answers what it can.
    if (BuildIndexMap() == kTooManyModes) {
        // Gives back the interface and endpoint reference taken above, so that a refused Attach
        // holds nothing.
        CSpkConfig2::Detach();
        return FALSE;
    }
    // Scan reads through the map and stores a position in it, so the map has to be built first.
    if (m_pEndpoint)
        Scan();
    m_pUnknown = Active();
    return CMoxelBase::Attach(device, endpoint);
}

// Records what later calls need to know about the list: where the headphone mode stands, which
// side variants are offered, and the channel total of the generic mode. It only sets these members
// and never clears them; a mode that cannot be read counts as not offered.
void CSpkConfig2::Scan()
{
    for (size_t p = 0; p < m_map.size(); ++p) {
        SpeakerModeInfo record;
        ClearRecord(&record);
        if (FAILED(GetRawModeInfo(m_map[p], &record)))
            continue;
        if (IsEqualGUID(record.mode, SPKMODE_HEADPHONES))
            m_headphonePosition = int(p);
        else if (IsEqualGUID(record.mode, SPKMODE_QUAD_SIDE))
            m_bHasQuadSide = TRUE;
        else if (IsEqualGUID(record.mode, SPKMODE_5POINT1_SIDE))
            m_bHas51Side = TRUE;
        else if (IsEqualGUID(record.mode, SPKMODE_6POINT1_SIDE))
            m_bHas61Side = TRUE;
        else if (IsEqualGUID(record.mode, SPKMODE_SPEAKERS))
            m_genericChannels = int(record.speakers + record.lfe);
    }
}

BOOL CSpkConfig2::Detach()
{
    ReleaseAndClear(m_pEndpoint);
    m_map.clear();
    m_map.shrink_to_fit();
    // Reset here because Scan would otherwise leave the previous endpoint's findings in force
    // after the next Attach.
    m_bHasQuadSide = m_bHas51Side = m_bHas61Side = FALSE;
    m_headphonePosition = -1;
    m_genericChannels = -1;
    return CSpkConfig::Detach();
}

HRESULT CSpkConfig2::IsSelectionShown(BOOL* shown)
{
    BOOL result = TRUE;
    if (m_pEndpoint) {
        DWORD value = 0;
        // A missing value leaves the selection shown; any value other than 0 hides it. The
        // registry is read on each call, so the answer can change while attached.
        if (CRegApi(HKEY_LOCAL_MACHINE).ReadValue(kSelectionKey, L"NoShow", &value, sizeof(value)))
            result = value == 0;
    }
    if (shown)
        *shown = result;
    return S_OK;
}

bool CSpkConfig2::IsHidden()
{
    BOOL shown = TRUE;
    IsSelectionShown(&shown);
    return !shown;
}

HRESULT CSpkConfig2::GetModeCount(UINT* count)
{
    // Tested before the hidden case, which would otherwise report one mode with nothing attached.
    if (!Active())
        return E_FAIL;
    if (!IsHidden())
        return GetRawModeCount(count);
    if (count)
        *count = 1;
    return S_OK;
}

HRESULT CSpkConfig2::GetCurrentModeIndex(UINT* position)
{
    if (!IsHidden()) {
        UINT index = 0;
        HRESULT hr = GetRawCurrentModeIndex(&index);
        // On failure the caller's position stays untouched.
        if (SUCCEEDED(hr) && position)
            *position = PositionOfIndex(index);
        return hr;
    }
    if (position)
        *position = 0;
    return S_OK;
}

HRESULT CSpkConfig2::GetModeInfo(int position, SpeakerModeInfo* record)
{
    if (!IsHidden())
        return GetRawModeInfo(MapPosition(position), record);
    BOOL on = FALSE;
    // The current mode is reported as it is only when it is the headphone mode; otherwise the
    // record is filled again from the device format.
    if (m_headphonePosition >= 0 && SUCCEEDED(IsHeadphoneMode(&on, record)) && on)
        return S_OK;
    return SynthesizeModeInfo(record);
}

// When hidden, only position 0 exists. Its mode is worked out by GetModeInfo and then looked up by
// GUID among the device's modes, since a made-up record carries no index.
HRESULT CSpkConfig2::SetMode(int position, DWORD flags)
{
    if (!IsHidden())
        return SetRawMode(MapPosition(position), flags);
    if (position != 0)
        return E_INVALIDARG;
    SpeakerModeInfo wanted;
    ClearRecord(&wanted);
    HRESULT hr = GetModeInfo(0, &wanted);
    if (FAILED(hr))
        return hr;
    UINT count = 0;
    if (FAILED(GetRawModeCount(&count)))
        return E_FAIL;
    for (UINT index = 0; index < count; ++index) {
        SpeakerModeInfo record;
        ClearRecord(&record);
        // index is already the device's own, so it must not go through MapPosition.
        if (SUCCEEDED(GetRawModeInfo(index, &record)) && IsEqualGUID(record.mode, wanted.mode))
            return SetRawMode(index, flags);
    }
    return E_FAIL;
}

HRESULT CSpkConfig2::IsHeadphoneMode(BOOL* on, SpeakerModeInfo* current)
{
    if (!HasHeadphoneMode())
        return E_FAIL;
    // Cleared before the reads, so a failed read leaves FALSE rather than an old value.
    if (on)
        *on = FALSE;
    UINT index = 0;
    HRESULT hr = GetRawCurrentModeIndex(&index);
    if (FAILED(hr))
        return hr;
    SpeakerModeInfo record;
    ClearRecord(&record);
    hr = GetRawModeInfo(index, &record);
    if (FAILED(hr))
        return hr;
    if (on)
        *on = IsEqualGUID(record.mode, SPKMODE_HEADPHONES);
    if (current)
        *current = record;
    return hr;
}

HRESULT CSpkConfig2::SetHeadphoneMode(BOOL on)
{
    if (!HasHeadphoneMode())
        return E_FAIL;
    if (on) {
        HRESULT hr = SetModeByGuid(&SPKMODE_HEADPHONES, 0, 0, 1);
        // Tried when there is no extended interface or it refuses the GUID. The stored value is a
        // list position, hence the mapping.
        if (FAILED(hr))
            hr = SetRawMode(MapPosition(m_headphonePosition), 0);
        return hr;
    }
    // Back to the speaker mode that matches the endpoint's Windows device format.
    SpeakerModeInfo synthesized;
    ClearRecord(&synthesized);
    SynthesizeModeInfo(&synthesized);
    UINT count = 0;
    HRESULT hr = GetRawModeCount(&count);
    if (count == 0)
        return hr;
    for (UINT index = 0; index < count; ++index) {
        SpeakerModeInfo record;
        ClearRecord(&record);
        hr = GetRawModeInfo(index, &record);
        if (SUCCEEDED(hr) && IsEqualGUID(record.mode, synthesized.mode)) {
            hr = SetModeByGuid(&record.mode, 0, 0, 1);
            if (FAILED(hr))
                hr = SetRawMode(index, 0);
            return hr;
        }
    }
    return hr;
}

// With the map {2, 0, 1}, position 0 gives device index 2, and PositionOfIndex(2) gives 0 again. A
// position outside the map passes through unchanged, -1 as 0xFFFFFFFF, and the interface judges
// it; this also serves a list whose count could not be read.
UINT CSpkConfig2::MapPosition(int position) const
{
    if (position >= 0 && size_t(position) < m_map.size())
        return m_map[size_t(position)];
    return UINT(position);
}

UINT CSpkConfig2::PositionOfIndex(UINT index) const
{
    for (size_t p = 0; p < m_map.size(); ++p)
        if (m_map[p] == index)
            return UINT(p);
    return index;
}

HRESULT CSpkConfig2::BuildIndexMap()
{
    UINT count = 0;
    if (!Active() || FAILED(GetRawModeCount(&count)))
        return E_FAIL;
    // Checked before the map is sized, so a huge count from the device allocates nothing. Attach
    // treats this code alone as fatal.
    if (count > kMaxModes) {
        m_map.clear();
        return kTooManyModes;
    }
    m_map.assign(count, 0);
    for (UINT p = 0; p < count; ++p)
        m_map[p] = p;
    // A bubble sort, so that equal names keep the device's order; the records are read
    // again for every comparison.
    for (UINT i = 0; i < count; ++i) {
        // Each pass settles one more entry at the end: for three modes j runs over 1 and 2, then
        // over 1. count - i is at least 1 here, so the unsigned subtraction cannot wrap.
        for (UINT j = 1; j < count - i; ++j) {
            SpeakerModeInfo later, earlier;
            ClearRecord(&later);
            ClearRecord(&earlier);
            // A pair with an unreadable record keeps its order, so names do not move past such a
            // record.
            if (FAILED(GetRawModeInfo(m_map[j], &later)) || FAILED(GetRawModeInfo(m_map[j - 1], &earlier)))
                continue;
            if (CompareNames(later.name, earlier.name) < 0) {
                UINT swap = m_map[j];
                m_map[j] = m_map[j - 1];
                m_map[j - 1] = swap;
            }
        }
    }
    return S_OK;
}

HRESULT CSpkConfig2::SynthesizeModeInfo(SpeakerModeInfo* record)
{
    if (!m_pEndpoint || !record)
        return E_FAIL;
    DWORD reserved = 0;
    CTaskMem<wchar_t> id;
    if (FAILED(static_cast<IMoxelEndpoint*>(m_pEndpoint)->GetId(&reserved, id.put())))
        return E_FAIL;
    // Stereo defaults. They stand when the property is read but holds no 40-byte format, because
    // ReadDeviceFormat then succeeds without writing them.
    DWORD channels = 2, mask = 0x3;
    HRESULT hr = ReadDeviceFormat(id.get(), &channels, &mask);
    id.Reset();
    if (FAILED(hr))
        return hr;

    // The generic mode goes before the table when its channel total equals the format's. For a
    // total of 6 and mask 0x3F, bit 0x8 is set, which gives 5 speakers and 1 LFE.
    if (m_genericChannels >= 0 && channels == DWORD(m_genericChannels)) {
        DWORD lfe = (mask & 0x8) ? 1 : 0;
        FillRecord(record, SPKMODE_SPEAKERS, DWORD(m_genericChannels) - lfe, lfe, "Speakers");
        return hr;
    }
    const BOOL sideOffered[] = {m_bHasQuadSide, m_bHas51Side, m_bHas61Side, FALSE};
    const SynthesizedMode* mode = &kStereo;
    const GUID* guid = kStereo.mode;
    // Six channels with mask 0x60F give SPKMODE_5POINT1_SIDE if the list offers it; with mask 0x3F
    // they give SPKMODE_5POINT1. Three channels match no row and stay stereo.
    for (size_t i = 0; i < sizeof(kSynthesized) / sizeof(kSynthesized[0]); ++i) {
        if (kSynthesized[i].channels != channels)
            continue;
        mode = &kSynthesized[i];
        bool side = mode->sideMode && sideOffered[i] && mask == mode->sideMask;
        guid = side ? mode->sideMode : mode->mode;
    }
    FillRecord(record, *guid, mode->speakers, mode->lfe, mode->name);
    return hr;
}

HRESULT CSpkConfig2::ReadDeviceFormat(LPCWSTR endpointId, DWORD* channels, DWORD* channelMask)
{
    if (!endpointId || !channels)
        return E_FAIL;
    CPropVariant value;
    HRESULT hr = ReadEndpointProperty(endpointId, kPKeyAudioEngineDeviceFormat, value);
    if (FAILED(hr))
        return hr;
    const PROPVARIANT& v = value.get();
    // The exact size is required because the copy below reads the whole structure from the blob.
    if (v.vt == VT_BLOB && v.blob.cbSize == sizeof(WAVEFORMATEXTENSIBLE) && v.blob.pBlobData) {
        WAVEFORMATEXTENSIBLE format;
        memcpy(&format, v.blob.pBlobData, sizeof(format));
        *channels = format.Format.nChannels;
        if (channelMask)
            *channelMask = format.dwChannelMask;
        return S_OK;
    }
    return hr;
}

HRESULT CSpkConfig2::GetAltModeIndex(UINT* position)
{
    if (IsHidden())
        return E_FAIL;
    DWORD index = 0;
    HRESULT hr = GetRawAltModeIndex(&index);
    // Written even when the read failed, so the HRESULT decides whether the position means
    // anything.
    if (position)
        *position = PositionOfIndex(index);
    return hr;
}

// Asks the extended interface first. If that is absent or fails, each requested value is gathered
// separately, the mode from the current record and the two masks from the endpoint's properties.
HRESULT CSpkConfig2::GetSpeakerInfo(GUID* mode, DWORD* physical, DWORD* fullRange)
{
    HRESULT hr = E_FAIL;
    if (m_pExtended) {
        hr = m_pExtended->GetSpeakerInfo(mode, physical, fullRange);
        if (SUCCEEDED(hr))
            return hr;
    }
    if (!m_pEndpoint)
        return E_FAIL;
    bool any = false;
    if (mode) {
        UINT index = 0;
        SpeakerModeInfo record;
        ClearRecord(&record);
        if (SUCCEEDED(GetRawCurrentModeIndex(&index)) && SUCCEEDED(GetRawModeInfo(index, &record))) {
            *mode = record.mode;
            any = true;
        }
    }
    DWORD reserved = 0;
    CTaskMem<wchar_t> id;
    if ((physical || fullRange) && SUCCEEDED(static_cast<IMoxelEndpoint*>(m_pEndpoint)->GetId(&reserved, id.put()))) {
        if (physical && SUCCEEDED(ReadPhysicalSpeakers(id.get(), physical)))
            any = true;
        if (fullRange && SUCCEEDED(ReadFullRangeSpeakers(id.get(), fullRange)))
            any = true;
    }
    // S_FALSE says that at least one value came from the fallback, not that all did; outputs that
    // could not be read are not reported. With none found, the earlier failure is returned.
    return any ? S_FALSE : hr;
}

HRESULT CSpkConfig2::ReadPhysicalSpeakers(LPCWSTR endpointId, DWORD* mask)
{
    return ReadEndpointDword(endpointId, kPKeyAudioEndpointPhysicalSpeakers, mask);
}

HRESULT CSpkConfig2::ReadFullRangeSpeakers(LPCWSTR endpointId, DWORD* mask)
{
    return ReadEndpointDword(endpointId, kPKeyAudioEndpointFullRangeSpeakers, mask);
}
