// CMoxelEfxLoopBack: asks the microphone's effects loop-back whether it carries an effect.
//
// Attach asks the endpoint when given, else the device (pattern B); a lookup without an
// interface refuses, and an attached wrapper answers a second Attach with TRUE and asks
// nothing.
#pragma once

#include "device/moxel/MoxelBase.h"

class CMoxelEfxLoopBack : public CMoxelBase {
public:
    CMoxelEfxLoopBack() = default;
    ~CMoxelEfxLoopBack() override;

    BOOL Attach(IUnknown* device, IUnknown* endpoint) override;
    BOOL Detach() override;

    // Forwarder of slot 3: *available tells whether the effect (IID_IMoxelSilencer,
    // IID_IMoxelPitchShift, IID_IMoxelMicReverb) is on the loop-back.
    HRESULT QueryEffect(const GUID* effect, BOOL* available);

private:
    IMoxelEfxLoopBack* m_pLoopBack = nullptr;
};
