/*
 * Holds the DTS interface and passes the switch and each setting straight to it, without checking
 * or caching values; with no interface held, each of these calls answers E_FAIL.
 */
#include "device/moxel/MoxelDTS.h"

CMoxelDTS::~CMoxelDTS()
{
    CMoxelDTS::Detach();
}

BOOL CMoxelDTS::Attach(IUnknown* device, IUnknown* endpoint)
{
    if (!device && !endpoint)
        return FALSE;
    if (m_pDTS)
        return TRUE;
    // Accept lets this return TRUE with m_pDTS still null; the forwarders then keep failing, and
    // another Attach repeats the lookup.
    return AttachFeature(device, endpoint, IID_IMoxelDTS, MoxelPattern::A1, MoxelNullRule::Accept, m_pDTS);
}

BOOL CMoxelDTS::Detach()
{
    // m_pUnknown's own reference keeps the object while the base unadvises the sinks.
    ReleaseAndClear(m_pDTS);
    return CMoxelBase::Detach();
}

HRESULT CMoxelDTS::IsEnabled(BOOL* on)
{
    return m_pDTS ? m_pDTS->IsEnabled(on) : E_FAIL;
}

HRESULT CMoxelDTS::SetEnabled(BOOL on)
{
    return m_pDTS ? m_pDTS->SetEnabled(on) : E_FAIL;
}

HRESULT CMoxelDTS::GetSetting1(DWORD* value)
{
    return m_pDTS ? m_pDTS->GetSetting1(value) : E_FAIL;
}

HRESULT CMoxelDTS::SetSetting1(DWORD value)
{
    return m_pDTS ? m_pDTS->SetSetting1(value) : E_FAIL;
}

HRESULT CMoxelDTS::GetSetting2(DWORD* value)
{
    return m_pDTS ? m_pDTS->GetSetting2(value) : E_FAIL;
}

HRESULT CMoxelDTS::SetSetting2(DWORD value)
{
    return m_pDTS ? m_pDTS->SetSetting2(value) : E_FAIL;
}

HRESULT CMoxelDTS::GetSMapMode(DWORD* mode)
{
    return m_pDTS ? m_pDTS->GetSMapMode(mode) : E_FAIL;
}

HRESULT CMoxelDTS::SetSMapMode(DWORD mode)
{
    return m_pDTS ? m_pDTS->SetSMapMode(mode) : E_FAIL;
}
