/*
 * Implements the device topology interfaces as thin objects over the model's topology facade.
 * ActivateOnEndpoint makes the topology object, its connector is a part, and from a part callers
 * reach connected parts, parts lists, control descriptions and controls. These objects store only
 * names, such as an endpoint id, a local id, an index or a direction, and ask the model again on
 * each call. Parts, lists and controls are made afresh each time, so two pointers to the same part
 * may differ. Calls without a modelled answer go through Unmodelled.
 */
#include "sim/CoreAudio/CaTopology.h"

#include <string>

#include "sim/CoreAudio/CaObject.h"

namespace casim {
namespace {

sim::CoreAudioTopologyFacade& Topology()
{
    return *SimCoreAudioTopologyFacade();
}

// The local id for the endpoint's own connector. GetConnector makes its part with it, and Target
// leaves it out of the name it builds.
const UINT kEndpointConnector = sim::CoreAudioTopologyFacade::kEndpointConnector;

// What names a part: its endpoint and its local id.
struct PartName {
    std::wstring id;
    UINT local;
    // The pointer is into id, so it lasts only while this PartName is alive and unchanged.
    LPCWSTR Id() const { return id.c_str(); }
};

// Passes the call's name and target to the model with E_NOTIMPL and returns whatever the model
// answers.
HRESULT Unmodelled(const wchar_t* call, const std::wstring& id)
{
    return Model().Unmodelled(call, id.c_str(), E_NOTIMPL);
}

// Describes one control of a part by its index. CaPart makes it only after the model has accepted
// that index.
class CaControlInterface : public CaObject<IControlInterface> {
public:
    CaControlInterface(PartName part, UINT index) : m_part(std::move(part)), m_index(index) {}

    STDMETHOD(GetName)(LPWSTR* name) override
    {
        if (!name)
            return E_POINTER;
        *name = nullptr;
        // One facade call serves both getters: the output that is not wanted is null, and the
        // first argument says which method is asking.
        return Topology().DescribeControl(L"IControlInterface::GetName", m_part.Id(), m_part.local, m_index, nullptr,
                                          name);
    }
    STDMETHOD(GetIID)(GUID* iid) override
    {
        if (!iid)
            return E_POINTER;
        return Topology().DescribeControl(L"IControlInterface::GetIID", m_part.Id(), m_part.local, m_index, iid,
                                          nullptr);
    }

private:
    PartName m_part;
    UINT m_index;
};

// A control of a subunit, primary interface I; its value and changes are the model's.
template <class I>
class CaControl : public CaObject<I> {
public:
    explicit CaControl(PartName part) : m_part(std::move(part)) {}

protected:
    // The model hands over each control's value as a DWORD, while the interfaces use BOOL or UINT;
    // T is the caller's type. A failed read stores 0, so the output is defined even then.
    template <class T>
    HRESULT Read(T* value)
    {
        if (!value)
            return E_POINTER;
        DWORD read = 0;
        HRESULT hr = Topology().GetControl(m_part.Id(), m_part.local, __uuidof(I), &read);
        *value = static_cast<T>(SUCCEEDED(hr) ? read : 0);
        return hr;
    }
    // The caller's context goes to the model unchanged, along with the value.
    HRESULT Write(DWORD value, LPCGUID context)
    {
        return Topology().SetControl(m_part.Id(), m_part.local, __uuidof(I), value, context);
    }

private:
    PartName m_part;
};

class CaAutoGainControl : public CaControl<IAudioAutoGainControl> {
public:
    using CaControl::CaControl;
    STDMETHOD(GetEnabled)(BOOL* enabled) override { return Read(enabled); }
    // The BOOL is not reduced to 0 or 1: a caller that passes -1 sends 0xFFFFFFFF to the model.
    STDMETHOD(SetEnabled)(BOOL enable, LPCGUID context) override { return Write(DWORD(enable), context); }
};

class CaMute : public CaControl<IAudioMute> {
public:
    using CaControl::CaControl;
    STDMETHOD(SetMute)(BOOL mute, LPCGUID context) override { return Write(DWORD(mute), context); }
    STDMETHOD(GetMute)(BOOL* mute) override { return Read(mute); }
};

class CaInputSelector : public CaControl<IAudioInputSelector> {
public:
    using CaControl::CaControl;
    STDMETHOD(GetSelection)(UINT* selected) override { return Read(selected); }
    // No range check is made here; whether the selection exists is for the model to decide.
    STDMETHOD(SetSelection)(UINT select, LPCGUID context) override { return Write(DWORD(select), context); }
};

// A part: IPart always, IConnector for a connector (the endpoint's own among them),
// ISubUnit for a subunit, as the model answers QueryInterface.
class CaPart : public CaObject<IPart>, public IConnector, public ISubUnit {
public:
    // The object does not record whether it is a connector or a subunit. It carries all three
    // interfaces, and the model decides by local id which of them QueryInterface gives out.
    explicit CaPart(PartName part) : m_part(std::move(part)) {}

