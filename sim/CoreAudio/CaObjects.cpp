#include "sim/CoreAudio/CaObjects.h"

#include <mmdeviceapi.h>
#include <propsys.h>

#include <string>

#include "sim/CoreAudio/CaModel.h"

namespace casim {
namespace {

// Reference count and live count shared by the objects; I is their one interface.
template <class I>
class CaObject : public I {
public:
    explicit CaObject(std::wstring id) : m_id(std::move(id)) { InterlockedIncrement(&Model::Get().liveObjects); }
    virtual ~CaObject() { InterlockedDecrement(&Model::Get().liveObjects); }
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

protected:
    // A call that the stand-in does not model: logged, and fails with hr.
    HRESULT Unmodelled(const wchar_t* name, HRESULT hr)
    {
        Call call(name, m_id, m_id);
        return call.Return(hr);
    }
    // Runs f with the endpoint under the model lock; kNotFound once it is gone.
    template <class F>
    HRESULT WithEndpoint(F f)
    {
        ModelLock lock;
        Endpoint* endpoint = Model::Get().FindEndpoint(m_id);
        return endpoint ? f(*endpoint) : kNotFound;
    }

    std::wstring m_id;

private:
    LONG m_refs = 1;
};

std::wstring Hex(DWORD value)
{
    wchar_t text[16];
    swprintf(text, 16, L"0x%lX", value);
    return text;
}

class CaPropertyStore : public CaObject<IPropertyStore> {
public:
    using CaObject::CaObject;

    STDMETHOD(GetCount)(DWORD* count) override
    {
        if (!count)
            return E_POINTER;
        return WithEndpoint([&](Endpoint& endpoint) {
            *count = static_cast<DWORD>(endpoint.properties.size());
            return S_OK;
        });
    }
    STDMETHOD(GetAt)(DWORD index, PROPERTYKEY* key) override
    {
        if (!key)
            return E_POINTER;
        return WithEndpoint([&](Endpoint& endpoint) {
            if (index >= endpoint.properties.size())
                return E_INVALIDARG;
            *key = *endpoint.properties[index].kind->key;
            return S_OK;
        });
    }
    STDMETHOD(GetValue)(REFPROPERTYKEY key, PROPVARIANT* value) override
    {
        const PropertyKind* kind = FindPropertyKind(key);
        Call call(L"GetValue", m_id, m_id + L"," + (kind ? kind->name : sim::GuidText(key.fmtid) + L"/" + Hex(key.pid)));
        if (!value)
            return call.Return(E_POINTER);
        PropVariantInit(value);
        if (call.Faulted())
            return call.Return(call.FaultResult());
        return call.Return(WithEndpoint([&](Endpoint& endpoint) {
            Property* property = endpoint.FindProperty(key);
            return property ? property->kind->fill(property->values, value) : S_OK;
        }));
    }
    STDMETHOD(SetValue)(REFPROPERTYKEY, REFPROPVARIANT) override
    {
        return Unmodelled(L"SetValue", STG_E_ACCESSDENIED);
    }
    STDMETHOD(Commit)() override { return Unmodelled(L"Commit", STG_E_ACCESSDENIED); }
};

class CaDevice : public CaObject<IMMDevice> {
public:
    using CaObject::CaObject;

    STDMETHOD(Activate)(REFIID, DWORD, PROPVARIANT*, void** out) override
    {
        if (out)
            *out = nullptr;
        return Unmodelled(L"Activate", E_NOTIMPL);
    }
    STDMETHOD(OpenPropertyStore)(DWORD access, IPropertyStore** store) override
    {
        Call call(L"OpenPropertyStore", m_id, m_id + L"," + Hex(access));
        if (!store)
            return call.Return(E_POINTER);
        *store = nullptr;
        if (call.Faulted())
            return call.Return(call.FaultResult());
        if (access != STGM_READ)
            return call.Return(E_ACCESSDENIED);
        return call.Return(WithEndpoint([&](Endpoint&) {
            *store = new CaPropertyStore(m_id);
            return S_OK;
        }));
    }
    STDMETHOD(GetId)(LPWSTR* id) override
    {
        if (!id)
            return E_POINTER;
        *id = nullptr;
        return WithEndpoint([&](Endpoint&) {
            size_t bytes = (m_id.size() + 1) * sizeof(wchar_t);
            *id = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
            if (!*id)
                return E_OUTOFMEMORY;
            memcpy(*id, m_id.c_str(), bytes);
            return S_OK;
        });
    }
    STDMETHOD(GetState)(DWORD* state) override
    {
        if (!state)
            return E_POINTER;
        return WithEndpoint([&](Endpoint& endpoint) {
            *state = endpoint.fields.Dword(L"state", DEVICE_STATE_ACTIVE);
            return S_OK;
        });
    }
};

class CaEnumerator : public CaObject<IMMDeviceEnumerator> {
public:
    CaEnumerator() : CaObject(L"") {}

    STDMETHOD(EnumAudioEndpoints)(EDataFlow, DWORD, IMMDeviceCollection** devices) override
    {
        if (devices)
            *devices = nullptr;
        return Unmodelled(L"EnumAudioEndpoints", E_NOTIMPL);
    }
    STDMETHOD(GetDefaultAudioEndpoint)(EDataFlow, ERole, IMMDevice** endpoint) override
    {
        if (endpoint)
            *endpoint = nullptr;
        return Unmodelled(L"GetDefaultAudioEndpoint", kNotFound);
    }
    STDMETHOD(GetDevice)(LPCWSTR id, IMMDevice** device) override
    {
        std::wstring text = id ? id : L"";
        Call call(L"GetDevice", text, text);
        if (!device || !id)
            return call.Return(E_POINTER);
        *device = nullptr;
        if (call.Faulted())
            return call.Return(call.FaultResult());
        ModelLock lock;
        if (!Model::Get().FindEndpoint(text))
            return call.Return(kNotFound);
        *device = new CaDevice(text);
        return call.Return(S_OK);
    }
    STDMETHOD(RegisterEndpointNotificationCallback)(IMMNotificationClient*) override
    {
        return Unmodelled(L"RegisterEndpointNotificationCallback", E_NOTIMPL);
    }
    STDMETHOD(UnregisterEndpointNotificationCallback)(IMMNotificationClient*) override
    {
        return Unmodelled(L"UnregisterEndpointNotificationCallback", E_NOTIMPL);
    }
};

} // namespace

HRESULT CreateEnumerator(REFIID iid, void** out)
{
    auto* enumerator = new CaEnumerator;
    HRESULT hr = enumerator->QueryInterface(iid, out);
    enumerator->Release();
    return hr;
}

} // namespace casim
