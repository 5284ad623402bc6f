#include "device/moxel/MoxelStrip.h"

CMoxelStrip::~CMoxelStrip()
{
    CMoxelStrip::Detach();
}

BOOL CMoxelStrip::AttachStrip(IUnknown* strip)
{
    if (!strip)
        return FALSE;
    // The new reference comes first: the object held may be this very one, with no other
    // reference than ours.
    strip->AddRef();
    if (m_pStrip || m_pUnknown)
        Detach();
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
