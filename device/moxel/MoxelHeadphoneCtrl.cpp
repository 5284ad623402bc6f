/*
 * Forwards headphone settings to the server interface held between Attach and Detach, and adds a
 * cursor, m_index, for walking the setting ids. Start each walk with GetFirstSetting, since
 * neither Attach nor Detach resets the cursor.
 */
#include "device/moxel/MoxelHeadphoneCtrl.h"

CMoxelHeadphoneCtrl::~CMoxelHeadphoneCtrl()
{
    CMoxelHeadphoneCtrl::Detach();
}

BOOL CMoxelHeadphoneCtrl::Attach(IUnknown* device, IUnknown* endpoint)
{
    if (!device && !endpoint)
        return FALSE;
    if (m_pHeadphone)
        return FALSE;
    return AttachFeature(device, endpoint, IID_IMoxelHeadphone, MoxelPattern::B, MoxelNullRule::Refuse,
                         m_pHeadphone);
}

BOOL CMoxelHeadphoneCtrl::Detach()
{
    ReleaseAndClear(m_pHeadphone);
    return CMoxelBase::Detach();
}

HRESULT CMoxelHeadphoneCtrl::EnumSetting(DWORD index, DWORD* id)
{
    return m_pHeadphone ? m_pHeadphone->EnumSetting(index, id) : E_FAIL;
}

HRESULT CMoxelHeadphoneCtrl::GetSetting(DWORD id, BOOL* on)
{
    return m_pHeadphone ? m_pHeadphone->GetSetting(id, on) : E_FAIL;
}

HRESULT CMoxelHeadphoneCtrl::SetSetting(DWORD id, BOOL on)
{
    return m_pHeadphone ? m_pHeadphone->SetSetting(id, on) : E_FAIL;
}

HRESULT CMoxelHeadphoneCtrl::CallSlot3(DWORD value)
{
    return m_pHeadphone ? m_pHeadphone->Slot3(value) : E_FAIL;
}

HRESULT CMoxelHeadphoneCtrl::GetFirstSetting(DWORD, DWORD* id)
{
    m_index = 0;
    return EnumSetting(m_index, id);
}

HRESULT CMoxelHeadphoneCtrl::GetNextSetting(DWORD, DWORD* id)
{
    // The cursor advances even when the call then fails: after GetFirstSetting at index 0, two
    // calls ask for 1 and 2, whatever the first of them returned.
    ++m_index;
    return EnumSetting(m_index, id);
}
