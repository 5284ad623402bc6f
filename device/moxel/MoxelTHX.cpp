/*
 * Calls the THX effect interfaces through the typed pointer that Attach fills. Plain operations
 * hand a member function pointer to Forward or Switch, while methods that use m_pTyped themselves
 * check it first. The second-version speaker mode has its own lookup and keeps an extra pointer
 * for the added slot. The graphic equalizer also holds a step per band, a master step and a preset
 * index. Its range calls in steps store the step by which later level calls convert, so ask for a
 * range before using levels in steps.
 */
#include "device/moxel/MoxelTHX.h"

// ---- CMoxelTHXClarivo ----

HRESULT CMoxelTHXClarivo::CallSlot9(DWORD_PTR a, DWORD_PTR b, DWORD_PTR c, DWORD_PTR d)
{
    return Forward(&IMoxelTHXClarivo::Slot9, a, b, c, d);
}

HRESULT CMoxelTHXClarivo::CallSlot10(float value)
{
    return Forward(&IMoxelTHXClarivo::Slot10, value);
}

HRESULT CMoxelTHXClarivo::CallSlot11(DWORD_PTR a)
{
    return Forward(&IMoxelTHXClarivo::Slot11, a);
}

// ---- CMoxelTHXSubtone ----

HRESULT CMoxelTHXSubtone::CallSlot9(DWORD_PTR a, DWORD_PTR b, DWORD_PTR c, DWORD_PTR d)
{
    return Forward(&IMoxelTHXSubtone::Slot9, a, b, c, d);
}

HRESULT CMoxelTHXSubtone::SetEnabled2(BOOL on)
{
    // These are other slots than those of the inherited SetEnabled, so neither call stands in for
    // the other.
    return Switch(&IMoxelTHXSubtone::Enable2, &IMoxelTHXSubtone::Disable2, on);
}

HRESULT CMoxelTHXSubtone::CallSlot12(DWORD_PTR a)
{
    return Forward(&IMoxelTHXSubtone::Slot12, a);
}

HRESULT CMoxelTHXSubtone::CallSlot13(float value)
{
    return Forward(&IMoxelTHXSubtone::Slot13, value);
}

HRESULT CMoxelTHXSubtone::CallSlot14(DWORD_PTR a)
{
    return Forward(&IMoxelTHXSubtone::Slot14, a);
}

HRESULT CMoxelTHXSubtone::CallSlot15(DWORD_PTR a, DWORD_PTR b, DWORD_PTR c, DWORD_PTR d)
{
    return Forward(&IMoxelTHXSubtone::Slot15, a, b, c, d);
}

HRESULT CMoxelTHXSubtone::CallSlot16(float value)
{
    return Forward(&IMoxelTHXSubtone::Slot16, value);
}

HRESULT CMoxelTHXSubtone::CallSlot17(DWORD_PTR a)
{
    return Forward(&IMoxelTHXSubtone::Slot17, a);
}

HRESULT CMoxelTHXSubtone::CallSlot18(DWORD_PTR a)
{
    return Forward(&IMoxelTHXSubtone::Slot18, a);
}

HRESULT CMoxelTHXSubtone::CallSlot19(DWORD_PTR a)
{
    return Forward(&IMoxelTHXSubtone::Slot19, a);
}

// ---- CMoxelTHXSpeakerEQ ----

HRESULT CMoxelTHXSpeakerEQ::SetEnabled(BOOL on)
{
    return Switch(&IMoxelTHXSpeakerEQ::Enable, &IMoxelTHXSpeakerEQ::Disable, on);
}

HRESULT CMoxelTHXSpeakerEQ::CallSlot5(DWORD_PTR a)
{
    return Forward(&IMoxelTHXSpeakerEQ::Slot5, a);
}

// ---- CMoxelTHXSpeakerMode ----

HRESULT CMoxelTHXSpeakerMode::CallSlot3(DWORD_PTR a)
{
    return Forward(&IMoxelTHXSpeakerMode::Slot3, a);
}

HRESULT CMoxelTHXSpeakerMode::CallSlot4(DWORD_PTR a)
{
    return Forward(&IMoxelTHXSpeakerMode::Slot4, a);
}

// ---- CMoxelTHXSpeakerMode_V2 ----

CMoxelTHXSpeakerMode_V2::~CMoxelTHXSpeakerMode_V2()
{
    // By the time the base destructors run, this class's override is out of reach, so
    // m_pSpeakerMode2 has to be released here.
    CMoxelTHXSpeakerMode_V2::Detach();
}