    STDMETHOD(QueryInterface)(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // IUnknown is answered without asking the model, and always through the IPart base, so a
        // part keeps one COM identity whatever kind it is.
        if (IsEqualIID(iid, IID_IUnknown))
            return CaObject::QueryInterface(iid, out);
        // The model decides first, and the casts below only pick the pointer. The three bases lie
        // at different addresses in the object, so each interface needs its own cast. An interface
        // the model accepts but the chain does not list still ends in E_NOINTERFACE, with out
        // null.
        HRESULT hr = Topology().QueryPart(m_part.Id(), m_part.local, iid);
        if (FAILED(hr))
            return hr;
        if (IsEqualIID(iid, __uuidof(IPart)))
            *out = static_cast<IPart*>(this);
        else if (IsEqualIID(iid, __uuidof(IConnector)))
            *out = static_cast<IConnector*>(this);
        else if (IsEqualIID(iid, __uuidof(ISubUnit)))
            *out = static_cast<ISubUnit*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    // One count serves all three bases, so a reference taken through IConnector can be released
    // through IPart.
    STDMETHOD_(ULONG, AddRef)() override { return CaObject::AddRef(); }
    STDMETHOD_(ULONG, Release)() override { return CaObject::Release(); }

    // IPart
    STDMETHOD(GetName)(LPWSTR* name) override
    {
        if (!name)
            return E_POINTER;
        *name = nullptr;
        return Topology().GetName(m_part.Id(), m_part.local, name);
    }
    STDMETHOD(GetLocalId)(UINT* localId) override
    {
        return localId ? Topology().GetLocalId(m_part.Id(), m_part.local, localId) : E_POINTER;
    }
    STDMETHOD(GetGlobalId)(LPWSTR* globalId) override
    {
        // Unlike the modelled getters, a null output is no E_POINTER here: the call still goes to
        // the model.
        if (globalId)
            *globalId = nullptr;
        return Unmodelled(L"IPart::GetGlobalId", Target());
    }
    STDMETHOD(GetPartType)(PartType* type) override
    {
        return type ? Topology().GetPartType(m_part.Id(), m_part.local, type) : E_POINTER;
    }
    // The output is left as it was, so callers must go by the result.
    STDMETHOD(GetSubType)(GUID*) override { return Unmodelled(L"IPart::GetSubType", Target()); }
    STDMETHOD(GetControlInterfaceCount)(UINT* count) override
    {
        return count ? Topology().GetControlInterfaceCount(m_part.Id(), m_part.local, count) : E_POINTER;
    }
    STDMETHOD(GetControlInterface)(UINT index, IControlInterface** control) override
    {
        if (!control)
            return E_POINTER;
        *control = nullptr;
        // Both outputs are null because only the verdict on the index is wanted. The name and
        // interface id are fetched later, by the object made here.
        HRESULT hr = Topology().DescribeControl(L"IPart::GetControlInterface", m_part.Id(), m_part.local, index,
                                                nullptr, nullptr);
        if (SUCCEEDED(hr))
            *control = new CaControlInterface(m_part, index);
        return hr;
    }
    STDMETHOD(EnumPartsIncoming)(IPartsList** parts) override { return EnumParts(true, parts); }
    STDMETHOD(EnumPartsOutgoing)(IPartsList** parts) override { return EnumParts(false, parts); }
    STDMETHOD(GetTopologyObjects)(IDeviceTopology** topology) override
    {
        if (topology)
            *topology = nullptr;
        return Unmodelled(L"IPart::GetTopologyObjects", Target());
    }
    // The class context is ignored. The model has to allow the control on this part before one is
    // made.
    STDMETHOD(Activate)(DWORD, REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        HRESULT hr = Topology().ActivateControl(m_part.Id(), m_part.local, iid);
        if (FAILED(hr))
            return hr;
        // A new control starts with a count of 1, which becomes the caller's, so no AddRef follows
        // as it does in QueryInterface. The cast matters because out is untyped and must hold
        // exactly the interface pointer that was asked for.
        if (IsEqualIID(iid, __uuidof(IAudioAutoGainControl)))
            *out = static_cast<IAudioAutoGainControl*>(new CaAutoGainControl(m_part));
        else if (IsEqualIID(iid, __uuidof(IAudioMute)))
            *out = static_cast<IAudioMute*>(new CaMute(m_part));
        else if (IsEqualIID(iid, __uuidof(IAudioInputSelector)))
            *out = static_cast<IAudioInputSelector*>(new CaInputSelector(m_part));
        else
            return E_NOINTERFACE;
        return S_OK;
    }
    STDMETHOD(RegisterControlChangeCallback)(REFGUID iid, IControlChangeNotify* notify) override
    {
        // The part takes no reference to notify and keeps no list, so a registration does not
        // depend on this object living on.
        return Topology().RegisterControlChange(m_part.Id(), m_part.local, iid, notify);
    }
    STDMETHOD(UnregisterControlChangeCallback)(IControlChangeNotify* notify) override
    {
        return Topology().UnregisterControlChange(m_part.Id(), m_part.local, notify);
    }

    // IConnector
    STDMETHOD(GetType)(ConnectorType*) override { return Unmodelled(L"IConnector::GetType", Target()); }
    STDMETHOD(GetDataFlow)(DataFlow* flow) override
    {
        return flow ? Topology().GetDataFlow(m_part.Id(), m_part.local, flow) : E_POINTER;
    }
    STDMETHOD(ConnectTo)(IConnector*) override { return Unmodelled(L"IConnector::ConnectTo", Target()); }
    STDMETHOD(Disconnect)() override { return Unmodelled(L"IConnector::Disconnect", Target()); }
    STDMETHOD(IsConnected)(BOOL* connected) override
    {
        return connected ? Topology().IsConnected(m_part.Id(), m_part.local, connected) : E_POINTER;
    }
    // The model returns only a local id, so the other connector is always a part of the same
    // endpoint. The cast to IConnector moves from the object's start to that base.
    STDMETHOD(GetConnectedTo)(IConnector** other) override
    {
        if (!other)
            return E_POINTER;
        *other = nullptr;
        UINT local = 0;
        HRESULT hr = Topology().GetConnectedTo(m_part.Id(), m_part.local, &local);
        if (SUCCEEDED(hr))
            *other = static_cast<IConnector*>(new CaPart(PartName{m_part.id, local}));
        return hr;
    }
    STDMETHOD(GetConnectorIdConnectedTo)(LPWSTR* id) override
    {
        if (id)
            *id = nullptr;
        return Unmodelled(L"IConnector::GetConnectorIdConnectedTo", Target());
    }
    STDMETHOD(GetDeviceIdConnectedTo)(LPWSTR* id) override
    {
        if (id)
            *id = nullptr;
        return Unmodelled(L"IConnector::GetDeviceIdConnectedTo", Target());
    }

private:
    HRESULT EnumParts(bool incoming, IPartsList** parts);
    // Builds the name an unmodelled call is reported under. On an endpoint "mic", its own
    // connector gives "mic", and a part with local id 5 that is not that connector gives "mic#5".
    std::wstring Target() const
    {
        return m_part.local == kEndpointConnector ? m_part.id : m_part.id + L"#" + std::to_wstring(m_part.local);
    }

    PartName m_part;
};

// Keeps the starting part and the direction instead of the parts found, so the count and the items
// come from the model at each call. The list does not need the part object it came from.
class CaPartsList : public CaObject<IPartsList> {
public:
    CaPartsList(PartName part, bool incoming) : m_part(std::move(part)), m_incoming(incoming) {}

