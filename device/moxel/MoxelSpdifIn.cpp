/*
 * Wraps one S/PDIF input object handed in by the caller, and decodes channel-status bytes in two
 * static functions that need no object. Attach stores the caller's reference without adding one
 * for m_pIn, and Detach releases it. Calls made while no object is held return E_FAIL.
 */
#include "device/moxel/MoxelSpdifIn.h"

CMoxelSpdifIn::~CMoxelSpdifIn()
{
    CMoxelSpdifIn::Detach();
}

BOOL CMoxelSpdifIn::Attach(IUnknown* input)
{
    if (!input || m_pIn)
        return FALSE;
    m_pIn = static_cast<IMoxelSpdifIn*>(input);
    m_pUnknown = input;
    return CMoxelBase::Attach(nullptr, nullptr);
}

BOOL CMoxelSpdifIn::Attach(CComRef<IUnknown>& input)
{
    if (!Attach(input.get()))
        return FALSE;
    // Empties the holder without releasing, because m_pIn now owns that reference; a release here
    // would drop it twice.
    input.Detach();
    return TRUE;
}

BOOL CMoxelSpdifIn::Detach()
{
    ReleaseAndClear(m_pIn);
    return CMoxelBase::Detach();
}

HRESULT CMoxelSpdifIn::GetInfo(DWORD* first, DWORD* second)
{
    return m_pIn ? m_pIn->GetInfo(first, second) : E_FAIL;
}

HRESULT CMoxelSpdifIn::GetState(DWORD* state)
{
    return m_pIn ? m_pIn->GetState(state) : E_FAIL;
}

HRESULT CMoxelSpdifIn::CallSlot5(DWORD value)
{
    return m_pIn ? m_pIn->Slot5(value) : E_FAIL;
}

HRESULT CMoxelSpdifIn::GetSetting1(BOOL* on)
{
    return m_pIn ? m_pIn->GetSetting1(on) : E_FAIL;
}

HRESULT CMoxelSpdifIn::SetSetting1(BOOL on)
{
    return m_pIn ? m_pIn->SetSetting1(on) : E_FAIL;
}

HRESULT CMoxelSpdifIn::GetSetting2(BOOL* on)
{
    return m_pIn ? m_pIn->GetSetting2(on) : E_FAIL;
}

HRESULT CMoxelSpdifIn::SetSetting2(BOOL on)
{
    return m_pIn ? m_pIn->SetSetting2(on) : E_FAIL;
}

HRESULT CMoxelSpdifIn::GetText(CString& text)
{
    // Cleared before the check, so a detached wrapper gives an empty text and not the caller's old
    // one.
    text.Empty();
    if (!m_pIn)
        return E_FAIL;
    char buffer[MOXEL_SPDIF_TEXT_SIZE];
    memset(buffer, 0, sizeof(buffer));
    // Whatever the device left in the buffer is the text, whatever the slot answers.
    HRESULT hr = m_pIn->GetText(buffer);
    // One character more than the device's buffer: a text of 128 bytes without a NUL still fits
    // with its terminator.
    wchar_t wide[MOXEL_SPDIF_TEXT_SIZE + 1];
    MoxelTextToWide(buffer, wide, int(MOXEL_SPDIF_TEXT_SIZE + 1));
    text = wide;
    return hr;
}

int CMoxelSpdifIn::IsLinearPcm(BYTE status0)
{
    return (status0 & 0x02) ? 0 : 1;
}

int CMoxelSpdifIn::WordLengthFromStatus(BYTE status4)
{
    // Word-length codes of IEC 60958-3 (bits 1 to 3), for a maximum of 20 bits (bit 0
    // clear) and of 24 bits (bit 0 set).
    static const struct {
        BYTE code;
        int bits20;
        int bits24;
    } kLengths[] = {{2, 16, 20}, {4, 18, 22}, {8, 19, 23}, {10, 20, 24}, {12, 17, 21}};
    // The code keeps its bit position, so the table holds even numbers. Status 0x0B gives code 10
    // with bit 0 set, thus 24 bits; 0x02 gives code 2 with bit 0 clear, thus 16.
    BYTE code = status4 & 0x0E;
    for (const auto& length : kLengths)
        if (length.code == code)
            return (status4 & 0x01) ? length.bits24 : length.bits20;
    // Reached for codes 0, 6 and 14, which the table does not list.
    return 0;
}
