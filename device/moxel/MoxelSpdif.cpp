/*
 * Gives out the S/PDIF output and input objects while an interface is held. Without one, both
 * getters return E_FAIL and leave the caller's pointer unwritten, so a caller should preset it to
 * null.
 */
#include "device/moxel/MoxelSpdif.h"

CMoxelSpdif::~CMoxelSpdif()
{
    CMoxelSpdif::Detach();
}

BOOL CMoxelSpdif::Attach(IUnknown* device, IUnknown* endpoint)
{
    if (!device && !endpoint)
        return FALSE;
    if (m_pSpdif)
        return TRUE;
    return AttachFeature(device, endpoint, IID_IMoxelSpdif, MoxelPattern::A1, MoxelNullRule::Accept, m_pSpdif);
}

BOOL CMoxelSpdif::Detach()
{
    ReleaseAndClear(m_pSpdif);
    return CMoxelBase::Detach();
}

HRESULT CMoxelSpdif::GetOutput(DWORD index, IUnknown** output)
{
    return m_pSpdif ? m_pSpdif->GetOutput(index, output) : E_FAIL;
}

HRESULT CMoxelSpdif::GetInput(DWORD index, IUnknown** input)
{
    return m_pSpdif ? m_pSpdif->GetInput(index, input) : E_FAIL;
}
