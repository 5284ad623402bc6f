// CAudDevMode: the device's modes, each named by a GUID, walked by index.
//
// Attach asks the endpoint's device, without falling back to the endpoint (pattern A2);
// Attach on an attached wrapper changes nothing and reports TRUE.
#pragma once

#include "device/moxel/MoxelBase.h"

class CAudDevMode : public CMoxelBase {
public:
    CAudDevMode() = default;
    ~CAudDevMode() override;

    BOOL Attach(IUnknown* device, IUnknown* endpoint) override;
    BOOL Detach() override;

    // Forwarder of slot 3: mode number index; fails past the last one.
    HRESULT GetMode(DWORD index, GUID* mode);
    // GetMode for index 0, then for the index after the last one asked.
    HRESULT FindFirstMode(GUID* mode);
    HRESULT FindNextMode(GUID* mode);

    // Forwarders of slots 4 to 8.
    HRESULT GetModeFlag(GUID mode, DWORD* flag);
    HRESULT CallSlot5(DWORD value);
    HRESULT CallSlot6(DWORD value);
    HRESULT CallSlot7(GUID mode);
    HRESULT CallSlot8(GUID mode);

private:
    IMoxelAudDevMode* m_pDevMode = nullptr;
    DWORD m_index = 0;
};
