/*
 * Holds the playback-redirection interface between Attach and Detach and passes each call straight
 * to it, returning E_FAIL while no interface is held.
 */
#include "device/moxel/MoxelRRX.h"

CMoxelRRX::~CMoxelRRX()
{
    CMoxelRRX::Detach();
}

BOOL CMoxelRRX::Attach(IUnknown* device, IUnknown* endpoint)
{
    if (!device && !endpoint)
        return FALSE;
    // Different arguments do not move an attached wrapper: it keeps its interface, so call Detach
    // first to switch to another device.
    if (m_pRrx)
        return TRUE;
    return AttachFeature(device, endpoint, IID_IMoxelRrx, MoxelPattern::B, MoxelNullRule::Accept, m_pRrx);
}

BOOL CMoxelRRX::Detach()
{
    ReleaseAndClear(m_pRrx);
    return CMoxelBase::Detach();
}

HRESULT CMoxelRRX::CallSlot3(DWORD value)
{
    return m_pRrx ? m_pRrx->Slot3(value) : E_FAIL;
}

HRESULT CMoxelRRX::CallSlot4()
{
    return m_pRrx ? m_pRrx->Slot4() : E_FAIL;
}

HRESULT CMoxelRRX::CallSlot5()
{
    return m_pRrx ? m_pRrx->Slot5() : E_FAIL;
}

HRESULT CMoxelRRX::CallSlot6()
{
    return m_pRrx ? m_pRrx->Slot6() : E_FAIL;
}

HRESULT CMoxelRRX::CallSlot7()
{
    return m_pRrx ? m_pRrx->Slot7() : E_FAIL;
}

HRESULT CMoxelRRX::CallSlot8(DWORD value)
{
    return m_pRrx ? m_pRrx->Slot8(value) : E_FAIL;
}
