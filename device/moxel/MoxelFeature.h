// CMoxelFeature: asks the device whether it supports a feature (FEATURE_ ids of MoxelIds.h).
//
// Attach asks the endpoint when given, else the device (pattern B); an attached wrapper
// refuses a second Attach.
#pragma once

#include "device/moxel/MoxelBase.h"

class CMoxelFeature : public CMoxelBase {
public:
    CMoxelFeature() = default;
    ~CMoxelFeature() override;

    BOOL Attach(IUnknown* device, IUnknown* endpoint) override;
    BOOL Detach() override;

    // Forwarder of slot 3.
    HRESULT IsSupported(GUID feature, BOOL* supported);

private:
    IMoxelFeature* m_pFeature = nullptr;
};
