/*
 * Looks up the loop-back interface, keeps the pointer until Detach and passes effect queries
 * through it. Without the pointer QueryEffect returns E_FAIL and leaves *available unwritten, so
 * callers must check the result first.
 */
#include "device/moxel/MoxelEfxLoopBack.h"

CMoxelEfxLoopBack::~CMoxelEfxLoopBack()
{
    CMoxelEfxLoopBack::Detach();
}

BOOL CMoxelEfxLoopBack::Attach(IUnknown* device, IUnknown* endpoint)
{
    if (!device && !endpoint)
        return FALSE;
    if (m_pLoopBack)
        return TRUE;
    return AttachFeature(device, endpoint, IID_IMoxelEfxLoopBack, MoxelPattern::B, MoxelNullRule::Refuse,
                         m_pLoopBack);
}

BOOL CMoxelEfxLoopBack::Detach()
{
    ReleaseAndClear(m_pLoopBack);
    return CMoxelBase::Detach();
}

HRESULT CMoxelEfxLoopBack::QueryEffect(const GUID* effect, BOOL* available)
{
    return m_pLoopBack ? m_pLoopBack->QueryEffect(effect, available) : E_FAIL;
}
