// The real-time encoders: CMoxelDolbyDigitalLive (Dolby Digital Live) and
// CMoxelDTSInteractive (DTS Interactive), each switched on and off and read.
//
// Attach asks the endpoint when given, else the device (pattern B); an attached wrapper
// answers a second Attach with TRUE and asks nothing.
#pragma once

#include "device/moxel/MoxelBase.h"

template <const IID& Iid>
class CMoxelRealtimeEncoderT : public CMoxelDirectT<IMoxelRealtimeEncoder, Iid> {
public:
    // Any non-zero value switches the encoder on (slot 3), zero off (slot 4).
    HRESULT SetEnabled(BOOL on)
    {
        return this->Switch(&IMoxelRealtimeEncoder::Enable, &IMoxelRealtimeEncoder::Disable, on);
    }
    // Forwarders of slots 5, 6 and 7; the record goes into the call whole, by value.
    HRESULT IsEnabled(BOOL* on) { return this->Forward(&IMoxelRealtimeEncoder::IsEnabled, on); }
    HRESULT CallSlot6(DWORD value) { return this->Forward(&IMoxelRealtimeEncoder::Slot6, value); }
    HRESULT CallSlot7(const MoxelEncoderRecord& record)
    {
        return this->Forward(&IMoxelRealtimeEncoder::Slot7, record);
    }
};

class CMoxelDolbyDigitalLive : public CMoxelRealtimeEncoderT<IID_IMoxelDolbyDigitalLive> {};
class CMoxelDTSInteractive : public CMoxelRealtimeEncoderT<IID_IMoxelDTSInteractive> {};
