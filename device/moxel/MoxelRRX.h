// CMoxelRRX: a playback-redirection interface of the device server. Nothing in the module
// constructs it; it is complete for the family.
//
// Attach asks the endpoint when given, else the device (pattern B); Attach on an attached
// wrapper reports TRUE. Operations are forwarders of slots 3 to 8.
#pragma once

#include "device/moxel/MoxelBase.h"

class CMoxelRRX : public CMoxelBase {
public:
    CMoxelRRX() = default;
    ~CMoxelRRX() override;

    BOOL Attach(IUnknown* device, IUnknown* endpoint) override;
    BOOL Detach() override;

    HRESULT CallSlot3(DWORD value);
    HRESULT CallSlot4();
    HRESULT CallSlot5();
    HRESULT CallSlot6();
    HRESULT CallSlot7();
    HRESULT CallSlot8(DWORD value);

private:
    IMoxelRrx* m_pRrx = nullptr;
};
