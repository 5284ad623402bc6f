/*
 * Switches upmixing, picks its mode and works on the mode objects. A mode object goes into a
 * wrapper's AttachMode, which asks its type before keeping a reference. A typed wrapper holds
 * m_pTyped beside m_pMode, and its Detach releases the typed pointer before running CMoxelPanora's
 * Detach. For Panora 3 and DTS Neo:PC, the range call in steps sets the step by which the level
 * calls convert, so it should come first.
 */
#include "device/moxel/MoxelUpmix.h"

// ---- CMoxelUpmix ----

CMoxelUpmix::~CMoxelUpmix()
{
    CMoxelUpmix::Detach();
}

BOOL CMoxelUpmix::Attach(IUnknown* device, IUnknown* endpoint)
{
    if (!device && !endpoint)
        return FALSE;
    // The arguments are not compared with what is held: to move to another device or endpoint,
    // call Detach first.
    if (m_pUpmix)
        return TRUE;
    return AttachFeature(device, endpoint, IID_IMoxelUpmix, MoxelPattern::B, MoxelNullRule::Accept, m_pUpmix);
}

BOOL CMoxelUpmix::Detach()
{
    ReleaseAndClear(m_pUpmix);
    return CMoxelBase::Detach();
}

HRESULT CMoxelUpmix::EnumMode(UINT index, IUnknown** mode)
{
    return m_pUpmix ? m_pUpmix->EnumMode(index, mode) : E_FAIL;
}

HRESULT CMoxelUpmix::GetCurrentMode(DWORD* index)
{
    return m_pUpmix ? m_pUpmix->GetCurrentMode(index) : E_FAIL;
}

HRESULT CMoxelUpmix::SetCurrentMode(DWORD index)
{
    return m_pUpmix ? m_pUpmix->SetCurrentMode(index) : E_FAIL;
}

HRESULT CMoxelUpmix::SetEnabled(BOOL on)
{
    if (!m_pUpmix)
        return E_FAIL;
    return on ? m_pUpmix->Enable() : m_pUpmix->Disable();
}

HRESULT CMoxelUpmix::IsEnabled(BOOL* on)
{
    return m_pUpmix ? m_pUpmix->IsEnabled(on) : E_FAIL;
}

HRESULT CMoxelUpmix::CallSlot6(DWORD value)
{
    return m_pUpmix ? m_pUpmix->Slot6(value) : E_FAIL;
}

// ---- CMoxelPanora ----

CMoxelPanora::~CMoxelPanora()
{
    CMoxelPanora::Detach();
}

BOOL CMoxelPanora::Detach()
{
    ReleaseAndClear(m_pMode);
    return CMoxelBase::Detach();
}

bool CMoxelPanora::AnswersType(IUnknown* mode, DWORD* type)
{
    // The cast makes no query, so the caller must pass a real mode object, such as
    // CMoxelUpmix::EnumMode gives.
    HRESULT hr = static_cast<IMoxelUpmixMode*>(mode)->GetType(type);
    return SUCCEEDED(hr) || hr == E_ACCESSDENIED;
}

BOOL CMoxelPanora::AttachMode(IUnknown* mode)
{
    if (!mode)
        return FALSE;
    // The type is asked only to see that the object answers; its value does not count.
    DWORD type = 0;
    if (!AnswersType(mode, &type))
        return FALSE;
    // The new reference comes first: the mode held may be this very one.
    mode->AddRef();
    // The qualified call lets go of the mode alone. The virtual Detach would also release the
    // typed pointer, which AttachTyped has already filled when it calls this method.
    if (m_pMode)
        CMoxelPanora::Detach();
    m_pMode = static_cast<IMoxelUpmixMode*>(mode);
    m_pUnknown = mode;
    return CMoxelBase::Attach(nullptr, nullptr);
}

HRESULT CMoxelPanora::GetModeType(DWORD* type)
{
    return m_pMode ? m_pMode->GetType(type) : E_FAIL;
}

HRESULT CMoxelPanora::GetState(DWORD* state)
{
    if (!m_pMode)
        return E_FAIL;
    DWORD type = 0;
    HRESULT hr = m_pMode->GetType(&type);
    DWORD value = 0;
    // S_FALSE is a success code too, so it has to be tested before SUCCEEDED or it would give 1.
    if (hr == S_FALSE)
        value = 2;
    else if (SUCCEEDED(hr) || hr == E_ACCESSDENIED)
        value = 1;
    if (state)
        *state = value;
    return S_OK;
}

HRESULT CMoxelPanora::IsNeoPC()
{
    if (!m_pMode)
        return E_FAIL;
    DWORD type = 0;
    // The result of the call is ignored: the type written decides, and it reads as 0 when the
    // object writes none.
    m_pMode->GetType(&type);
    return type == MOXEL_UPMIX_NEOPC ? S_OK : E_FAIL;
}

// ---- CMoxelPanora3 ----

HRESULT CMoxelPanora3::GetLevelRangeRaw(float* minimum, float* maximum, float* step, float* extra)
{
    return m_pTyped ? m_pTyped->GetLevelRange(minimum, maximum, step, extra) : E_FAIL;
}

HRESULT CMoxelPanora3::GetLevelRaw(float* level)
{
    return m_pTyped ? m_pTyped->GetLevel(level) : E_FAIL;
}

HRESULT CMoxelPanora3::SetLevelRaw(float level)
{
    return m_pTyped ? m_pTyped->SetLevel(level) : E_FAIL;
}