BOOL CMoxelTHXSpeakerMode_V2::Attach(IUnknown* device, IUnknown* endpoint)
{
    if (!device && !endpoint)
        return FALSE;
    // m_pTyped is set with either version, so a wrapper that fell back to the first version does
    // not look for the second again until Detach.
    if (m_pTyped)
        return TRUE;
    IUnknown* found = nullptr;
    HRESULT hr = MoxelLookupFeature(device, endpoint, IID_IMoxelTHXSpeakerMode2, &found);
    // The test is for S_OK itself, not SUCCEEDED: an S_FALSE answer also leads to the first
    // version.
    if (hr != S_OK) {
        // Whatever a lookup that did not answer S_OK gave is not used.
        if (found)
            found->Release();
        // m_pSpeakerMode2 stays null on this path, which is how CallSlot5 knows that it has no
        // second version to call.
        return CMoxelTHXSpeakerMode::Attach(device, endpoint);
    }
    if (found) {
        m_pSpeakerMode2 = static_cast<IMoxelTHXSpeakerMode2*>(found);
        // The first version's slots reach the second version, with a reference of their own.
        found->AddRef();
        // The lookup's own reference belongs to m_pSpeakerMode2 and the added one to m_pTyped, so
        // Detach can release the two separately although they point to one object.
        m_pTyped = m_pSpeakerMode2;
        m_pUnknown = found;
    }
    return CMoxelBase::Attach(device, endpoint);
}

BOOL CMoxelTHXSpeakerMode_V2::Detach()
{
    ReleaseAndClear(m_pSpeakerMode2);
    return CMoxelTHXSpeakerMode::Detach();
}

HRESULT CMoxelTHXSpeakerMode_V2::CallSlot5(DWORD_PTR a, DWORD_PTR b)
{
    return m_pSpeakerMode2 ? m_pSpeakerMode2->Slot5(a, b) : E_FAIL;
}

// ---- CMoxelTHXGraphicEqualizer ----

CMoxelTHXGraphicEqualizer::CMoxelTHXGraphicEqualizer() = default;

HRESULT CMoxelTHXGraphicEqualizer::SetEnabled(BOOL on)
{
    return Switch(&IMoxelTHXGraphicEq::Enable, &IMoxelTHXGraphicEq::Disable, on);
}

HRESULT CMoxelTHXGraphicEqualizer::IsEnabled(BOOL* on)
{
    return Forward(&IMoxelTHXGraphicEq::IsEnabled, on);
}

namespace {

// Both limits are inclusive: sizes of 128 and 64 bytes pass, while 129 or 65 is refused.
bool PresetFits(DWORD firstSize, DWORD secondSize)
{
    return firstSize <= MOXEL_THX_PRESET_FIRST_MAX && secondSize <= MOXEL_THX_PRESET_SECOND_MAX;
}

} // namespace

HRESULT CMoxelTHXGraphicEqualizer::GetPreset(DWORD index, void* first, DWORD firstSize, void* second,
                                             DWORD secondSize)
{
    if (!PresetFits(firstSize, secondSize))
        return E_FAIL;
    // m_preset is not touched, so reading a preset by number in the middle of a walk does not move
    // the walk.
    return Forward(&IMoxelTHXGraphicEq::GetPreset, index, first, second);
}

HRESULT CMoxelTHXGraphicEqualizer::GetFirstPreset(void* first, DWORD firstSize, void* second, DWORD secondSize)
{
    // Both checks come before m_preset changes; that is what keeps a refused call from moving the
    // walk.
    if (!m_pTyped || !PresetFits(firstSize, secondSize))
        return E_FAIL;
    m_preset = 0;
    return m_pTyped->GetPreset(m_preset, first, second);
}

HRESULT CMoxelTHXGraphicEqualizer::GetNextPreset(void* first, DWORD firstSize, void* second, DWORD secondSize)
{
    if (!m_pTyped || !PresetFits(firstSize, secondSize))
        return E_FAIL;
    // The index moves before the device answers, so a failed call still counts: after a failure at
    // index 3 the next call asks 4. Without GetFirstPreset, a new wrapper's walk starts at index
    // 1, as m_preset begins at 0.
    ++m_preset;
    return m_pTyped->GetPreset(m_preset, first, second);
}

