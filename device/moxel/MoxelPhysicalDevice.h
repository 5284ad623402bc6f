// Device classes that no page constructs: the physical-device interface of a device or
// endpoint object, and a device object handed in directly.
#pragma once

#include "device/moxel/MoxelBase.h"

class CMoxelPhysicalDevice : public CMoxelBase {
public:
    CMoxelPhysicalDevice() = default;
    ~CMoxelPhysicalDevice() override;

    // Looks IID_IMoxelPhysicalDevice up through the object's slot 9; FALSE for NULL, when
    // already attached or when the lookup fails or gives nothing.
    BOOL AttachPhysical(IUnknown* object);
    BOOL Detach() override;

    // Forwarders of the interface's slots 3 and 4.
    HRESULT CallSlot3(DWORD a, DWORD b) { return m_pPhysical ? m_pPhysical->Slot3(a, b) : E_FAIL; }
    HRESULT CallSlot4(DWORD a, DWORD b) { return m_pPhysical ? m_pPhysical->Slot4(a, b) : E_FAIL; }

private:
    IMoxelPhysicalDevice* m_pPhysical = nullptr;
};

class CMoxelDeviceApi : public CMoxelBase {
public:
    CMoxelDeviceApi() = default;
    ~CMoxelDeviceApi() override;

    // Holds the device object (taking a reference); FALSE for NULL. A device already held
    // is detached first.
    BOOL AttachDeviceApi(IUnknown* device);
    BOOL Detach() override;

    // FALSE when nothing is attached; else sets the size to 516 and lets the device fill
    // the record, TRUE only on S_OK.
    BOOL GetInfo(MoxelDeviceInfo* info);

private:
    IMoxelDevice* m_pDevice = nullptr;
};
