/*
 * Looks up the feature interface, holds it until Detach and forwards support queries to it. E_FAIL
 * from a detached wrapper leaves *supported unwritten, so it must not be read as "not supported".
 */
#include "device/moxel/MoxelFeature.h"

CMoxelFeature::~CMoxelFeature()
{
    CMoxelFeature::Detach();
}

BOOL CMoxelFeature::Attach(IUnknown* device, IUnknown* endpoint)
{
    if (!device && !endpoint)
        return FALSE;
    if (m_pFeature)
        return FALSE;
    return AttachFeature(device, endpoint, IID_IMoxelFeature, MoxelPattern::B,
                         MoxelNullRule::Accept, m_pFeature);
}

BOOL CMoxelFeature::Detach()
{
    ReleaseAndClear(m_pFeature);
    return CMoxelBase::Detach();
}

HRESULT CMoxelFeature::IsSupported(GUID feature, BOOL* supported)
{
    return m_pFeature ? m_pFeature->IsSupported(feature, supported) : E_FAIL;
}
