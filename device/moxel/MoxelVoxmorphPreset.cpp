/*
 * Wraps the device's preset interface behind calls that give E_FAIL while nothing is attached.
 * Attach looks the interface up and AttachInterface takes one the caller holds; both fill
 * m_pPreset, which the forwarders test before use and Detach clears. The two static name helpers
 * work on text alone.
 */
#include "device/moxel/MoxelVoxmorphPreset.h"

#include <cwchar>

namespace {

const wchar_t kCustomName[] = L"<Custom>";

} // namespace

MoxelVoxmorphPreset::~MoxelVoxmorphPreset()
{
    MoxelVoxmorphPreset::Detach();
}

BOOL MoxelVoxmorphPreset::Attach(IUnknown* device, IUnknown* endpoint)
{
    if (!device && !endpoint)
        return FALSE;
    // Tested after the null check, so Attach(NULL, NULL) gives FALSE even while an interface is
    // held.
    if (m_pPreset)
        return TRUE;
    return AttachFeature(device, endpoint, IID_IMoxelVoxmorphPreset, MoxelPattern::B, MoxelNullRule::Refuse,
                         m_pPreset);
}

BOOL MoxelVoxmorphPreset::Detach()
{
    ReleaseAndClear(m_pPreset);
    return CMoxelBase::Detach();
}

BOOL MoxelVoxmorphPreset::AttachInterface(IUnknown* preset)
{
    if (m_pPreset)
        return FALSE;
    // One reference for the typed pointer and one for the base, as Detach releases both.
    return AttachHandedObject(preset, m_pPreset);
}

HRESULT MoxelVoxmorphPreset::EnumPreset(DWORD index, DWORD* out, MoxelVoxmorphPresetRecord* record)
{
    return m_pPreset ? m_pPreset->EnumPreset(index, out, record) : E_FAIL;
}

HRESULT MoxelVoxmorphPreset::GetCurrentPreset(MoxelVoxmorphPresetRecord* record)
{
    return m_pPreset ? m_pPreset->GetCurrentPreset(record) : E_FAIL;
}

HRESULT MoxelVoxmorphPreset::SetCurrentPreset(const MoxelVoxmorphPresetRecord* record)
{
    return m_pPreset ? m_pPreset->SetCurrentPreset(record) : E_FAIL;
}

HRESULT MoxelVoxmorphPreset::SetParameters(DWORD a, DWORD b, DWORD c, DWORD d, DWORD e, DWORD f)
{
    return m_pPreset ? m_pPreset->SetParameters(a, b, c, d, e, f) : E_FAIL;
}

HRESULT MoxelVoxmorphPreset::GetPresetName(const MoxelVoxmorphPresetRecord* record, CString& name)
{
    if (!m_pPreset)
        return E_FAIL;
    WCHAR buffer[MOXEL_PRESET_NAME_CHARS] = {};
    HRESULT hr = m_pPreset->GetPresetName(record, buffer);
    if (hr == S_OK) {
        // Ends the text inside the array even if the device filled every character, so the
        // assignment below cannot read past it.
        buffer[MOXEL_PRESET_NAME_CHARS - 1] = L'\0';
        name = buffer;
    }
    return hr;
}

HRESULT MoxelVoxmorphPreset::SetLanguage(LANGID language)
{
    return m_pPreset ? m_pPreset->SetLanguage(language) : E_FAIL;
}

BOOL MoxelVoxmorphPreset::IsCustomName(LPCWSTR name)
{
    return name && wcscmp(name, kCustomName) == 0;
}

LPWSTR MoxelVoxmorphPreset::CopyCustomName(LPWSTR buffer, size_t size)
{
    if (buffer && size > 0) {
        // The marker has 8 characters: size 9 copies all of them and the next line adds the
        // terminator, size 5 gives "<Cus", and size 1 gives an empty string.
        wcsncpy(buffer, kCustomName, size - 1);
        buffer[size - 1] = L'\0';
    }
    return buffer;
}