    STDMETHOD(GetCount)(UINT* count) override
    {
        return count ? Topology().PartsCount(m_part.Id(), m_part.local, m_incoming, count) : E_POINTER;
    }
    STDMETHOD(GetPart)(UINT index, IPart** part) override
    {
        if (!part)
            return E_POINTER;
        *part = nullptr;
        UINT local = 0;
        // Turns a position in the list into a local id, which is what names the new part; the
        // index itself is not kept.
        HRESULT hr = Topology().PartsItem(m_part.Id(), m_part.local, m_incoming, index, &local);
        if (SUCCEEDED(hr))
            *part = static_cast<IPart*>(new CaPart(PartName{m_part.id, local}));
        return hr;
    }

private:
    PartName m_part;
    bool m_incoming;
};

// Defined outside the class because it creates a CaPartsList, which in turn creates CaPart
// objects, so both types have to be complete first.
HRESULT CaPart::EnumParts(bool incoming, IPartsList** parts)
{
    if (!parts)
        return E_POINTER;
    *parts = nullptr;
    HRESULT hr = Topology().EnumParts(m_part.Id(), m_part.local, incoming);
    if (SUCCEEDED(hr))
        *parts = new CaPartsList(m_part, incoming);
    return hr;
}

class CaDeviceTopology : public CaObject<IDeviceTopology> {
public:
    explicit CaDeviceTopology(std::wstring id) : m_id(std::move(id)) {}

