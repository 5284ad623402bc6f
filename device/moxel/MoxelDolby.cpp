/*
 * Wraps the device's Dolby decoder and its boost switch as null-checked forwarders around two
 * interface pointers. CMoxelDolby::Attach looks up the decoder and then offers it to the embedded
 * boost wrapper, which queries it for its own interface. While a pointer is missing, its
 * operations return E_FAIL and leave output arguments unwritten; otherwise the server's HRESULT
 * goes back unchanged.
 */
#include "device/moxel/MoxelDolby.h"

CMoxelDolbyDigitalBoost::~CMoxelDolbyDigitalBoost()
{
    CMoxelDolbyDigitalBoost::Detach();
}

BOOL CMoxelDolbyDigitalBoost::AttachFromDolby(IUnknown* dolby)
{
    if (!dolby || m_pBoost)
        return FALSE;
    void* boost = nullptr;
    if (FAILED(dolby->QueryInterface(IID_IMoxelDolbyDigitalBoost, &boost)) || !boost)
        return FALSE;
    // QueryInterface hands back an untyped pointer to the interface asked for, so this cast must
    // name the same interface as the IID above.
    m_pBoost = static_cast<IMoxelDolbyDigitalBoost*>(boost);
    return TRUE;
}

BOOL CMoxelDolbyDigitalBoost::Detach()
{
    ReleaseAndClear(m_pBoost);
    return CMoxelBase::Detach();
}

HRESULT CMoxelDolbyDigitalBoost::IsEnabled(BOOL* on)
{
    return m_pBoost ? m_pBoost->IsEnabled(on) : E_FAIL;
}

HRESULT CMoxelDolbyDigitalBoost::SetEnabled(BOOL on)
{
    return m_pBoost ? m_pBoost->SetEnabled(on) : E_FAIL;
}

CMoxelDolby::~CMoxelDolby()
{
    CMoxelDolby::Detach();
}

BOOL CMoxelDolby::Attach(IUnknown* device, IUnknown* endpoint)
{
    if (!device && !endpoint)
        return FALSE;
    // The arguments are not compared with those of the first attach, so moving to another device
    // takes a Detach first.
    if (m_pDolby)
        return TRUE;
    if (!AttachFeature(device, endpoint, IID_IMoxelDolby, MoxelPattern::A1, MoxelNullRule::Accept, m_pDolby))
        return FALSE;
    // Whether the decoder has a boost does not decide the attach.
    m_boost.AttachFromDolby(m_pDolby);
    return TRUE;
}

BOOL CMoxelDolby::Detach()
{
    // With m_pDolby cleared, the next Attach looks the decoder up again; a boost still held makes
    // AttachFromDolby return FALSE, which Attach ignores.
    ReleaseAndClear(m_pDolby);
    return CMoxelBase::Detach();
}

HRESULT CMoxelDolby::IsEnabled(BOOL* on)
{
    return m_pDolby ? m_pDolby->IsEnabled(on) : E_FAIL;
}

HRESULT CMoxelDolby::SetEnabled(BOOL on)
{
    return m_pDolby ? m_pDolby->SetEnabled(on) : E_FAIL;
}

HRESULT CMoxelDolby::GetSetting1(DWORD* value)
{
    return m_pDolby ? m_pDolby->GetSetting1(value) : E_FAIL;
}

HRESULT CMoxelDolby::SetSetting1(DWORD value)
{
    return m_pDolby ? m_pDolby->SetSetting1(value) : E_FAIL;
}

HRESULT CMoxelDolby::GetSetting2(DWORD* value)
{
    return m_pDolby ? m_pDolby->GetSetting2(value) : E_FAIL;
}

HRESULT CMoxelDolby::SetSetting2(DWORD value)
{
    return m_pDolby ? m_pDolby->SetSetting2(value) : E_FAIL;
}

HRESULT CMoxelDolby::GetSetting3(DWORD* value)
{
    return m_pDolby ? m_pDolby->GetSetting3(value) : E_FAIL;
}

HRESULT CMoxelDolby::SetSetting3(DWORD value)
{
    return m_pDolby ? m_pDolby->SetSetting3(value) : E_FAIL;
}

HRESULT CMoxelDolby::GetSMapMode(DWORD* mode)
{
    return m_pDolby ? m_pDolby->GetSMapMode(mode) : E_FAIL;
}

HRESULT CMoxelDolby::SetSMapMode(DWORD mode)
{
    return m_pDolby ? m_pDolby->SetSMapMode(mode) : E_FAIL;
}
