/*
 * Two wrappers that get their interface without the base's device and endpoint lookup: one asks
 * the given object for a feature, the other keeps the given device itself. Both fill their own
 * pointer and m_pUnknown before calling the base Attach with two nulls.
 */
#include "device/moxel/MoxelPhysicalDevice.h"

CMoxelPhysicalDevice::~CMoxelPhysicalDevice()
{
    CMoxelPhysicalDevice::Detach();
}

BOOL CMoxelPhysicalDevice::AttachPhysical(IUnknown* object)
{
    if (!object || m_pPhysical)
        return FALSE;
    IUnknown* found = nullptr;
    // The cast makes no query, so the object must already have GetFeature in the same slot as
    // IMoxelDevice.
    if (FAILED(static_cast<IMoxelDevice*>(object)->GetFeature(IID_IMoxelPhysicalDevice, &found)) || !found)
        return FALSE;
    m_pPhysical = static_cast<IMoxelPhysicalDevice*>(found);
    m_pUnknown = found;
    return CMoxelBase::Attach(nullptr, nullptr);
}

BOOL CMoxelPhysicalDevice::Detach()
{
    ReleaseAndClear(m_pPhysical);
    return CMoxelBase::Detach();
}

CMoxelDeviceApi::~CMoxelDeviceApi()
{
    CMoxelDeviceApi::Detach();
}

BOOL CMoxelDeviceApi::AttachDeviceApi(IUnknown* device)
{
    if (!device)
        return FALSE;
    // The new reference comes first: the object held may be this very one, with no other
    // reference than ours.
    device->AddRef();
    if (m_pDevice)
        Detach();
    m_pDevice = static_cast<IMoxelDevice*>(device);
    m_pUnknown = device;
    return CMoxelBase::Attach(nullptr, nullptr);
}

BOOL CMoxelDeviceApi::Detach()
{
    ReleaseAndClear(m_pDevice);
    return CMoxelBase::Detach();
}

BOOL CMoxelDeviceApi::GetInfo(MoxelDeviceInfo* info)
{
    if (!m_pDevice)
        return FALSE;
    // Writes through info unchecked, so it must not be null; the other fields are left to the
    // caller to clear.
    info->size = sizeof(MoxelDeviceInfo);
    return m_pDevice->GetInfo(info) == S_OK;
}
