// CMoxelSpdifOut: one S/PDIF output object (from CMoxelSpdif::GetOutput): the mode codes it
// supports, the current one, and mode selection. Mode codes are output sample rates
// (MOXEL_SPDIF_RATE_...).
#pragma once

#include "device/moxel/MoxelBase.h"

class CMoxelSpdifOut : public CMoxelBase {
public:
    CMoxelSpdifOut() = default;
    ~CMoxelSpdifOut() override;

    // Takes over the caller's reference on the output object in every case: a wrapper that
    // holds no object keeps it (and adds the base's reference), TRUE; a wrapper that holds
    // one already releases the given object and keeps its own, FALSE. FALSE for NULL.
    BOOL Attach(IUnknown* output);
    BOOL Detach() override;

    // Forwarders of slots 3 to 5. EnumMode gives the supported codes for index 0, 1, ...;
    // the first index that does not answer S_OK ends the list.
    HRESULT EnumMode(DWORD index, DWORD* code);
    HRESULT GetMode(DWORD* code);
    HRESULT SetMode(DWORD code);

private:
    IMoxelSpdifOut* m_pOut = nullptr;
};
