/*
 * Each forwarder goes through m_pSwitch, which Attach fills by querying the output object and
 * Detach clears.
 */
#include "device/moxel/MoxelSpkSPDIFOut.h"

CMoxelSpkSPDIFOut::~CMoxelSpkSPDIFOut()
{
    CMoxelSpkSPDIFOut::Detach();
}

BOOL CMoxelSpkSPDIFOut::Attach(IUnknown* output)
{
    if (!output)
        return FALSE;
    // The old switch goes before the new query, so a failed query leaves the wrapper detached, not
    // on its former switch.
    if (m_pSwitch)
        Detach();
    void* found = nullptr;
    if (FAILED(output->QueryInterface(IID_IMoxelSpkSPDIFOut, &found)) || !found)
        return FALSE;
    m_pSwitch = static_cast<IMoxelSpkSPDIFOut*>(found);
    m_pUnknown = m_pSwitch;
    return CMoxelBase::Attach(nullptr, nullptr);
}

BOOL CMoxelSpkSPDIFOut::Detach()
{
    ReleaseAndClear(m_pSwitch);
    return CMoxelBase::Detach();
}

HRESULT CMoxelSpkSPDIFOut::IsEnabled(BOOL* on)
{
    return m_pSwitch ? m_pSwitch->IsEnabled(on) : E_FAIL;
}

HRESULT CMoxelSpkSPDIFOut::Enable()
{
    return m_pSwitch ? m_pSwitch->Enable() : E_FAIL;
}

HRESULT CMoxelSpkSPDIFOut::Disable()
{
    return m_pSwitch ? m_pSwitch->Disable() : E_FAIL;
}
