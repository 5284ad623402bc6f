// The microphone's noise silencer (CMoxelSilencer) and software pitch shift
// (CMoxelPitchShiftSW): an on/off switch each, read and set through forwarders.
//
// Attach asks the endpoint when given, else the device (pattern B); a lookup without an
// interface refuses. Their callers attach each object once, so an attached wrapper refuses
// a second Attach (and keeps what it holds).
#pragma once

#include "device/moxel/MoxelBase.h"

template <class I>
class CMoxelMicSwitchT : public CMoxelBase {
public:
    ~CMoxelMicSwitchT() override { CMoxelMicSwitchT::Detach(); }

    BOOL Attach(IUnknown* device, IUnknown* endpoint) override
    {
        if (!device && !endpoint)
            return FALSE;
        if (m_pSwitch)
            return FALSE;
        return AttachFeature(device, endpoint, m_iid, MoxelPattern::B, MoxelNullRule::Refuse, m_pSwitch);
    }

    BOOL Detach() override
    {
        ReleaseAndClear(m_pSwitch);
        return CMoxelBase::Detach();
    }

    // Forwarders of slots 3 (on) / 4 (off) and 5 (state).
    HRESULT SetEnabled(BOOL on)
    {
        if (!m_pSwitch)
            return E_FAIL;
        return on ? m_pSwitch->Enable() : m_pSwitch->Disable();
    }
    HRESULT IsEnabled(BOOL* on) { return m_pSwitch ? m_pSwitch->IsEnabled(on) : E_FAIL; }

protected:
    explicit CMoxelMicSwitchT(REFIID iid) : m_iid(iid) {}

    I* m_pSwitch = nullptr;

private:
    const IID& m_iid;
};

class CMoxelSilencer : public CMoxelMicSwitchT<IMoxelSilencer> {
public:
    CMoxelSilencer() : CMoxelMicSwitchT(IID_IMoxelSilencer) {}
};

class CMoxelPitchShiftSW : public CMoxelMicSwitchT<IMoxelPitchShift> {
public:
    CMoxelPitchShiftSW() : CMoxelMicSwitchT(IID_IMoxelPitchShift) {}

    // Forwarders of the pitch shift's slots 6 to 10, whose meaning is the device's; nothing
    // in the module calls them.
    HRESULT CallSlot6(GUID value, DWORD a, DWORD b) { return m_pSwitch ? m_pSwitch->Slot6(value, a, b) : E_FAIL; }
    HRESULT CallSlot7(DWORD a) { return m_pSwitch ? m_pSwitch->Slot7(a) : E_FAIL; }
    HRESULT CallSlot8(DWORD a, DWORD b, DWORD c, DWORD d, DWORD e)
    {
        return m_pSwitch ? m_pSwitch->Slot8(a, b, c, d, e) : E_FAIL;
    }
    HRESULT CallSlot9(DWORD a, DWORD b) { return m_pSwitch ? m_pSwitch->Slot9(a, b) : E_FAIL; }
    HRESULT CallSlot10(DWORD a, float b) { return m_pSwitch ? m_pSwitch->Slot10(a, b) : E_FAIL; }
};