HRESULT CMoxelPanora3::GetLevelRange(int* minimum, int* maximum)
{
    return m_step.Range(m_pTyped, &IMoxelPanora3::GetLevelRange, minimum, maximum);
}

HRESULT CMoxelPanora3::GetLevel(int* level)
{
    return m_step.Level(m_pTyped, &IMoxelPanora3::GetLevel, level);
}

HRESULT CMoxelPanora3::SetLevel(int level)
{
    return m_pTyped ? m_pTyped->SetLevel(m_step.Value(level)) : E_FAIL;
}

HRESULT CMoxelPanora3::CallSlot(int slot, DWORD value)
{
    if (!m_pTyped)
        return E_FAIL;
    // The slots left out have methods of their own. The attached check comes first, so a detached
    // wrapper answers E_FAIL even for an unknown slot.
    switch (slot) {
    case 7: return m_pTyped->Slot7(value);
    case 8: return m_pTyped->Slot8(value);
    case 9: return m_pTyped->Slot9(value);
    case 10: return m_pTyped->Slot10(value);
    case 15: return m_pTyped->Slot15(value);
    case 16: return m_pTyped->Slot16(value);
    case 17: return m_pTyped->Slot17(value);
    case 18: return m_pTyped->Slot18(value);
    case 19: return m_pTyped->Slot19(value);
    default: return E_INVALIDARG;
    }
}

HRESULT CMoxelPanora3::SetSwitch1(BOOL on)
{
    // The device gets 1 for any non-zero BOOL, so -1 is sent as 1 and ReadSwitch, which compares
    // with 1, can recognise it.
    return m_pTyped ? m_pTyped->SetSwitch1(on ? 1 : 0) : E_FAIL;
}

HRESULT CMoxelPanora3::SetSwitch2(BOOL on)
{
    return m_pTyped ? m_pTyped->SetSwitch2(on ? 1 : 0) : E_FAIL;
}

HRESULT CMoxelPanora3::ReadSwitch(HRESULT (STDMETHODCALLTYPE IMoxelPanora3::*get)(DWORD*), IMoxelPanora3* mode,
                                  BOOL* on)
{
    if (!mode)
        return E_FAIL;
    DWORD value = 0;
    HRESULT hr = (mode->*get)(&value);
    // S_OK with a value of 2 writes FALSE. S_FALSE writes nothing although it passes SUCCEEDED, so
    // callers should compare the result with S_OK.
    if (hr == S_OK && on)
        *on = value == 1;
    return hr;
}

HRESULT CMoxelPanora3::IsSwitch1(BOOL* on)
{
    return ReadSwitch(&IMoxelPanora3::GetSwitch1, m_pTyped, on);
}

HRESULT CMoxelPanora3::IsSwitch2(BOOL* on)
{
    return ReadSwitch(&IMoxelPanora3::GetSwitch2, m_pTyped, on);
}

// ---- CMoxelDTSNeoPC ----

BOOL CMoxelDTSNeoPC::Detach()
{
    // The step belongs to the mode being let go. AttachTyped detaches a held mode first, so a
    // newly attached one starts at 1.0 again; CMoxelPanora3 has no such reset and keeps its step.
    m_step.Reset();
    return CMoxelTypedModeT::Detach();
}

HRESULT CMoxelDTSNeoPC::EnumMode(UINT index, DWORD* code)
{
    return m_pTyped ? m_pTyped->EnumMode(index, code) : E_FAIL;
}

HRESULT CMoxelDTSNeoPC::EnumSampleRate(UINT index, DWORD* code)
{
    return m_pTyped ? m_pTyped->EnumSampleRate(index, code) : E_FAIL;
}

HRESULT CMoxelDTSNeoPC::GetMode(DWORD* code)
{
    return m_pTyped ? m_pTyped->GetMode(code) : E_FAIL;
}

HRESULT CMoxelDTSNeoPC::SetMode(DWORD code)
{
    // Takes a code, not the index that EnumMode counts by.
    return m_pTyped ? m_pTyped->SetMode(code) : E_FAIL;
}

HRESULT CMoxelDTSNeoPC::GetLevelRange(int* minimum, int* maximum)
{
    // A step of 0 would make every level infinite: the step held before stays in use.
    return m_step.Range(m_pTyped, &IMoxelDTSNeoPC::GetLevelRange, minimum, maximum);
}

HRESULT CMoxelDTSNeoPC::GetLevel(int* level)
{
    return m_step.Level(m_pTyped, &IMoxelDTSNeoPC::GetLevel, level);
}

HRESULT CMoxelDTSNeoPC::SetLevel(int level)
{
    // With a kept step of 0.5, level 7 is sent as 3.5; before any range call the step is 1.0 and
    // 7.0 is sent.
    return m_pTyped ? m_pTyped->SetLevel(m_step.Value(level)) : E_FAIL;
}

HRESULT CMoxelDTSNeoPC::GetLevelRangeRaw(float* minimum, float* maximum, float* step, float* extra)
{
    // m_step is not updated from the step reported here, so the scaled calls go on with the one
    // GetLevelRange kept.
    return m_pTyped ? m_pTyped->GetLevelRange(minimum, maximum, step, extra) : E_FAIL;
}

HRESULT CMoxelDTSNeoPC::GetLevelRaw(float* level)
{
    return m_pTyped ? m_pTyped->GetLevel(level) : E_FAIL;
}

HRESULT CMoxelDTSNeoPC::SetLevelRaw(float level)
{
    return m_pTyped ? m_pTyped->SetLevel(level) : E_FAIL;
}
