/*
 * Implements device enumeration as thin COM objects: an enumerator makes collections and devices,
 * and a device makes property stores. Methods that return an object clear the output, ask the
 * model, and build the object only when the model agrees. The enumerator, its collections and its
 * devices share one reference-counted table of live devices, which lasts until the last of them
 * lets go. That table has a lock of its own, and devices enter and leave it under that lock.
 */
#include "sim/CoreAudio/CaObjects.h"

#include <mmdeviceapi.h>
#include <propsys.h>

#include <cstring>
#include <map>
#include <string>

#include "sim/CoreAudio/CaObject.h"
#include "sim/CoreAudio/CaTopology.h"
#include "sim/common/SimSupport.h"

namespace casim {
namespace {

// Holds a copy of the endpoint id rather than the device, so a store stays usable after its device
// is released. Null outputs are refused before the model is asked.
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

class CaDevice;

// The endpoint objects an enumerator has handed out and that a caller still holds, by id.
// The enumerator, its collections and GetDevice answer an id with the one object of that
// endpoint, so that a caller may compare endpoints by their objects: Wine's winmm finds the
// default endpoint among a collection's items so, and loses its device 0 when none matches.
// The table holds no reference: an object leaves it as it goes.
class CaEndpoints : public CaObject<IUnknown> {
public:
    CaEndpoints() { InitializeCriticalSection(&m_lock); }
    ~CaEndpoints() override { DeleteCriticalSection(&m_lock); }

    // The endpoint object of id, new while none is held.
    IMMDevice* Give(const std::wstring& id);
    void Forget(const std::wstring& id, CaDevice* device);

private:
    CRITICAL_SECTION m_lock;
    // Plain pointers, so an entry may name a device whose count is already 0. It cannot name freed
    // memory, since the destructor has to get through Forget, and so the lock, first.
    std::map<std::wstring, CaDevice*> m_held;
};

// An endpoint: IMMDevice, and IMMEndpoint through QueryInterface.
class CaDevice : public CaObject<IMMDevice>, public IMMEndpoint {
public:
    // The reference keeps the table alive for Forget even when the enumerator and its collections
    // are gone.
    CaDevice(std::wstring id, CaEndpoints* owner) : m_id(std::move(id)), m_owner(owner) { m_owner->AddRef(); }
    ~CaDevice() override
    {
        // Forget must come before Release, which may delete the table.
        m_owner->Forget(m_id, this);
        m_owner->Release();
    }

    // Only IMMEndpoint is handled here. Everything else, a null out included, goes to the base, so
    // IUnknown is the same pointer whichever interface is asked.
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
    // Both base interfaces declare AddRef and Release; these overrides lead the two to the single
    // count in CaObject.
    STDMETHOD_(ULONG, AddRef)() override { return CaObject::AddRef(); }
    STDMETHOD_(ULONG, Release)() override { return CaObject::Release(); }

