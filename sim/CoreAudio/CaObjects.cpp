#include "sim/CoreAudio/CaObjects.h"

#include <mmdeviceapi.h>
#include <propsys.h>

#include <cstring>
#include <string>

#include "sim/CoreAudio/CaObject.h"
#include "sim/CoreAudio/CaTopology.h"
#include "sim/common/SimSupport.h"

namespace casim {
namespace {

class CaPropertyStore : public CaObject<IPropertyStore> {
public:
    explicit CaPropertyStore(std::wstring id) : m_id(std::move(id)) {}

    STDMETHOD(GetCount)(DWORD* count) override { return count ? Model().PropertyCount(m_id.c_str(), count) : E_POINTER; }
    STDMETHOD(GetAt)(DWORD index, PROPERTYKEY* key) override
    {
        return key ? Model().PropertyAt(m_id.c_str(), index, key) : E_POINTER;
    }
    STDMETHOD(GetValue)(REFPROPERTYKEY key, PROPVARIANT* value) override
    {
        return value ? Model().GetValue(m_id.c_str(), key, value) : E_POINTER;
    }
    STDMETHOD(SetValue)(REFPROPERTYKEY, REFPROPVARIANT) override
    {
        return Model().Unmodelled(L"SetValue", m_id.c_str(), STG_E_ACCESSDENIED);
    }
    STDMETHOD(Commit)() override { return Model().Unmodelled(L"Commit", m_id.c_str(), STG_E_ACCESSDENIED); }

private:
    std::wstring m_id;
};

// An endpoint: IMMDevice, and IMMEndpoint through QueryInterface.
class CaDevice : public CaObject<IMMDevice>, public IMMEndpoint {
public:
    explicit CaDevice(std::wstring id) : m_id(std::move(id)) {}

    STDMETHOD(QueryInterface)(REFIID iid, void** out) override
    {
        if (!out || !IsEqualIID(iid, __uuidof(IMMEndpoint)))
            return CaObject::QueryInterface(iid, out);
        *out = nullptr;
        HRESULT hr = Model().QueryEndpoint(m_id.c_str());
        if (FAILED(hr))
            return hr;
        *out = static_cast<IMMEndpoint*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHOD_(ULONG, AddRef)() override { return CaObject::AddRef(); }
    STDMETHOD_(ULONG, Release)() override { return CaObject::Release(); }

    // IMMDevice
    STDMETHOD(Activate)(REFIID iid, DWORD, PROPVARIANT*, void** out) override
    {
        if (!out)
            return E_POINTER;
        return ActivateOnEndpoint(m_id.c_str(), iid, out);
    }
    STDMETHOD(OpenPropertyStore)(DWORD access, IPropertyStore** store) override
    {
        if (!store)
            return E_POINTER;
        *store = nullptr;
        HRESULT hr = Model().OpenPropertyStore(m_id.c_str(), access);
        if (SUCCEEDED(hr))
            *store = new CaPropertyStore(m_id);
        return hr;
    }
    STDMETHOD(GetId)(LPWSTR* id) override
    {
        if (!id)
            return E_POINTER;
        *id = nullptr;
        HRESULT hr = Model().GetId(m_id.c_str());
        return SUCCEEDED(hr) ? sim::GiveString(m_id, id) : hr;
    }
    STDMETHOD(GetState)(DWORD* state) override { return state ? Model().GetState(m_id.c_str(), state) : E_POINTER; }

    // IMMEndpoint
    STDMETHOD(GetDataFlow)(EDataFlow* flow) override { return flow ? Model().GetDataFlow(m_id.c_str(), flow) : E_POINTER; }

private:
    std::wstring m_id;
};

class CaCollection : public CaObject<IMMDeviceCollection> {
public:
    CaCollection(EDataFlow flow, DWORD stateMask) : m_flow(flow), m_stateMask(stateMask) {}

    STDMETHOD(GetCount)(UINT* count) override
    {
        return count ? Model().CollectionCount(m_flow, m_stateMask, count) : E_POINTER;
    }
    STDMETHOD(Item)(UINT index, IMMDevice** device) override
    {
        if (!device)
            return E_POINTER;
        *device = nullptr;
        LPWSTR id = nullptr;
        HRESULT hr = Model().CollectionItem(m_flow, m_stateMask, index, &id);
        if (SUCCEEDED(hr) && id)
            *device = new CaDevice(id);
        CoTaskMemFree(id);
        return hr;
    }

private:
    EDataFlow m_flow;
    DWORD m_stateMask;
};

class CaEnumerator : public CaObject<IMMDeviceEnumerator> {
public:
    STDMETHOD(EnumAudioEndpoints)(EDataFlow flow, DWORD stateMask, IMMDeviceCollection** devices) override
    {
        if (!devices)
            return E_POINTER;
        *devices = nullptr;
        HRESULT hr = Model().EnumAudioEndpoints(flow, stateMask);
        if (SUCCEEDED(hr))
            *devices = new CaCollection(flow, stateMask);
        return hr;
    }
    STDMETHOD(GetDefaultAudioEndpoint)(EDataFlow flow, ERole role, IMMDevice** endpoint) override
    {
        if (!endpoint)
            return E_POINTER;
        *endpoint = nullptr;
        LPWSTR id = nullptr;
        HRESULT hr = Model().GetDefaultAudioEndpoint(flow, role, &id);
        if (SUCCEEDED(hr) && id)
            *endpoint = new CaDevice(id);
        CoTaskMemFree(id);
        return hr;
    }
    STDMETHOD(GetDevice)(LPCWSTR id, IMMDevice** device) override
    {
        if (!device)
            return E_POINTER;
        *device = nullptr;
        HRESULT hr = Model().GetDevice(id);
        if (SUCCEEDED(hr))
            *device = new CaDevice(id);
        return hr;
    }
    STDMETHOD(RegisterEndpointNotificationCallback)(IMMNotificationClient* client) override
    {
        return Model().RegisterClient(client);
    }
    STDMETHOD(UnregisterEndpointNotificationCallback)(IMMNotificationClient* client) override
    {
        return Model().UnregisterClient(client);
    }
};

} // namespace

HRESULT CreateEnumerator(REFIID iid, void** out)
{
    HRESULT hr = Model().CreateInstance(iid);
    if (FAILED(hr))
        return hr;
    auto* enumerator = new CaEnumerator;
    hr = enumerator->QueryInterface(iid, out);
    enumerator->Release();
    return hr;
}

} // namespace casim
