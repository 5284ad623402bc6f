/*
 * Drives the microphone reverb of a device or endpoint through two classes.
 * CMoxelAmbrixEnvironment holds the environment interface and forwards to it, in raw values or in
 * whole steps. CMoxelAmbrixMic adds the reverb interface, writes a fixed preset on enabling and
 * presents the level as a percentage. Attach has to succeed before the other calls do anything
 * useful, and Detach, also run by the destructors, gives the interfaces back. GetStepRange has to
 * run before the two step-value calls, which rely on the step size it stores.
 */
#include "device/moxel/MoxelAmbrix.h"

namespace {

// A value rounded to a 32-bit float. The x87 unit keeps intermediate results wider; the
// device computes in floats, and results such as 0.5 % of a range land on the other side
// of a rounding edge when they are not rounded at each step.
float Float32(float value)
{
    // The volatile store forces the value out to memory as a 32-bit float, so the compiler cannot
    // keep the wider register value.
    volatile float stored = value;
    return stored;
}

// The microphone reverb's "Concert Hall" environment, one value per setter, in slot order.
struct ReverbPreset {
    // The field order is also the order of the values in kConcertHall, which is filled by
    // position: moving a field means moving its value too.
    LONG environment;
    float size;
    float diffusion;
    LONG room;
    LONG roomHF;
    LONG roomLF;
    float decayTime;
    float decayHFRatio;
    float decayLFRatio;
    LONG reflections;
    float reflectionsDelay;
    MoxelVector reflectionsPan;
    LONG reverb;
    float reverbDelay;
    MoxelVector reverbPan;
    float echoTime;
    float echoDepth;
    float modulationTime;
    float modulationDepth;
    float airAbsorptionHF;
    float hfReference;
    float lfReference;
    float roomRolloffFactor;
    DWORD flags;
};

const ReverbPreset kConcertHall = {
    7, 19.6f, 1.0f, -1000, -500, 0, 3.92f, 0.7f, 1.0f, -1230, 0.02f, {0.0f, 0.0f, 0.0f},
    -2, 0.029f, {0.0f, 0.0f, 0.0f}, 0.25f, 0.0f, 0.25f, 0.0f, -5.0f, 5000.0f, 250.0f, 0.0f, 0x3F,
};

const wchar_t kConcertHallName[] = L"Concert Hall";

// The device takes the preset whole or in part; what each setter answers does not matter.
void WritePreset(IMoxelMicReverb* reverb, const ReverbPreset& p)
{
    reverb->SetEnvironment(p.environment);
    reverb->SetEnvironmentSize(p.size);
    reverb->SetEnvironmentDiffusion(p.diffusion);
    reverb->SetRoom(p.room);
    reverb->SetRoomHF(p.roomHF);
    reverb->SetRoomLF(p.roomLF);
    reverb->SetDecayTime(p.decayTime);
    reverb->SetDecayHFRatio(p.decayHFRatio);
    reverb->SetDecayLFRatio(p.decayLFRatio);
    reverb->SetReflections(p.reflections);
    reverb->SetReflectionsDelay(p.reflectionsDelay);
    reverb->SetReflectionsPan(p.reflectionsPan);
    reverb->SetReverb(p.reverb);
    reverb->SetReverbDelay(p.reverbDelay);
    reverb->SetReverbPan(p.reverbPan);
    reverb->SetEchoTime(p.echoTime);
    reverb->SetEchoDepth(p.echoDepth);
    reverb->SetModulationTime(p.modulationTime);
    reverb->SetModulationDepth(p.modulationDepth);
    reverb->SetAirAbsorptionHF(p.airAbsorptionHF);
    reverb->SetHFReference(p.hfReference);
    reverb->SetLFReference(p.lfReference);
    reverb->SetRoomRolloffFactor(p.roomRolloffFactor);
    reverb->SetFlags(p.flags);
}

} // namespace

// ---- CMoxelAmbrixEnvironment ----

CMoxelAmbrixEnvironment::~CMoxelAmbrixEnvironment()
{
    // Qualified, so this class's own version runs. When a CMoxelAmbrixMic is destroyed, its Detach
    // has already run and this one finds the pointer cleared.
    CMoxelAmbrixEnvironment::Detach();
}

