// CMoxelAudioProcessing: the audio-processing interface, through which the clock page
// reaches the device's sample-rate clocks (IMoxelAudioProcessing::GetClocks and the clock
// interfaces of MoxelInterfaces.h, which the page calls itself).
//
// Attach asks the endpoint's device, without falling back to the endpoint (pattern A2);
// a lookup that succeeds without an interface attaches nothing but still reports TRUE, so
// callers check GetAudioProcessing. Attach on an attached wrapper changes nothing and
// reports TRUE.
#pragma once

#include "device/moxel/MoxelBase.h"

class CMoxelAudioProcessing : public CMoxelBase {
public:
    CMoxelAudioProcessing() = default;
    ~CMoxelAudioProcessing() override;

    BOOL Attach(IUnknown* device, IUnknown* endpoint) override;
    // Unadvises and releases m_pUnknown first, then the typed pointer.
    BOOL Detach() override;

    // The attached interface (the wrapper keeps the reference); NULL when detached.
    IMoxelAudioProcessing* GetAudioProcessing() const { return m_pAudioProcessing; }

private:
    IMoxelAudioProcessing* m_pAudioProcessing = nullptr;
};
