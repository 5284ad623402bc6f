#include "device/moxel/MoxelStrip.h"

CMoxelStrip::~CMoxelStrip()
{
    CMoxelStrip::Detach();
}

BOOL CMoxelStrip::AttachStrip(IUnknown* strip)
{
    if (!strip)
        return FALSE;
    if (m_pStrip || m_pUnknown)
        Detach();
    strip->AddRef();
    m_pStrip = strip;
    m_pUnknown = strip;
    CMoxelBase::Attach(nullptr, nullptr);
    return TRUE;
}

BOOL CMoxelStrip::Detach()
{
    CMoxelBase::Detach();
    ReleaseAndClear(m_pStrip);
    return TRUE;
}