BOOL CMoxelAmbrixEnvironment::Attach(IUnknown* device, IUnknown* endpoint)
{
    if (!device && !endpoint)
        return FALSE;
    // An attached object keeps its interface whatever is passed; moving to another device takes a
    // Detach first.
    if (m_pEnvironment)
        return TRUE;
    return AttachFeature(device, endpoint, IID_IMoxelAmbrixEnvironment, MoxelPattern::B, MoxelNullRule::Refuse,
                         m_pEnvironment);
}

BOOL CMoxelAmbrixEnvironment::Detach()
{
    ReleaseAndClear(m_pEnvironment);
    return CMoxelBase::Detach();
}

HRESULT CMoxelAmbrixEnvironment::SetEnabled(BOOL on)
{
    if (!m_pEnvironment)
        return E_FAIL;
    return on ? m_pEnvironment->Enable() : m_pEnvironment->Disable();
}

HRESULT CMoxelAmbrixEnvironment::IsEnabled(BOOL* on)
{
    return m_pEnvironment ? m_pEnvironment->IsEnabled(on) : E_FAIL;
}

HRESULT CMoxelAmbrixEnvironment::GetRange(float* minimum, float* maximum, float* step, float* fourth)
{
    return m_pEnvironment ? m_pEnvironment->GetRange(minimum, maximum, step, fourth) : E_FAIL;
}

HRESULT CMoxelAmbrixEnvironment::GetValue(float* value)
{
    return m_pEnvironment ? m_pEnvironment->GetValue(value) : E_FAIL;
}

HRESULT CMoxelAmbrixEnvironment::SetValue(float value)
{
    return m_pEnvironment ? m_pEnvironment->SetValue(value) : E_FAIL;
}

HRESULT CMoxelAmbrixEnvironment::GetStepRange(int* minimum, int* maximum)
{
    if (!minimum || !maximum)
        return E_POINTER;
    float low = 0.0f, high = 0.0f, step = 0.0f, fourth = 0.0f;
    HRESULT hr = GetRange(&low, &high, &step, &fourth);
    if (FAILED(hr))
        return hr;
    // Kept for GetStepValue and SetStepValue, which do not ask the device for it again. A failed
    // range query leaves the previous step in place.
    m_fStep = step;
    *minimum = MoxelToSteps(low, step);
    *maximum = MoxelToSteps(high, step);
    return hr;
}

HRESULT CMoxelAmbrixEnvironment::GetStepValue(int* steps)
{
    if (!steps)
        return E_POINTER;
    float value = 0.0f;
    HRESULT hr = GetValue(&value);
    if (FAILED(hr))
        return hr;
    *steps = MoxelToSteps(value, m_fStep);
    return S_OK;
}

HRESULT CMoxelAmbrixEnvironment::SetStepValue(int steps)
{
    return SetValue(MoxelFromSteps(steps, m_fStep));
}

// ---- CMoxelAmbrixMic ----

CMoxelAmbrixMic::~CMoxelAmbrixMic()
{
    CMoxelAmbrixMic::Detach();
}

BOOL CMoxelAmbrixMic::Attach(IUnknown* device, IUnknown* endpoint)
{
    if (!device && !endpoint)
        return FALSE;
    if (m_pMicReverb && m_pEnvironment)
        return TRUE;
    // With both objects given, two passes run. The first takes both interfaces from the device;
    // the second replaces the reverb with the endpoint's but keeps the device's environment, since
    // the base Attach returns early when it already holds one. A failure in either pass undoes
    // both.
    if ((device && !AttachTo(device, nullptr)) || (endpoint && !AttachTo(nullptr, endpoint))) {
        // Half a reverb is no reverb: a failed attach keeps neither interface.
        Detach();
        return FALSE;
    }
    return TRUE;
}

BOOL CMoxelAmbrixMic::AttachTo(IUnknown* device, IUnknown* endpoint)
{
    IUnknown* found = nullptr;
    if (!MoxelFindFeature(device, endpoint, IID_IMoxelMicReverb, MoxelPattern::B, MoxelNullRule::Refuse, &found))
        return FALSE;
    // Given both objects, the endpoint's reverb takes the place of the device's.
    ReleaseAndClear(m_pMicReverb);
    // This member owns the reference now; Detach or the next AttachTo releases it.
    m_pMicReverb = static_cast<IMoxelMicReverb*>(found);
    return CMoxelAmbrixEnvironment::Attach(device, endpoint);
}