HRESULT CMoxelTHXGraphicEqualizer::GetBandRangeRaw(DWORD band, float* minimum, float* maximum, float* step,
                                                   float* extra)
{
    if (band >= MOXEL_THX_EQ_BANDS)
        return E_FAIL;
    // The step reported here goes to the caller alone; m_bandSteps keeps its value, so the scaled
    // calls still need GetBandRange.
    return Forward(&IMoxelTHXGraphicEq::GetBandRange, band, minimum, maximum, step, extra);
}

HRESULT CMoxelTHXGraphicEqualizer::GetBandLevelRaw(DWORD band, float* level)
{
    if (band >= MOXEL_THX_EQ_BANDS)
        return E_FAIL;
    return Forward(&IMoxelTHXGraphicEq::GetBandLevel, band, level);
}

HRESULT CMoxelTHXGraphicEqualizer::SetBandLevelRaw(DWORD band, float level)
{
    if (band >= MOXEL_THX_EQ_BANDS)
        return E_FAIL;
    return Forward(&IMoxelTHXGraphicEq::SetBandLevel, band, level);
}

HRESULT CMoxelTHXGraphicEqualizer::GetBandRange(DWORD band, int* minimum, int* maximum)
{
    // The lambda below uses m_pTyped directly, so the attached check has to be made here; the band
    // check also guards the index into m_bandSteps.
    if (band >= MOXEL_THX_EQ_BANDS || !m_pTyped)
        return E_FAIL;
    // The lambda adds the band number, which the master's plain range call does not need. With a
    // reported range of -12.0 to 12.0 and a step of 0.5, the caller gets -24 to 24.
    return m_bandSteps[band].RangeOf(
        [&](float* low, float* high, float* step, float* extra) {
            return m_pTyped->GetBandRange(band, low, high, step, extra);
        },
        minimum, maximum);
}

HRESULT CMoxelTHXGraphicEqualizer::GetBandLevel(DWORD band, int* level)
{
    if (band >= MOXEL_THX_EQ_BANDS || !m_pTyped)
        return E_FAIL;
    // The result depends on the kept step: a device level of 3.7 reads as 7 with a step of 0.5
    // (7.4 rounded), but as 4 with the initial step of 1.0.
    return m_bandSteps[band].LevelOf([&](float* value) { return m_pTyped->GetBandLevel(band, value); }, level);
}

HRESULT CMoxelTHXGraphicEqualizer::SetBandLevel(DWORD band, int level)
{
    if (band >= MOXEL_THX_EQ_BANDS || !m_pTyped)
        return E_FAIL;
    // The reverse of GetBandLevel: -7 with a kept step of 0.5 is sent as -3.5. The level is not
    // compared with the band's range here.
    return m_pTyped->SetBandLevel(band, m_bandSteps[band].Value(level));
}

HRESULT CMoxelTHXGraphicEqualizer::GetBandStep(DWORD band, float* step) const
{
    if (band >= MOXEL_THX_EQ_BANDS || !step)
        return E_FAIL;
    *step = m_bandSteps[band].Step();
    return S_OK;
}

HRESULT CMoxelTHXGraphicEqualizer::GetMasterRangeRaw(float* minimum, float* maximum, float* step, float* extra)
{
    return Forward(&IMoxelTHXGraphicEq::GetMasterRange, minimum, maximum, step, extra);
}

HRESULT CMoxelTHXGraphicEqualizer::GetMasterLevelRaw(float* level)
{
    return Forward(&IMoxelTHXGraphicEq::GetMasterLevel, level);
}

HRESULT CMoxelTHXGraphicEqualizer::SetMasterLevelRaw(float level)
{
    return Forward(&IMoxelTHXGraphicEq::SetMasterLevel, level);
}

HRESULT CMoxelTHXGraphicEqualizer::GetMasterRange(int* minimum, int* maximum)
{
    // m_pTyped goes on unchecked, null included, since the step object receives the pointer
    // together with the method to call.
    return m_masterStep.Range(m_pTyped, &IMoxelTHXGraphicEq::GetMasterRange, minimum, maximum);
}

HRESULT CMoxelTHXGraphicEqualizer::GetMasterLevel(int* level)
{
    return m_masterStep.Level(m_pTyped, &IMoxelTHXGraphicEq::GetMasterLevel, level);
}

HRESULT CMoxelTHXGraphicEqualizer::SetMasterLevel(int level)
{
    // Ask GetMasterRange first: the master step starts at 0.0, and 5 steps of 0.0 would be sent as
    // 0.0.
    return Forward(&IMoxelTHXGraphicEq::SetMasterLevel, m_masterStep.Value(level));
}

float CMoxelTHXGraphicEqualizer::GetMasterStep() const
{
    return m_masterStep.Step();
}
