#include "sim/CoreAudio/CaObjects.h"

#include <mmdeviceapi.h>
#include <propsys.h>

#include <cstring>
#include <string>

#include "sim/SimFacades.h"
#include "sim/common/SimSupport.h"

namespace casim {
namespace {

sim::CoreAudioFacade& Model()
{
    return *SimCoreAudioFacade();
}

// Reference count and the model's live count, shared by the objects.
template <class I>
class CaObject : public I {
public:
    CaObject() { Model().ObjectMade(); }
    virtual ~CaObject() { Model().ObjectGone(); }
    CaObject(const CaObject&) = delete;
    CaObject& operator=(const CaObject&) = delete;

    STDMETHOD(QueryInterface)(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, __uuidof(I))) {
            *out = static_cast<I*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
    STDMETHOD_(ULONG, Release)() override
    {
        LONG refs = InterlockedDecrement(&m_refs);
        if (refs == 0)
            delete this;
        return static_cast<ULONG>(refs);
    }

private:
    LONG m_refs = 1;
};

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
    STDMETHOD(Activate)(REFIID, DWORD, PROPVARIANT*, void** out) override
    {
        if (out)
            *out = nullptr;
        return Model().Unmodelled(L"Activate", m_id.c_str(), E_NOTIMPL);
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
