/*
 * Forwards mode calls to the device's mode interface, which Attach obtains and Detach releases;
 * while detached they return E_FAIL. FindFirstMode and FindNextMode walk the modes through an
 * index kept in the object.
 */
#include "device/moxel/AudDevMode.h"

CAudDevMode::~CAudDevMode()
{
    CAudDevMode::Detach();
}

BOOL CAudDevMode::Attach(IUnknown* device, IUnknown* endpoint)
{
    if (!device && !endpoint)
        return FALSE;
    // Tested after the arguments: two NULLs give FALSE even when attached.
    if (m_pDevMode)
        return TRUE;
    return AttachFeature(device, endpoint, IID_IMoxelAudDevMode, MoxelPattern::A2,
                         MoxelNullRule::Accept, m_pDevMode);
}

BOOL CAudDevMode::Detach()
{
    ReleaseAndClear(m_pDevMode);
    return CMoxelBase::Detach();
}

HRESULT CAudDevMode::GetMode(DWORD index, GUID* mode)
{
    return m_pDevMode ? m_pDevMode->GetMode(index, mode) : E_FAIL;
}

HRESULT CAudDevMode::FindFirstMode(GUID* mode)
{
    m_index = 0;
    return GetMode(m_index, mode);
}

HRESULT CAudDevMode::FindNextMode(GUID* mode)
{
    // Advances even when GetMode then fails: after a failure at index 3, the next call asks for 4.
    // Only FindFirstMode restarts the walk.
    ++m_index;
    return GetMode(m_index, mode);
}

HRESULT CAudDevMode::GetModeFlag(GUID mode, DWORD* flag)
{
    return m_pDevMode ? m_pDevMode->GetModeFlag(mode, flag) : E_FAIL;
}

HRESULT CAudDevMode::CallSlot5(DWORD value)
{
    return m_pDevMode ? m_pDevMode->Slot5(value) : E_FAIL;
}

HRESULT CAudDevMode::CallSlot6(DWORD value)
{
    return m_pDevMode ? m_pDevMode->Slot6(value) : E_FAIL;
}

HRESULT CAudDevMode::CallSlot7(GUID mode)
{
    return m_pDevMode ? m_pDevMode->Slot7(mode) : E_FAIL;
}

HRESULT CAudDevMode::CallSlot8(GUID mode)
{
    return m_pDevMode ? m_pDevMode->Slot8(mode) : E_FAIL;
}