    // IMMDevice
    STDMETHOD(Activate)(REFIID iid, DWORD, PROPVARIANT*, void** out) override
    {
        if (!out)
            return E_POINTER;
        // The class context and activation parameters are dropped: the endpoint id and the
        // interface alone decide the answer.
        return ActivateOnEndpoint(m_id.c_str(), iid, out);
    }
    STDMETHOD(OpenPropertyStore)(DWORD access, IPropertyStore** store) override
    {
        if (!store)
            return E_POINTER;
        *store = nullptr;
        HRESULT hr = Model().OpenPropertyStore(m_id.c_str(), access);
        // The access mode was for the model to judge; the store does not remember it.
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
    CaEndpoints* m_owner;
};

// The caller receives one reference either way: the one AddRefIfAlive adds, or the count of 1 a
// new device starts with.
IMMDevice* CaEndpoints::Give(const std::wstring& id)
{
    // Lookup, revival and replacement happen under one lock, or two threads could each make a
    // device for the same id.
    EnterCriticalSection(&m_lock);
    auto found = m_held.find(id);
    // One whose last reference has just gone is replaced; its destructor leaves the new one.
    CaDevice* device = found != m_held.end() && found->second->AddRefIfAlive() ? found->second : nullptr;
    if (!device) {
        device = new CaDevice(id, this);
        m_held[id] = device;
    }
    LeaveCriticalSection(&m_lock);
    return device;
}

// The pointer is compared as well as the id. Say thread A drops the last reference to a device
// and, before A gets here, thread B's Give finds its count at 0 and stores a new device under the
// same id: A then finds B's pointer and must leave it.
void CaEndpoints::Forget(const std::wstring& id, CaDevice* device)
{
    EnterCriticalSection(&m_lock);
    auto found = m_held.find(id);
    if (found != m_held.end() && found->second == device)
        m_held.erase(found);
    LeaveCriticalSection(&m_lock);
}

// Keeps the filter, not a list of devices. Each call asks the model anew, so nothing here ties an
// index to a count read earlier.
class CaCollection : public CaObject<IMMDeviceCollection> {
public:
    CaCollection(EDataFlow flow, DWORD stateMask, CaEndpoints* endpoints)
        : m_flow(flow), m_stateMask(stateMask), m_endpoints(endpoints)
    {
        m_endpoints->AddRef();
    }
    ~CaCollection() override { m_endpoints->Release(); }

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
            *device = m_endpoints->Give(id);
        // The id string belongs to this method once the model returns it. Give has copied it by
        // now, and CoTaskMemFree accepts the null left by a failed call.
        CoTaskMemFree(id);
        return hr;
    }

private:
    EDataFlow m_flow;
    DWORD m_stateMask;
    CaEndpoints* m_endpoints;
};

// Each enumerator has its own table, so devices can be compared by pointer within one enumerator
// and its collections, but not between two enumerators.
class CaEnumerator : public CaObject<IMMDeviceEnumerator> {
public:
    // The table starts with a count of 1, which is the enumerator's own and is given back in the
    // destructor.
    CaEnumerator() : m_endpoints(new CaEndpoints) {}
    ~CaEnumerator() override { m_endpoints->Release(); }

    STDMETHOD(EnumAudioEndpoints)(EDataFlow flow, DWORD stateMask, IMMDeviceCollection** devices) override
    {
        if (!devices)
            return E_POINTER;
        *devices = nullptr;
        HRESULT hr = Model().EnumAudioEndpoints(flow, stateMask);
        if (SUCCEEDED(hr))
            *devices = new CaCollection(flow, stateMask, m_endpoints);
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
            *endpoint = m_endpoints->Give(id);
        CoTaskMemFree(id);
        return hr;
    }
    STDMETHOD(GetDevice)(LPCWSTR id, IMMDevice** device) override
    {
        if (!device)
            return E_POINTER;
        *device = nullptr;
        HRESULT hr = Model().GetDevice(id);
        // Give builds a string from id, so success from the model has to mean that id is not null.
        if (SUCCEEDED(hr))
            *device = m_endpoints->Give(id);
        return hr;
    }
    STDMETHOD(RegisterEndpointNotificationCallback)(IMMNotificationClient* client) override
    {
        // No reference to the client is taken here; the registration is wholly the model's.
        return Model().RegisterClient(client);
    }
    STDMETHOD(UnregisterEndpointNotificationCallback)(IMMNotificationClient* client) override
    {
        return Model().UnregisterClient(client);
    }

private:
    CaEndpoints* m_endpoints;
};

} // namespace

// When the model refuses, out is left untouched, so the caller clears it beforehand, as the class
// factory does.
HRESULT CreateEnumerator(REFIID iid, void** out)
{
    HRESULT hr = Model().CreateInstance(iid);
    if (FAILED(hr))
        return hr;
    auto* enumerator = new CaEnumerator;
    hr = enumerator->QueryInterface(iid, out);
    // Drops the creation reference. After a successful query the count goes from 2 to 1, the
    // caller's; after a failed one it goes from 1 to 0 and the enumerator is deleted.
    enumerator->Release();
    return hr;
}

} // namespace casim
