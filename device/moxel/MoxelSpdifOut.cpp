/*
 * Wraps one S/PDIF output object, owning the caller's reference until Detach, and forwards mode
 * listing, reading and selection to it.
 */
#include "device/moxel/MoxelSpdifOut.h"

CMoxelSpdifOut::~CMoxelSpdifOut()
{
    CMoxelSpdifOut::Detach();
}

BOOL CMoxelSpdifOut::Attach(IUnknown* output)
{
    if (!output)
        return FALSE;
    if (m_pOut) {
        // The caller gave up its reference with the call, so it is dropped here or it would leak.
        output->Release();
        return FALSE;
    }
    m_pOut = static_cast<IMoxelSpdifOut*>(output);
    m_pUnknown = output;
    return CMoxelBase::Attach(nullptr, nullptr);
}

BOOL CMoxelSpdifOut::Detach()
{
    ReleaseAndClear(m_pOut);
    return CMoxelBase::Detach();
}

HRESULT CMoxelSpdifOut::EnumMode(DWORD index, DWORD* code)
{
    return m_pOut ? m_pOut->EnumMode(index, code) : E_FAIL;
}

HRESULT CMoxelSpdifOut::GetMode(DWORD* code)
{
    return m_pOut ? m_pOut->GetMode(code) : E_FAIL;
}

HRESULT CMoxelSpdifOut::SetMode(DWORD code)
{
    return m_pOut ? m_pOut->SetMode(code) : E_FAIL;
}