BOOL CMoxelAmbrixMic::Detach()
{
    ReleaseAndClear(m_pMicReverb);
    CMoxelAmbrixEnvironment::Detach();
    return TRUE;
}

BOOL CMoxelAmbrixMic::SetEnabled(BOOL on)
{
    if (!m_pMicReverb || !m_pEnvironment)
        return FALSE;
    // Written before the effect is switched on, so it does not start with other settings. Every
    // enabling writes the whole preset again; disabling leaves the values alone.
    if (on)
        WritePreset(m_pMicReverb, kConcertHall);
    return SUCCEEDED(CMoxelAmbrixEnvironment::SetEnabled(on));
}

BOOL CMoxelAmbrixMic::IsEnabled(BOOL* on)
{
    if (!m_pMicReverb || !m_pEnvironment)
        return FALSE;
    return SUCCEEDED(CMoxelAmbrixEnvironment::IsEnabled(on));
}

// The scale is fixed and the device is not asked, but an attached environment is still required.
BOOL CMoxelAmbrixMic::GetLevelRange(int* minimum, int* maximum)
{
    if (!minimum || !maximum || !m_pEnvironment)
        return FALSE;
    *minimum = 0;
    *maximum = 100;
    return TRUE;
}

// Maps the device's value onto its range and rounds to the nearest whole percent. In a range of
// -10 to 10, a value of 5 gives 15 / 20 = 0.75, then 75.5, cut to 75.
BOOL CMoxelAmbrixMic::GetLevelPercent(int* percent)
{
    if (!percent || !m_pEnvironment)
        return FALSE;
    float minimum = 0.0f, maximum = 0.0f, step = 0.0f, fourth = 0.0f, value = 0.0f;
    if (FAILED(GetRange(&minimum, &maximum, &step, &fourth)) || FAILED(GetValue(&value)))
        return FALSE;
    // An empty range has no percentage: the level counts as unreadable.
    float span = Float32(maximum - minimum);
    // Also keeps the division below from dividing by zero.
    if (span == 0.0f)
        return FALSE;
    float fraction = Float32(Float32(value - minimum) / span);
    float scaled = Float32(fraction * 100.0f);
    // The cast cuts toward zero, so the half is added away from zero. A value below the minimum
    // then rounds properly too: -10.6 becomes -11.1 and gives -11.
    scaled = scaled > 0.0f ? Float32(scaled + 0.5f) : Float32(scaled - 0.5f);
    *percent = static_cast<int>(scaled);
    return TRUE;
}

// The inverse of GetLevelPercent: 25 in a range of -10 to 10 gives -10 + 20 * 0.25 = -5. percent
// is not clamped, so callers keep it within 0 to 100.
BOOL CMoxelAmbrixMic::SetLevelPercent(int percent)
{
    if (!m_pEnvironment)
        return FALSE;
    float minimum = 0.0f, maximum = 0.0f, step = 0.0f, fourth = 0.0f;
    if (FAILED(GetRange(&minimum, &maximum, &step, &fourth)))
        return FALSE;
    float fraction = Float32(static_cast<float>(percent) / 100.0f);
    float value = Float32(minimum + Float32(Float32(maximum - minimum) * fraction));
    return SUCCEEDED(SetValue(value));
}

BOOL CMoxelAmbrixMic::GetEnvironmentNames(CStringArray* names)
{
    if (!names || !m_pMicReverb)
        return FALSE;
    // Appended to what the array already holds; a caller refilling a list empties it first.
    names->Add(kConcertHallName);
    return TRUE;
}

WORD CMoxelAmbrixMic::GetWordValue() const
{
    return m_pMicReverb ? m_wValue : 0;
}

BOOL CMoxelAmbrixMic::SetWordValue(WORD value)
{
    if (!m_pMicReverb)
        return FALSE;
    // Stored in this object without a device call; GetWordValue gives it back while a reverb is
    // attached.
    m_wValue = value;
    return TRUE;
}
