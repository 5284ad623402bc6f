/*
 * Forwards HDMI operations to server objects, each held by a pointer that Attach fills and Detach
 * clears. CMoxelHDMIDevice is attached first; the objects its GetOutput and GetInput return are
 * then handed to CMoxelHDMIOut and CMoxelHDMIIn, whose m_pObject comes from their shared template
 * base. Without a pointer an operation returns E_FAIL and writes no output argument.
 */
#include "device/moxel/MoxelHDMI.h"

// ---- CMoxelHDMIDevice ----

CMoxelHDMIDevice::~CMoxelHDMIDevice()
{
    CMoxelHDMIDevice::Detach();
}

BOOL CMoxelHDMIDevice::Attach(IUnknown* device, IUnknown* endpoint)
{
    if (!device && !endpoint)
        return FALSE;
    // TRUE here does not mean that the given device was attached: the one already held stays until
    // Detach.
    if (m_pHdmi)
        return TRUE;
    return AttachFeature(device, endpoint, IID_IMoxelHdmiDevice, MoxelPattern::A1, MoxelNullRule::Accept, m_pHdmi);
}

BOOL CMoxelHDMIDevice::Detach()
{
    // Output and input wrappers hold pointers of their own and are not detached along with the
    // device part.
    ReleaseAndClear(m_pHdmi);
    return CMoxelBase::Detach();
}

HRESULT CMoxelHDMIDevice::GetOutput(DWORD index, IUnknown** output)
{
    return m_pHdmi ? m_pHdmi->GetOutput(index, output) : E_FAIL;
}

HRESULT CMoxelHDMIDevice::GetInput(DWORD index, IUnknown** input)
{
    return m_pHdmi ? m_pHdmi->GetInput(index, input) : E_FAIL;
}

HRESULT CMoxelHDMIDevice::SetEnabled(BOOL on)
{
    return m_pHdmi ? m_pHdmi->SetEnabled(on) : E_FAIL;
}

HRESULT CMoxelHDMIDevice::IsEnabled(BOOL* on)
{
    return m_pHdmi ? m_pHdmi->IsEnabled(on) : E_FAIL;
}

// ---- CMoxelHDMIOut ----

HRESULT CMoxelHDMIOut::SetSetting1(BOOL on)
{
    return m_pObject ? m_pObject->SetSetting1(on) : E_FAIL;
}

HRESULT CMoxelHDMIOut::GetSetting1(BOOL* on)
{
    return m_pObject ? m_pObject->GetSetting1(on) : E_FAIL;
}

HRESULT CMoxelHDMIOut::GetChannelMask(DWORD* mask)
{
    return m_pObject ? m_pObject->GetChannelMask(mask) : E_FAIL;
}

HRESULT CMoxelHDMIOut::SetSetting2(BOOL on)
{
    return m_pObject ? m_pObject->SetSetting2(on) : E_FAIL;
}

HRESULT CMoxelHDMIOut::GetSetting2(BOOL* on)
{
    return m_pObject ? m_pObject->GetSetting2(on) : E_FAIL;
}

// ---- CMoxelHDMIIn ----

HRESULT CMoxelHDMIIn::SetEnabled(BOOL on)
{
    return m_pObject ? m_pObject->SetEnabled(on) : E_FAIL;
}

HRESULT CMoxelHDMIIn::IsEnabled(BOOL* on)
{
    return m_pObject ? m_pObject->IsEnabled(on) : E_FAIL;
}
