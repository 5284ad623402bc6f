// The wireless feature wrappers beside the controls (MoxelWirelessCtrl.h) and the zones
// (MoxelZone.h): radio channel, remote transport, streaming endpoint, endpoint-centric
// application support, endpoint wireless zone, signal strength and resynchronisation.
// Nothing in the module constructs them; their forwarders pass their arguments through.
//
// Each finds its interface by the pattern its class names (A1: the endpoint's device, then
// the endpoint; A2: the endpoint's device only; B: the endpoint when given, else the
// device); an attached wrapper answers a second Attach with TRUE and asks nothing.
#pragma once

#include "device/moxel/MoxelBase.h"

template <class I, const IID& Iid, MoxelPattern Pattern>
class CMoxelWirelessFeatureT : public CMoxelBase {
public:
    ~CMoxelWirelessFeatureT() override { CMoxelWirelessFeatureT::Detach(); }

    BOOL Attach(IUnknown* device, IUnknown* endpoint) override
    {
        if (!device && !endpoint)
            return FALSE;
        if (m_pFeature)
            return TRUE;
        return AttachFeature(device, endpoint, Iid, Pattern, MoxelNullRule::Accept, m_pFeature);
    }

    BOOL Detach() override
    {
        ReleaseAndClear(m_pFeature);
        return CMoxelBase::Detach();
    }

protected:
    I* m_pFeature = nullptr;
};

class CMoxelWirelessRFChannelControl
    : public CMoxelWirelessFeatureT<IMoxelWirelessRFChannel, IID_IMoxelWirelessRFChannel, MoxelPattern::A1> {
public:
    // Forwarders of slots 3 to 5.
    HRESULT CallSlot3(DWORD a, DWORD b) { return m_pFeature ? m_pFeature->Slot3(a, b) : E_FAIL; }
    HRESULT CallSlot4(DWORD a) { return m_pFeature ? m_pFeature->Slot4(a) : E_FAIL; }
    HRESULT CallSlot5(DWORD a) { return m_pFeature ? m_pFeature->Slot5(a) : E_FAIL; }
};

class CMoxelWirelessRemoteTransport
    : public CMoxelWirelessFeatureT<IMoxelWirelessRemoteTransport, IID_IMoxelWirelessRemoteTransport,
                                    MoxelPattern::A2> {
public:
    // Forwarders of slots 3 to 9.
    HRESULT CallSlot3(DWORD a) { return m_pFeature ? m_pFeature->Slot3(a) : E_FAIL; }
    HRESULT CallSlot4(DWORD a, DWORD b, DWORD c, DWORD d) { return m_pFeature ? m_pFeature->Slot4(a, b, c, d) : E_FAIL; }
    HRESULT CallSlot5(DWORD a, DWORD b, DWORD c, DWORD d, DWORD e)
    {
        return m_pFeature ? m_pFeature->Slot5(a, b, c, d, e) : E_FAIL;
    }
    HRESULT CallSlot6(DWORD a) { return m_pFeature ? m_pFeature->Slot6(a) : E_FAIL; }
    HRESULT CallSlot7(DWORD a, DWORD b, DWORD c) { return m_pFeature ? m_pFeature->Slot7(a, b, c) : E_FAIL; }
    HRESULT CallSlot8(DWORD a, DWORD b, DWORD c, DWORD d, DWORD e, DWORD f)
    {
        return m_pFeature ? m_pFeature->Slot8(a, b, c, d, e, f) : E_FAIL;
    }
    HRESULT CallSlot9(DWORD a) { return m_pFeature ? m_pFeature->Slot9(a) : E_FAIL; }
};

// Attached only; they forward nothing.
class CMoxelWirelessStreamingEndpoint
    : public CMoxelWirelessFeatureT<IMoxelWirelessStreamingEndpoint, IID_IMoxelWirelessStreamingEndpoint,
                                    MoxelPattern::B> {};
class CMoxelForEndpointCentricApp
    : public CMoxelWirelessFeatureT<IMoxelForEndpointCentricApp, IID_IMoxelForEndpointCentricApp, MoxelPattern::B> {
};

class CMoxelEndpointWirelessZone
    : public CMoxelWirelessFeatureT<IMoxelEndpointWirelessZone, IID_IMoxelEndpointWirelessZone, MoxelPattern::B> {
public:
    // Forwarders of slots 3 to 5.
    HRESULT CallSlot3(DWORD a) { return m_pFeature ? m_pFeature->Slot3(a) : E_FAIL; }
    HRESULT CallSlot4(DWORD a) { return m_pFeature ? m_pFeature->Slot4(a) : E_FAIL; }
    HRESULT CallSlot5(DWORD a) { return m_pFeature ? m_pFeature->Slot5(a) : E_FAIL; }
};

class CMoxelEndpointWirelessSignalStrength
    : public CMoxelWirelessFeatureT<IMoxelEndpointWirelessSignalStrength, IID_IMoxelEndpointWirelessSignalStrength,
                                    MoxelPattern::B> {
public:
    // Forwarders of slots 3 to 5.
    HRESULT CallSlot3(DWORD a, DWORD b, DWORD c) { return m_pFeature ? m_pFeature->Slot3(a, b, c) : E_FAIL; }
    HRESULT CallSlot4(DWORD a) { return m_pFeature ? m_pFeature->Slot4(a) : E_FAIL; }
    HRESULT CallSlot5(DWORD a) { return m_pFeature ? m_pFeature->Slot5(a) : E_FAIL; }
};

class CMoxelWirelessResync
    : public CMoxelWirelessFeatureT<IMoxelWirelessResync, IID_IMoxelWirelessResync, MoxelPattern::A1> {
public:
    // Forwarder of slot 3.
    HRESULT Resync() { return m_pFeature ? m_pFeature->Resync() : E_FAIL; }
};
