// Bit-matched playback (CMoxelExactbitPlay) and recording (CMoxelExactbitRec): switch the
// device's bit-matched path on and off and read its state.
//
// Attach finds the interface on the endpoint's device, falling back to the endpoint
// itself (pattern A1); on the device-only path a lookup without an interface refuses.
// An attached wrapper refuses a second Attach.
#pragma once

#include "device/moxel/MoxelBase.h"

template <class I>
class CMoxelExactbitT : public CMoxelBase {
public:
    ~CMoxelExactbitT() override { CMoxelExactbitT::Detach(); }

    BOOL Attach(IUnknown* device, IUnknown* endpoint) override
    {
        if (!device && !endpoint)
            return FALSE;
        if (m_pExactbit)
            return FALSE;
        return AttachFeature(device, endpoint, m_iid, MoxelPattern::A1,
                             MoxelNullRule::DeviceOnlyPath, m_pExactbit);
    }

    BOOL Detach() override
    {
        ReleaseAndClear(m_pExactbit);
        return CMoxelBase::Detach();
    }

    // BOOL forwarders of slots 3 (on), 4 (off) and 5 (state; *on untouched when detached).
    BOOL Enable() { return m_pExactbit ? SUCCEEDED(m_pExactbit->Enable()) : FALSE; }
    BOOL Disable() { return m_pExactbit ? SUCCEEDED(m_pExactbit->Disable()) : FALSE; }
    BOOL IsEnabled(BOOL* on) { return m_pExactbit ? SUCCEEDED(m_pExactbit->IsEnabled(on)) : FALSE; }

protected:
    explicit CMoxelExactbitT(REFIID iid) : m_iid(iid) {}

private:
    const IID& m_iid;
    I* m_pExactbit = nullptr;
};

class CMoxelExactbitPlay : public CMoxelExactbitT<IMoxelExactbitPlay> {
public:
    CMoxelExactbitPlay() : CMoxelExactbitT(IID_IMoxelExactbitPlay) {}
};

class CMoxelExactbitRec : public CMoxelExactbitT<IMoxelExactbitRec> {
public:
    CMoxelExactbitRec() : CMoxelExactbitT(IID_IMoxelExactbitRec) {}
};
