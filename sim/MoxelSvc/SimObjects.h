// The simulated server's COM objects.
//
// Every object derives SimCom<Primary>: its primary interface (which is also its IUnknown),
// a notify source and a restore interface. Objects keep no state of their own beyond
// what names them; they read and change the model on every call.
#pragma once

#include <windows.h>

#include <string>

#include "sim/MoxelSim.h"
#include "sim/MoxelSvc/SimModel.h"
#include "sim/MoxelSvc/SimThread.h"

namespace sim {

class SimObject {
public:
    SimObject(std::wstring name, std::wstring node, std::wstring key);
    virtual ~SimObject();
    SimObject(const SimObject&) = delete;
    SimObject& operator=(const SimObject&) = delete;

    const std::wstring& Name() const { return m_name; }  // "<kind>@<node>"
    const std::wstring& NodeName() const { return m_nodeName; }
    const std::wstring& Key() const { return m_key; }

    virtual IUnknown* Primary() = 0;
    virtual bool Owns(IUnknown* anyInterface) = 0;
    // Restores what the object stands for (a feature, or every feature of a node).
    virtual HRESULT Restore() { return S_OK; }

protected:
    LONG m_refs = 1;

private:
    std::wstring m_name;
    std::wstring m_nodeName;
    std::wstring m_key;
};

// One logged call: marks the call in progress, logs it with its arguments and looks for a
// fault. Methods return through Return so that the log shows the result.
class SimCall {
public:
    SimCall(const std::wstring& name, int slot, int index, const wchar_t* format, ...);
    bool Faulted() const { return m_faulted; }
    const Fault& TheFault() const { return m_fault; }
    HRESULT Return(HRESULT hr);

private:
    CallInProgress m_inProgress;
    bool m_faulted = false;
    Fault m_fault{};
    size_t m_entry;
};

const int kNoIndex = -1;

// Removes the record of the cookie on the notify source of that name and hands its sink reference to the server thread.
HRESULT UnadviseByName(const std::wstring& notifyName, DWORD cookie);
// A readable name of an interface id for the call log.
std::wstring InterfaceName(REFIID iid);


template <class TPrimary>
class SimCom : public TPrimary, public IMoxelNotifySource, public IMoxelRestore, public SimObject {
public:
    // ownIid: the interface id the object answers besides IUnknown (NULL: none).
    SimCom(const std::wstring& kind, const std::wstring& node, const std::wstring& key, const IID* ownIid)
        : SimObject(node.empty() ? kind : kind + L"@" + node, node, key), m_ownIid(ownIid)
    {
    }

    IUnknown* Primary() override { return static_cast<TPrimary*>(this); }
    bool Owns(IUnknown* p) override
    {
        return p == static_cast<TPrimary*>(this) || p == static_cast<IMoxelNotifySource*>(this) ||
               p == static_cast<IMoxelRestore*>(this);
    }

    STDMETHOD(QueryInterface)(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (IsEqualIID(iid, IID_IUnknown)) {
            *out = static_cast<TPrimary*>(this);
            AddRef();
            return S_OK;
        }
        SimCall call(Name(), 0, kNoIndex, L"%ls", InterfaceName(iid).c_str());
        if (call.Faulted())
            return call.Return(call.TheFault().hr);
        if (m_ownIid && IsEqualIID(iid, *m_ownIid))
            *out = static_cast<TPrimary*>(this);
        else if (IsEqualIID(iid, IID_IMoxelNotifySource))
            *out = static_cast<IMoxelNotifySource*>(this);
        else if (IsEqualIID(iid, IID_IMoxelRestore))
            *out = static_cast<IMoxelRestore*>(this);
        else if (IUnknown* other = QueryOther(iid)) {
            *out = other;
            return call.Return(S_OK);
        } else
            return call.Return(E_NOINTERFACE);
        AddRef();
        return call.Return(S_OK);
    }
    // A further interface the object hands out, with a reference (often a sub-object of
    // its feature); NULL when it has none for iid.
    virtual IUnknown* QueryOther(REFIID) { return nullptr; }
    STDMETHOD_(ULONG, AddRef)() override { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
    STDMETHOD_(ULONG, Release)() override
    {
        Model& model = Model::Get();
        model.Lock();
        LONG refs = InterlockedDecrement(&m_refs);
        if (refs == 0)
            model.Forget(this);
        model.Unlock();
        if (refs == 0)
            delete this;
        return static_cast<ULONG>(refs);
    }

    // IMoxelNotifySource
    STDMETHOD(Advise)(void* context, DWORD* cookie, INotifySink* sink) override
    {
        return DoAdvise(3, L"", context, cookie, sink);
    }
    STDMETHOD(AdviseEx)(DWORD value, void* context, DWORD* cookie, INotifySink* sink) override
    {
        wchar_t prefix[16];
        swprintf(prefix, 16, L"%lu,", value);
        return DoAdvise(4, prefix, context, cookie, sink);
    }
    STDMETHOD(Unadvise)(DWORD cookie) override { return UnadviseByName(NotifyName(), cookie); }
    STDMETHOD(EnableNotify)(DWORD value) override
    {
        SimCall call(NotifyName(), 6, kNoIndex, L"%lu", value);
        return call.Return(call.Faulted() ? call.TheFault().hr : S_OK);
    }
    STDMETHOD(DisableNotify)(DWORD value) override
    {
        SimCall call(NotifyName(), 7, kNoIndex, L"%lu", value);
        return call.Return(call.Faulted() ? call.TheFault().hr : S_OK);
    }

    // IMoxelRestore
    STDMETHOD(RestoreDefaults)() override
    {
        SimCall call(L"restore@" + Name(), 3, kNoIndex, L"");
        if (call.Faulted())
            return call.Return(call.TheFault().hr);
        return call.Return(Restore());
    }

protected:
    std::wstring NotifyName() const { return L"notify@" + Name(); }

    HRESULT DoAdvise(int slot, const wchar_t* prefix, void* context, DWORD* cookie, INotifySink* sink)
    {
        SimCall call(NotifyName(), slot, kNoIndex, L"%ls%p", prefix, context);
        if (cookie)
            *cookie = 0;
        if (call.Faulted()) {
            if (call.TheFault().kind == SIM_FAULT_KEEP_SINK && sink) {
                sink->AddRef();
                Model& model = Model::Get();
                model.Lock();
                ++model.heldSinks;
                model.QueueRelease(sink, 200);
                model.Unlock();
            }
            return call.Return(call.TheFault().hr);
        }
        if (!cookie || !sink)
            return call.Return(E_POINTER);
        sink->AddRef();
        Model& model = Model::Get();
        model.Lock();
        *cookie = model.nextCookie++;
        model.advises[Name()].push_back(AdviseRecord{*cookie, sink, context});
        ++model.heldSinks;
        model.Unlock();
        return call.Return(S_OK);
    }

private:
    const IID* m_ownIid;
};

template <class Create>
IUnknown* Model::Obtain(const std::wstring& key, Create create)
{
    ModelLock lock;
    auto it = live.find(key);
    if (it != live.end()) {
        IUnknown* p = it->second->Primary();
        p->AddRef();
        return p;
    }
    SimObject* object = create();
    live[key] = object;
    return object->Primary();
}

// Object factories for the control functions and the class factories.
IUnknown* ObtainDevice(const std::wstring& node);
IUnknown* ObtainEndpoint(const std::wstring& node);
IUnknown* CreateEndpointEnum();
IUnknown* CreateDeviceEnum();

} // namespace sim
