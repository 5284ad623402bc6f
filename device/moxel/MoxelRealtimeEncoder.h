// The real-time encoders: CMoxelDolbyDigitalLive (Dolby Digital Live) and
// CMoxelDTSInteractive (DTS Interactive), each switched on and off and read.
//
// Attach asks the endpoint when given, else the device (pattern B); an attached wrapper
// answers a second Attach with TRUE and asks nothing.
#pragma once

#include "device/moxel/MoxelBase.h"

template <const IID& Iid>
class CMoxelRealtimeEncoderT : public CMoxelBase {
public:
    ~CMoxelRealtimeEncoderT() override { CMoxelRealtimeEncoderT::Detach(); }

    BOOL Attach(IUnknown* device, IUnknown* endpoint) override
    {
        if (!device && !endpoint)
            return FALSE;
        if (m_pEncoder)
            return TRUE;
        return AttachFeature(device, endpoint, Iid, MoxelPattern::B, MoxelNullRule::Accept, m_pEncoder);
    }

    BOOL Detach() override
    {
        ReleaseAndClear(m_pEncoder);
        return CMoxelBase::Detach();
    }

    // Any non-zero value switches the encoder on (slot 3), zero off (slot 4).
    HRESULT SetEnabled(BOOL on)
    {
        if (!m_pEncoder)
            return E_FAIL;
        return on ? m_pEncoder->Enable() : m_pEncoder->Disable();
    }
    // Forwarders of slots 5, 6 and 7; the record goes into the call whole, by value.
    HRESULT IsEnabled(BOOL* on) { return m_pEncoder ? m_pEncoder->IsEnabled(on) : E_FAIL; }
    HRESULT CallSlot6(DWORD value) { return m_pEncoder ? m_pEncoder->Slot6(value) : E_FAIL; }
    HRESULT CallSlot7(const MoxelEncoderRecord& record) { return m_pEncoder ? m_pEncoder->Slot7(record) : E_FAIL; }

private:
    IMoxelRealtimeEncoder* m_pEncoder = nullptr;
};

class CMoxelDolbyDigitalLive : public CMoxelRealtimeEncoderT<IID_IMoxelDolbyDigitalLive> {};
class CMoxelDTSInteractive : public CMoxelRealtimeEncoderT<IID_IMoxelDTSInteractive> {};