    STDMETHOD(GetConnectorCount)(UINT* count) override
    {
        return count ? Topology().GetConnectorCount(m_id.c_str(), count) : E_POINTER;
    }
    // The index is for the model to check and picks nothing here: each success gives the
    // endpoint's own connector.
    STDMETHOD(GetConnector)(UINT index, IConnector** connector) override
    {
        if (!connector)
            return E_POINTER;
        *connector = nullptr;
        HRESULT hr = Topology().GetConnector(m_id.c_str(), index);
        if (SUCCEEDED(hr))
            *connector = static_cast<IConnector*>(new CaPart(PartName{m_id, kEndpointConnector}));
        return hr;
    }
    STDMETHOD(GetSubunitCount)(UINT* count) override
    {
        return count ? Topology().GetSubunitCount(m_id.c_str(), count) : E_POINTER;
    }
    // The index is dropped, so the model is told the endpoint but not which subunit was wanted.
    // GetPartById treats its id the same way.
    STDMETHOD(GetSubunit)(UINT, ISubUnit** subunit) override
    {
        if (subunit)
            *subunit = nullptr;
        return Unmodelled(L"IDeviceTopology::GetSubunit", m_id);
    }
    STDMETHOD(GetPartById)(UINT, IPart** part) override
    {
        if (part)
            *part = nullptr;
        return Unmodelled(L"IDeviceTopology::GetPartById", m_id);
    }
    STDMETHOD(GetDeviceId)(LPWSTR* id) override
    {
        if (!id)
            return E_POINTER;
        *id = nullptr;
        // The model fills in the string itself; clearing it first means a failure that writes
        // nothing leaves null.
        return Topology().GetDeviceId(m_id.c_str(), id);
    }
    STDMETHOD(GetSignalPath)(IPart*, IPart*, BOOL, IPartsList** parts) override
    {
        if (parts)
            *parts = nullptr;
        return Unmodelled(L"IDeviceTopology::GetSignalPath", m_id);
    }

private:
    std::wstring m_id;
};

} // namespace

// Needs a non-null out, which CaDevice::Activate checks. The id is copied into the topology
// object, so the caller's string has to last only for this call.
HRESULT ActivateOnEndpoint(LPCWSTR id, REFIID iid, void** out)
{
    *out = nullptr;
    HRESULT hr = Topology().Activate(id, iid);
    if (FAILED(hr))
        return hr;
    // Comes after the model's answer so that the model sees requests for other interfaces too. One
    // that it accepts but that has no object here ends in E_NOINTERFACE.
    if (!IsEqualIID(iid, __uuidof(IDeviceTopology)))
        return E_NOINTERFACE;
    *out = static_cast<IDeviceTopology*>(new CaDeviceTopology(id));
    return S_OK;
}

} // namespace casim
