// CMoxelDTS: the device's DTS decoder (the decoder switch, one three-way setting and the map
// mode).
//
// Attach finds the decoder on the endpoint's device, falling back to the endpoint itself
// (pattern A1); an attached wrapper answers a second Attach with TRUE and asks nothing.
#pragma once

#include "device/moxel/MoxelBase.h"

class CMoxelDTS : public CMoxelBase {
public:
    CMoxelDTS() = default;
    ~CMoxelDTS() override;

    BOOL Attach(IUnknown* device, IUnknown* endpoint) override;
    BOOL Detach() override;

    // Forwarders of slots 3 to 10.
    HRESULT IsEnabled(BOOL* on);
    HRESULT SetEnabled(BOOL on);
    HRESULT GetSetting1(DWORD* value);
    HRESULT SetSetting1(DWORD value);
    HRESULT GetSetting2(DWORD* value);
    HRESULT SetSetting2(DWORD value);
    HRESULT GetSMapMode(DWORD* mode);
    HRESULT SetSMapMode(DWORD mode);

private:
    IMoxelDTS* m_pDTS = nullptr;
};
