#include "device/moxel/MoxelMixerRegPath.h"

CMoxelMixerRegPath::~CMoxelMixerRegPath()
{
    CMoxelMixerRegPath::Detach();
}

BOOL CMoxelMixerRegPath::Attach(IUnknown* device, IUnknown* endpoint)
{
    if (!device && !endpoint)
        return FALSE;
    if (m_pRegPath)
        return FALSE;
    return AttachFeature(device, endpoint, IID_IMoxelMixerRegPath, MoxelPattern::A2,
                         MoxelNullRule::Refuse, m_pRegPath);
}

BOOL CMoxelMixerRegPath::Detach()
{
    ReleaseAndClear(m_pRegPath);
    return CMoxelBase::Detach();
}

HRESULT CMoxelMixerRegPath::GetRegPath(char* buffer, UINT size, DWORD* out)
{
    return m_pRegPath ? m_pRegPath->GetRegPath(size, buffer, out) : E_FAIL;
}
