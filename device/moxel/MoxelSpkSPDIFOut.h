// CMoxelSpkSPDIFOut: the switch that sends the speaker path to an S/PDIF output, an
// interface of an output object (from CMoxelSpdif::GetOutput).
#pragma once

#include "device/moxel/MoxelBase.h"

class CMoxelSpkSPDIFOut : public CMoxelBase {
public:
    CMoxelSpkSPDIFOut() = default;
    ~CMoxelSpkSPDIFOut() override;

    // Asks the output object for the switch (QueryInterface); an attached wrapper lets go
    // of its switch first. FALSE for NULL or when the output has no switch. The caller
    // keeps its own reference on the output object.
    BOOL Attach(IUnknown* output);
    BOOL Detach() override;

    // Forwarders of slots 3 to 5.
    HRESULT IsEnabled(BOOL* on);
    HRESULT Enable();
    HRESULT Disable();

private:
    IMoxelSpkSPDIFOut* m_pSwitch = nullptr;
};
