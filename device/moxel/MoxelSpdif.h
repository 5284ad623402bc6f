// CMoxelSpdif: the device's S/PDIF part, which hands out its output and input objects by
// index (wrapped by CMoxelSpdifOut, CMoxelSpkSPDIFOut and CMoxelSpdifIn).
//
// Attach finds the part on the endpoint's device, falling back to the endpoint itself
// (pattern A1); an attached wrapper answers a second Attach with TRUE and asks nothing.
#pragma once

#include "device/moxel/MoxelBase.h"

class CMoxelSpdif : public CMoxelBase {
public:
    CMoxelSpdif() = default;
    ~CMoxelSpdif() override;

    BOOL Attach(IUnknown* device, IUnknown* endpoint) override;
    // Releases the S/PDIF interface; objects handed out stay with whoever holds them.
    BOOL Detach() override;

    // Forwarders of slots 3 and 4: the object carries one reference for the caller.
    HRESULT GetOutput(DWORD index, IUnknown** output);
    HRESULT GetInput(DWORD index, IUnknown** input);

private:
    IMoxelSpdif* m_pSpdif = nullptr;
};
