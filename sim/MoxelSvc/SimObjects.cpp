/*
 * Implements the simulated server's COM objects for devices, endpoints, enumerators and part of
 * the features, and the logging and fault handling around their calls. A call first builds a
 * SimCall, which logs it and picks up a forced failure; the method then does its work on the model
 * and passes its result through Return, which completes the log entry. Objects hold a node name,
 * not a node pointer, and find the data again under the model lock on each call. The Obtain
 * functions hand out the live object under a key such as "device@d1" or create it, so the key's
 * prefix decides the class. Enumerators get a numbered key instead, so no two clients share one.
 */
#include "sim/MoxelSvc/SimObjects.h"

#include <olectl.h>

#include <cstdarg>
#include <cstring>
#include <cwchar>

#include "sim/MoxelSim.h"
#include "sim/MoxelSvc/SimFeature.h"

namespace sim {

// ---- Bookkeeping shared by all objects ----

SimObject::SimObject(std::wstring name, std::wstring node, std::wstring key)
    : m_name(std::move(name)), m_nodeName(std::move(node)), m_key(std::move(key))
{
    // The counter is changed with interlocked calls because objects are also built without the
    // model lock: CreateDeviceEnum, for one, runs new before it locks.
    InterlockedIncrement(&Model::Get().liveObjects);
}

SimObject::~SimObject()
{
    InterlockedDecrement(&Model::Get().liveObjects);
}

SimCall::SimCall(const std::wstring& name, int slot, int index, const wchar_t* format, ...)
{
    wchar_t args[256];
    va_list list;
    va_start(list, format);
    vswprintf(args, 256, format, list);
    va_end(list);
    // Calls without a slot (the functions of the maker's libraries) are logged by name.
    wchar_t head[16];
    swprintf(head, 16, slot < 0 ? L"(" : L".%d(", slot);

    Model& model = Model::Get();
    {
        // Logging the call and taking its fault happen under one lock, so that calls on two
        // threads get their ordinals and use up counted faults one after the other.
        ModelLock lock;
        BegunCall begun = model.BeginCall(slot < 0 ? CallKind::Library : CallKind::DeviceServer, model.log, name, slot,
                                          name + head + args + L")");
        m_entry = begun.entry;
        // The sweep's switch goes before the scenario's faults. A switched call does not reach
        // TakeFault, so a fault with a count keeps that count for a later call. The switch's
        // result is dressed up as an ordinary result fault, so methods need to handle one kind of
        // failure only.
        if (begun.switched) {
            m_faulted = true;
            m_fault = Fault{name, slot, SIM_FAULT_RESULT, begun.result, 1, kNoIndex};
        } else {
            m_faulted = model.TakeFault(name, slot, index, &m_fault);
        }
    }
    // For a delay fault the hr field holds milliseconds, not a result. Clearing m_faulted
    // afterwards lets the method run normally; otherwise it would return the delay as its HRESULT.
    if (m_faulted && m_fault.kind == SIM_FAULT_DELAY) {
        // A slow call: it takes its time, outside the model lock, and then runs as usual.
        Sleep(static_cast<DWORD>(m_fault.hr));
        m_faulted = false;
    }
}

// Writes the result into the entry the constructor made and hands it back, so a method can end
// with "return call.Return(...)". It is also called with the model lock already held, which works
// because that lock may be taken again on the same thread.
HRESULT SimCall::Return(HRESULT hr)
{
    ModelLock lock;
    Model::Get().log.SetResult(m_entry, hr);
    return hr;
}

// Removes the advise record with this cookie from one object's list. The name has to start with
// "notify@", since the prefix is cut off by length: "notify@device@d1" has its records under
// "device@d1". A cookie given out for another object is not found and yields
// CONNECT_E_NOCONNECTION. On a fault the record stays, so the sink remains advised.
HRESULT UnadviseByName(const std::wstring& notifyName, DWORD cookie)
{
    SimCall call(notifyName, 5, kNoIndex, L"%lu", cookie);
    if (call.Faulted())
        return call.Return(call.TheFault().hr);
    Model& model = Model::Get();
    ModelLock lock;
    auto it = model.advises.find(notifyName.substr(wcslen(L"notify@")));
    if (it != model.advises.end()) {
        auto& records = it->second;
        for (auto r = records.begin(); r != records.end(); ++r) {
            if (r->cookie == cookie) {
                // The record's sink reference passes to the queue, which releases it later, so the
                // client's Release does not run here under the model lock. This has to come before
                // the erase, which makes r invalid.
                model.QueueRelease(r->sink, 0);
                records.erase(r);
                return call.Return(S_OK);
            }
        }
    }
    return call.Return(CONNECT_E_NOCONNECTION);
}

// Gives the short name that the call log shows for an interface: first from the table, then from
// the feature kinds, and for an unknown IID its GUID text. GetFeature therefore logs a readable
// request even when it goes on to fail with E_NOINTERFACE.
std::wstring InterfaceName(REFIID iid)
{
    static const struct {
        const IID* iid;
        const wchar_t* name;
    } names[] = {
        {&IID_IMoxelNotifySource, L"notify"},       {&IID_IMoxelRestore, L"restore"},
        {&IID_IMoxelEndpointEnum, L"endpointenum"}, {&IID_IMoxelDeviceEnum, L"deviceenum"},
        {&IID_IMoxelEnumeratorC, L"enumeratorC"},   {&IID_IMoxelEnumeratorD, L"enumeratorD"},
        {&IID_IMoxelDeviceInfoEx, L"infoex"},       {&IID_IMoxelPhysicalDevice, L"physical"},
        {&IID_IMoxelDolbyDigitalBoost, L"dolbyboost"}, {&IID_IMoxelSpkSPDIFOut, L"spkspdifout"},
        {&IID_IMoxelSpeakerConfig, L"speakerconfig"}, {&IID_IMoxelSpeakerCtrl, L"speakerctrl"},
        {&IID_IMoxelZone2, L"zone2"},
    };
    for (const auto& entry : names)
        if (IsEqualIID(iid, *entry.iid))
            return entry.name;
    if (const FeatureKind* kind = FindFeatureKind(iid))
        return kind->name;
    return GuidText(iid);
}

// ---- Feature objects' access to the model (SimFeature.h) ----

// Queues the feature's own event (if it has one) for the sinks advised on it.
void RaiseFeatureEvent(const std::wstring& node, const Feature& feature, DWORD code, DWORD value)
{
    // The name built here has to equal the key used in ObtainFeature, "kind@node", because sinks
    // are advised by object name. With a different spelling the event would find no sinks.
    if (feature.kind->eventId)
        Model::Get().RaiseEvent(std::wstring(feature.kind->name) + L"@" + node, feature.kind->eventId,
                                code, value);
}

// Replaces the whole value set, so keys added since the defaults were taken disappear too. Sinks
// get one event with code 0 and value 0, however many keys changed, and get it even if nothing
// changed.
HRESULT RestoreFeature(const std::wstring& node, Feature& feature)
{
    feature.values = feature.defaults;
    RaiseFeatureEvent(node, feature, 0, 0);
    return S_OK;
}

namespace {

// Restores the features of this one node; each feature with an event of its own raises it, in the
// order in which the node lists them.
HRESULT RestoreNode(const std::wstring& node)
{
    return WithNode(node, [&](Node& n) {
        for (Feature& feature : n.features)
            RestoreFeature(node, feature);
        return S_OK;
    });
}

// Shared by SimDevice and SimEndpointDevice. It runs inside WithNode, so a lost node is reported
// before a NULL or wrongly sized structure is. The caller has to fill in size, and it has to match
// exactly; nothing is written otherwise.
HRESULT FillIds(const Node& device, MoxelDeviceIds* ids)
{
    if (!ids)
        return E_POINTER;
    if (ids->size != sizeof(MoxelDeviceIds))
        return E_INVALIDARG;
    const Values& f = device.fields;
    ids->bus = f.Dword(L"bus", MOXEL_BUS_HDAUDIO);
    ids->vendorId = f.Dword(L"vendor");
    ids->productId = f.Dword(L"product");
    ids->subsystemId = f.Dword(L"subsys");
    ids->extraId = f.Dword(L"extra");
    ids->revisionId = f.Dword(L"revision");
    return S_OK;
}

// Without an "id" field the ID is made from the node name, so node "d1" gets "sim:d1".
std::wstring DeviceId(const Node& device)
{
    return device.fields.Text(L"id", L"sim:" + device.name);
}

// Declared ahead because LookupFeature and SimEndpoint::GetDevice need these functions, while
// their definitions need the classes further down.
IUnknown* ObtainFeature(const std::wstring& node, const FeatureKind* kind);
IUnknown* ObtainEpDevice(const std::wstring& node);

// Feature lookup on a node: the node's own features only.
HRESULT LookupFeature(const std::wstring& name, REFIID iid, IUnknown** out)
{
    // What goes into the object is the kind, not the Feature found here. The object looks its
    // feature up again by node and kind, so it does not depend on an address inside the node's
    // vector.
    return WithNode(name, [&](Node& node) {
        Feature* feature = node.FindFeature(iid);
        if (!feature)
            return E_NOINTERFACE;
        *out = ObtainFeature(name, feature->kind);
        return S_OK;
    });
}

// ---- Device, endpoint, endpoint's device ----

class SimDevice : public SimCom<IMoxelDevice> {
public:
    explicit SimDevice(const std::wstring& node) : SimCom(L"device", node, L"device@" + node, nullptr) {}

    // The reserved methods fill vtable slots 3 to 6, behind the three of IUnknown, so GetInfo
    // lands in slot 7. The number given to SIM_BEGIN has to match the method's vtable position,
    // because the log and the faults name methods by it.
    SIM_RESERVED(3)
    SIM_RESERVED(4)
    SIM_RESERVED(5)
    SIM_RESERVED(6)

    STDMETHOD(GetInfo)(MoxelDeviceInfo* info) override
    {
        SIM_BEGIN(7, kNoIndex, nullptr, L"%p", info)
        if (!info)
            return call.Return(E_POINTER);
        if (info->size != sizeof(MoxelDeviceInfo))
            return call.Return(E_INVALIDARG);
        return call.Return(WithNode(NodeName(), [&](Node& node) {
            FillText(info->text, node.fields.Text(L"text"));
            FillText(info->lookupName, node.fields.Text(L"lookup"));
            // The playback name is the one text with a fallback: a node without a "playback" field
            // shows its node name.
            FillText(info->playbackName, node.fields.Text(L"playback", node.name));
            FillText(info->recordingName, node.fields.Text(L"recording"));
            return S_OK;
        }));
    }
    STDMETHOD(GetIds)(MoxelDeviceIds* ids) override
    {
        SIM_BEGIN(8, kNoIndex, nullptr, L"%p", ids)
        return call.Return(WithNode(NodeName(), [&](Node& node) { return FillIds(node, ids); }));
    }
    STDMETHOD(GetFeature)(REFIID iid, IUnknown** feature) override
    {
        SIM_BEGIN(9, kNoIndex, feature, L"%ls", InterfaceName(iid).c_str())
        if (!feature)
            return call.Return(E_POINTER);
        *feature = nullptr;
        return call.Return(LookupFeature(NodeName(), iid, feature));
    }

    HRESULT Restore() override { return RestoreNode(NodeName()); }
};

// Offers the IDs and features of a device node as SimDevice does, but through another interface in
// which the same methods have other slots: GetIds is 7 here and 8 there, GetFeature 8 here and 9
// there. A fault meant for one class does not carry over to the other by slot number.
class SimEndpointDevice : public SimCom<IMoxelEndpointDevice> {
public:
    explicit SimEndpointDevice(const std::wstring& node)
        : SimCom(L"epdevice", node, L"epdevice@" + node, nullptr)
    {
    }

    SIM_RESERVED(3)
    SIM_RESERVED(4)
    SIM_RESERVED(5)
    SIM_RESERVED(6)

    STDMETHOD(GetIds)(MoxelDeviceIds* ids) override
    {
        SIM_BEGIN(7, kNoIndex, nullptr, L"%p", ids)
        return call.Return(WithNode(NodeName(), [&](Node& node) { return FillIds(node, ids); }));
    }
    STDMETHOD(GetFeature)(REFIID iid, IUnknown** feature) override
    {
        SIM_BEGIN(8, kNoIndex, feature, L"%ls", InterfaceName(iid).c_str())
        if (!feature)
            return call.Return(E_POINTER);
        *feature = nullptr;
        return call.Return(LookupFeature(NodeName(), iid, feature));
    }
    STDMETHOD(GetId)(DWORD* reserved, LPWSTR* id) override
    {
        // The reserved argument is logged and otherwise ignored.
        SIM_BEGIN(9, kNoIndex, id, L"%p", reserved)
        return call.Return(WithNode(NodeName(), [&](Node& node) { return GiveString(DeviceId(node), id); }));
    }

    HRESULT Restore() override { return RestoreNode(NodeName()); }
};

class SimEndpoint : public SimCom<IMoxelEndpoint> {
public:
    explicit SimEndpoint(const std::wstring& node) : SimCom(L"endpoint", node, L"endpoint@" + node, nullptr) {}

    SIM_RESERVED(3)
    SIM_RESERVED(4)
    SIM_RESERVED(5)
    SIM_RESERVED(6)

    STDMETHOD(GetId)(DWORD* reserved, LPWSTR* id) override
    {
        SIM_BEGIN(7, kNoIndex, id, L"%p", reserved)
        return call.Return(WithNode(NodeName(), [&](Node& node) {
            return GiveString(EndpointIdOf(node), id);
        }));
    }
    STDMETHOD(GetNodeType)(GUID* nodeType) override
    {
        SIM_BEGIN(8, kNoIndex, nullptr, L"%p", nodeType)
        if (!nodeType)
            return call.Return(E_POINTER);
        return call.Return(WithNode(NodeName(), [&](Node& node) {
            *nodeType = GUID_NULL;
            // A node without a "nodetype" field succeeds with GUID_NULL; a field that does not
            // parse as a GUID gives E_UNEXPECTED.
            if (node.fields.Has(L"nodetype") && !ParseGuid(node.fields.Text(L"nodetype"), nodeType))
                return E_UNEXPECTED;
            return S_OK;
        }));
    }
    STDMETHOD(GetFeature)(REFIID iid, IUnknown** feature) override
    {
        SIM_BEGIN(9, kNoIndex, feature, L"%ls", InterfaceName(iid).c_str())
        if (!feature)
            return call.Return(E_POINTER);
        *feature = nullptr;
        return call.Return(LookupFeature(NodeName(), iid, feature));
    }
    // The endpoint's "device" field names the node of its device. The downcast from IUnknown holds
    // because objects under an "epdevice@" key are created as SimEndpointDevice in ObtainEpDevice.
    STDMETHOD(GetDevice)(IMoxelEndpointDevice** device) override
    {
        SIM_BEGIN(10, kNoIndex, device, L"")
        if (!device)
            return call.Return(E_POINTER);
        return call.Return(WithNode(NodeName(), [&](Node& node) {
            *device = static_cast<IMoxelEndpointDevice*>(ObtainEpDevice(node.fields.Text(L"device")));
            return S_OK;
        }));
    }

    // Restores the endpoint's own features; those of the device node it belongs to stay as they
    // are.
    HRESULT Restore() override { return RestoreNode(NodeName()); }
};

// ---- Enumerators ----

LONG g_enumerators = 0;

// Both enumerator classes draw from one counter, so the keys run like "deviceenum#1",
// "endpointenum#2". The interlocked increment keeps them unique without the model lock, which
// matters as the constructors run outside it.
std::wstring EnumKey(const wchar_t* kind)
{
    return std::wstring(kind) + L"#" + std::to_wstring(InterlockedIncrement(&g_enumerators));
}

class SimEndpointEnum : public SimCom<IMoxelEndpointEnum> {
public:
    SimEndpointEnum() : SimCom(L"endpointenum", L"", EnumKey(L"endpointenum"), &IID_IMoxelEndpointEnum) {}

    SIM_RESERVED(3)
    SIM_RESERVED(4)
    SIM_RESERVED(5)
    SIM_RESERVED(6)

    STDMETHOD(GetEndpoint)(DWORD index, DWORD flow, DWORD stateMask, IUnknown** endpoint) override
    {
        SIM_BEGIN(7, static_cast<int>(index), endpoint, L"%lu,%lu,%lu", index, flow, stateMask)
        if (!endpoint)
            return call.Return(E_POINTER);
        *endpoint = nullptr;
        ModelLock lock;
        DWORD seen = 0;
        // The index counts matching endpoints, not nodes. With a capture, a render and another
        // render endpoint, all active, flow render and index 1 give the third: the first is
        // skipped without counting, the second raises seen to 1. The lock is held throughout, so
        // the node list cannot change during the walk.
        for (Node& node : Model::Get().nodes) {
            if (!node.isEndpoint)
                continue;
            DWORD nodeFlow = node.fields.Text(L"flow", L"render") == L"capture" ? MOXEL_FLOW_CAPTURE
                                                                                 : MOXEL_FLOW_RENDER;
            // Flow 2 asks for both flows.
            if ((flow != 2 && nodeFlow != flow) || !(node.fields.Dword(L"state", MOXEL_STATE_ACTIVE) & stateMask))
                continue;
            if (seen++ == index) {
                *endpoint = ObtainEndpoint(node.name);
                return call.Return(S_OK);
            }
        }
        // Running past the last match is not an error: the result is S_FALSE and the pointer stays
        // NULL, which lets a client loop over rising indexes until then.
        return call.Return(S_FALSE);
    }
};

class SimDeviceEnum : public SimCom<IMoxelDeviceEnum> {
public:
    SimDeviceEnum() : SimCom(L"deviceenum", L"", EnumKey(L"deviceenum"), &IID_IMoxelDeviceEnum) {}

    SIM_RESERVED(3)
    SIM_RESERVED(4)
    SIM_RESERVED(5)
    SIM_RESERVED(6)

    STDMETHOD(First)() override { return MoveTo(7, 0); }
    // From the initial position -1 this moves to 0, so Next after Reset reaches the same device as
    // First.
    STDMETHOD(Next)() override { return MoveTo(8, m_cursor + 1); }
    STDMETHOD(Check)() override
    {
        SIM_BEGIN(9, m_cursor, nullptr, L"")
        ModelLock lock;
        return call.Return(Current() ? S_OK : E_FAIL);
    }
    // Puts the cursor before the first device. Check and GetCurrent then give E_FAIL until First
    // or Next has moved it.
    STDMETHOD(Reset)() override
    {
        SIM_BEGIN(10, kNoIndex, nullptr, L"")
        m_cursor = -1;
        return call.Return(S_OK);
    }
    STDMETHOD(GetCurrent)(IUnknown** device) override
    {
        SIM_BEGIN(11, m_cursor, device, L"")
        if (!device)
            return call.Return(E_POINTER);
        *device = nullptr;
        // The lock has to cover both Current and the use of its result, because the returned
        // pointer leads into the model's nodes.
        ModelLock lock;
        Node* node = Current();
        if (!node)
            return call.Return(E_FAIL);
        *device = ObtainDevice(node->name);
        return call.Return(S_OK);
    }
    STDMETHOD(IsValid)() override
    {
        SIM_BEGIN(12, kNoIndex, nullptr, L"")
        return call.Return(S_OK);
    }

private:
    // The cursor stops at count, one past the last device. With two devices, First and Next reach
    // 0 and 1, the next Next gives S_FALSE at 2, and a further one asks for 3 but is held at 2.
    // The log and the faults see the position asked for, not the limited one.
    HRESULT MoveTo(int slot, int position)
    {
        SIM_BEGIN(slot, position, nullptr, L"")
        ModelLock lock;
        int count = static_cast<int>(Model::Get().Devices().size());
        m_cursor = position < count ? position : count;
        return call.Return(position < count ? S_OK : S_FALSE);
    }
    Node* Current()
    {
        // The list is built anew on each call and the cursor is a position in it, not a pointer.
        // If the model has fewer devices by now, the range check turns a stale cursor into NULL.
        std::vector<Node*> devices = Model::Get().Devices();
        return m_cursor >= 0 && m_cursor < static_cast<int>(devices.size()) ? devices[m_cursor] : nullptr;
    }

    int m_cursor = -1;
};

// ---- Feature objects ----

class SimFeatureSupport : public SimValueObject<IMoxelFeature> {
public:
    using SimValueObject::SimValueObject;

    // Supported GUIDs come from the feature's "supported" list. Entries that do not parse are
    // passed over, and an unlisted GUID is a success with FALSE, not a failure.
    STDMETHOD(IsSupported)(GUID id, BOOL* supported) override
    {
        SIM_BEGIN(3, kNoIndex, nullptr, L"%ls,%p", GuidText(id).c_str(), supported)
        if (!supported)
            return call.Return(E_POINTER);
        return call.Return(With([&](Feature& feature) {
            *supported = FALSE;
            for (const std::wstring& item : feature.values.List(L"supported")) {
                GUID listed;
                if (ParseGuid(item, &listed) && IsEqualGUID(listed, id))
                    *supported = TRUE;
            }
            return S_OK;
        }));
    }
};

class SimMixerRegPath : public SimValueObject<IMoxelMixerRegPath> {
public:
    using SimValueObject::SimValueObject;

    // For a 9-character path, out receives 10, the size with the NUL, also when the call fails. A
    // buffer of 10 gets the path and its NUL; one of 9 gets the path without a NUL and S_OK; one
    // of 5 gets 4 characters, a NUL and ERROR_INSUFFICIENT_BUFFER. Size 0 is refused at the start,
    // so size - 1 cannot wrap around.
    STDMETHOD(GetRegPath)(UINT size, char* buffer, DWORD* out) override
    {
        SIM_BEGIN(3, kNoIndex, nullptr, L"%u,%p,%p", size, buffer, out)
        if (!buffer || size == 0)
            return call.Return(E_INVALIDARG);
        return call.Return(With([&](Feature& feature) {
            std::string path = ToAnsi(feature.values.Text(L"path"));
            if (out)
                *out = static_cast<DWORD>(path.size() + 1);
            // A path as long as the buffer fills it without a NUL, as a device may.
            if (path.size() == size) {
                memcpy(buffer, path.data(), size);
                return S_OK;
            }
            bool fits = path.size() < size;
            size_t length = fits ? path.size() : size - 1;
            memcpy(buffer, path.data(), length);
            buffer[length] = '\0';
            return fits ? S_OK : HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
        }));
    }
};

// Clocks of an audio-processing feature: keys "clock<I>.<key>".
DWORD ClockCount(const Feature& feature)
{
    return IndexedCount(feature.values, L"clock");
}

// Clock 0 and "rate" give the key "clock0.rate".
std::wstring ClockKeyOf(DWORD index, const wchar_t* key)
{
    return IndexedKey(L"clock", index, key);
}

// An item stores no clock data, just its number; flag and rates are read from the feature's values
// on each call. Its name "clock@node#I" is a numbered part, so a fault aimed at "clock@node"
// covers all clocks of that node.
class SimClockItem : public SimCom<IMoxelClockItem>, public SimFeatureObject {
public:
    SimClockItem(const std::wstring& node, const FeatureKind* kind, DWORD index)
        : SimCom(L"clock", node, L"clock@" + node + L"#" + std::to_wstring(index), nullptr),
          SimFeatureObject(node, kind), m_index(index)
    {
    }

    STDMETHOD(GetFlag)(DWORD* flag) override
    {
        SIM_BEGIN(3, static_cast<int>(m_index), nullptr, L"%p", flag)
        if (!flag)
            return call.Return(E_POINTER);
        return call.Return(With([&](Feature& feature) {
            *flag = feature.values.Dword(ClockKeyOf(m_index, L"flag"), 0);
            return S_OK;
        }));
    }
    STDMETHOD(GetRate)(DWORD index, DWORD* rate) override
    {
        // The index logged and matched against faults is the position in the rate list; which
        // clock is meant follows from m_index. A position that ListedNumber cannot serve gives
        // E_INVALIDARG.
        SIM_BEGIN(4, static_cast<int>(index), nullptr, L"%lu,%p", index, rate)
        if (!rate)
            return call.Return(E_POINTER);
        return call.Return(With([&](Feature& feature) {
            return ListedNumber(feature.values, ClockKeyOf(m_index, L"rates"), index, rate) ? S_OK : E_INVALIDARG;
        }));
    }
    STDMETHOD(GetCurrentRate)(DWORD* rate) override
    {
        SIM_BEGIN(5, kNoIndex, nullptr, L"%p", rate)
        if (!rate)
            return call.Return(E_POINTER);
        return call.Return(With([&](Feature& feature) {
            *rate = feature.values.Dword(ClockKeyOf(m_index, L"rate"), 0);
            return S_OK;
        }));
    }
    STDMETHOD(SetRate)(DWORD rate) override
    {
        SIM_BEGIN(6, kNoIndex, nullptr, L"%lu", rate)
        return call.Return(With([&](Feature& feature) {
            // Only a rate from the clock's own "rates" list is accepted, the same list GetRate
            // reads out. A refused rate changes nothing and raises no event; an accepted one is
            // raised even if it was already set.
            if (!ListHolds(feature.values, ClockKeyOf(m_index, L"rates"), rate))
                return E_INVALIDARG;
            feature.values.Set(ClockKeyOf(m_index, L"rate"), std::to_wstring(rate));
            Raise(feature, 0, rate);
            return S_OK;
        }));
    }

private:
    DWORD m_index;
};

class SimClockCollection : public SimCom<IMoxelClockCollection>, public SimFeatureObject {
public:
    SimClockCollection(const std::wstring& node, const FeatureKind* kind)
        : SimCom(L"clocks", node, L"clocks@" + node, nullptr), SimFeatureObject(node, kind)
    {
    }

    STDMETHOD(GetItem)(DWORD index, IMoxelClockItem** item) override
    {
        SIM_BEGIN(3, static_cast<int>(index), item, L"%lu", index)
        if (!item)
            return call.Return(E_POINTER);
        *item = nullptr;
        return call.Return(With([&](Feature& feature) {
            if (index >= ClockCount(feature))
                return E_INVALIDARG;
            // The key has to be spelled exactly as in SimClockItem's constructor. It makes
            // repeated calls for one index return the same live item.
            std::wstring node = m_node;
            const FeatureKind* kind = m_kind;
            *item = static_cast<IMoxelClockItem*>(Model::Get().Obtain(
                L"clock@" + node + L"#" + std::to_wstring(index),
                [&] { return static_cast<SimObject*>(new SimClockItem(node, kind, index)); }));
            return S_OK;
        }));
    }
    STDMETHOD(Reserved4)() override
    {
        // Unlike a plain stub, the reserved slot is logged and can be given a fault; without one
        // it answers E_NOTIMPL.
        SimCall call(Name(), 4, kNoIndex, L"");
        return call.Return(call.Faulted() ? call.TheFault().hr : E_NOTIMPL);
    }
    STDMETHOD(Select)(DWORD index) override
    {
        SIM_BEGIN(5, static_cast<int>(index), nullptr, L"%lu", index)
        return call.Return(With([&](Feature& feature) {
            if (index >= ClockCount(feature))
                return E_INVALIDARG;
            // The choice is stored under "current", and no event is raised here. An index at or
            // beyond the clock count is refused before anything is written.
            feature.values.Set(L"current", std::to_wstring(index));
            return S_OK;
        }));
    }
};

class SimAudioProcessing : public SimValueObject<IMoxelAudioProcessing> {
public:
    using SimValueObject::SimValueObject;

    SIM_RESERVED(3)
    SIM_RESERVED(4)
    SIM_RESERVED(5)
    SIM_RESERVED(6)

    STDMETHOD(GetClocks)(IMoxelClockCollection** clocks) override
    {
        SIM_BEGIN(7, kNoIndex, clocks, L"")
        if (!clocks)
            return call.Return(E_POINTER);
        *clocks = nullptr;
        // The feature itself is not needed, but going through With ties the call to the feature
        // still being reachable.
        return call.Return(With([&](Feature&) {
            std::wstring node = m_node;
            const FeatureKind* kind = m_kind;
            *clocks = static_cast<IMoxelClockCollection*>(Model::Get().Obtain(
                L"clocks@" + node, [&] { return static_cast<SimObject*>(new SimClockCollection(node, kind)); }));
            return S_OK;
        }));
    }
};

class SimDevMode : public SimValueObject<IMoxelAudDevMode> {
public:
    using SimValueObject::SimValueObject;

    STDMETHOD(GetMode)(DWORD index, GUID* mode) override
    {
        SIM_BEGIN(3, static_cast<int>(index), nullptr, L"%lu,%p", index, mode)
        if (!mode)
            return call.Return(E_POINTER);
        return call.Return(With([&](Feature& feature) {
            std::vector<std::wstring> modes = feature.values.List(L"modes");
            if (index >= modes.size() || !ParseGuid(modes[index], mode))
                return E_INVALIDARG;
            return S_OK;
        }));
    }
    // "flags" runs parallel to "modes" by position. A mode whose flag is absent or not a number
    // gets 1: with two modes and the single flag 0, the first reports 0 and the second 1. A mode
    // that is not listed gives E_INVALIDARG.
    STDMETHOD(GetModeFlag)(GUID mode, DWORD* flag) override
    {
        SIM_BEGIN(4, kNoIndex, nullptr, L"%ls,%p", GuidText(mode).c_str(), flag)
        if (!flag)
            return call.Return(E_POINTER);
        return call.Return(With([&](Feature& feature) {
            std::vector<std::wstring> modes = feature.values.List(L"modes");
            std::vector<std::wstring> flags = feature.values.List(L"flags");
            for (size_t i = 0; i < modes.size(); ++i) {
                GUID listed;
                if (ParseGuid(modes[i], &listed) && IsEqualGUID(listed, mode)) {
                    if (i >= flags.size() || !ParseDword(flags[i], flag))
                        *flag = 1;
                    return S_OK;
                }
            }
            return E_INVALIDARG;
        }));
    }
    STDMETHOD(Slot5)(DWORD value) override { return StoreText(5, L"slot5", std::to_wstring(value)); }
    STDMETHOD(Slot6)(DWORD value) override { return StoreText(6, L"slot6", std::to_wstring(value)); }
    STDMETHOD(Slot7)(GUID mode) override { return StoreText(7, L"slot7", GuidText(mode)); }
    STDMETHOD(Slot8)(GUID mode) override { return StoreText(8, L"slot8", GuidText(mode)); }

private:
    // Serves the four setters, which keep their argument as text under a key of their own. The
    // mode list is not consulted, so Slot7 and Slot8 also take a GUID that GetMode does not
    // report.
    HRESULT StoreText(int slot, const wchar_t* key, const std::wstring& value)
    {
        SIM_BEGIN(slot, kNoIndex, nullptr, L"%ls", value.c_str())
        return call.Return(With([&](Feature& feature) {
            feature.values.Set(key, value);
            return S_OK;
        }));
    }
};

class SimDeviceQuery : public SimValueObject<IMoxelDeviceQuery> {
public:
    using SimValueObject::SimValueObject;

    STDMETHOD(Query)(DWORD* value) override
    {
        SIM_BEGIN(3, kNoIndex, nullptr, L"%p", value)
        if (!value)
            return call.Return(E_POINTER);
        return call.Return(With([&](Feature& feature) {
            *value = feature.values.Dword(L"value");
            return S_OK;
        }));
    }
};

// Picks the class for a feature kind. Each creator in the list returns NULL for a kind it does not
// serve, and the first object returned wins. The last line catches whatever is left, so a new kind
// needs its branch above it, or its clients would get a SimDeviceQuery behind another interface.
SimObject* CreateFeatureObject(const std::wstring& node, const FeatureKind* kind)
{
    const IID& iid = *kind->iid;
    for (auto create : {CreateDecoderObject, CreateSpdifObject, CreateSpeakerObject, CreateHdmiObject, CreateJackObject,
                        CreateWirelessObject, CreateUpmixObject, CreateMicEffectObject, CreateTHXObject})
        if (SimObject* object = create(node, kind))
            return object;
    if (IsEqualIID(iid, IID_IMoxelExactbitPlay))
        return new SimSwitchObject<IMoxelExactbitPlay>(node, kind);
    if (IsEqualIID(iid, IID_IMoxelExactbitRec))
        return new SimSwitchObject<IMoxelExactbitRec>(node, kind);
    if (IsEqualIID(iid, IID_IMoxelFeature))
        return new SimFeatureSupport(node, kind);
    if (IsEqualIID(iid, IID_IMoxelMixerRegPath))
        return new SimMixerRegPath(node, kind);
    if (IsEqualIID(iid, IID_IMoxelAudioProcessing))
        return new SimAudioProcessing(node, kind);
    if (IsEqualIID(iid, IID_IMoxelAudDevMode))
        return new SimDevMode(node, kind);
    return new SimDeviceQuery(node, kind);
}

IUnknown* ObtainFeature(const std::wstring& node, const FeatureKind* kind)
{
    return Model::Get().Obtain(std::wstring(kind->name) + L"@" + node,
                               [&] { return CreateFeatureObject(node, kind); });
}

IUnknown* ObtainEpDevice(const std::wstring& node)
{
    return Model::Get().Obtain(L"epdevice@" + node,
                               [&] { return static_cast<SimObject*>(new SimEndpointDevice(node)); });
}

} // namespace

// Gives the caller a new reference to the node's one live device object, which it has to release.
// The node is looked up when the object is called, not here.
IUnknown* ObtainDevice(const std::wstring& node)
{
    return Model::Get().Obtain(L"device@" + node, [&] { return static_cast<SimObject*>(new SimDevice(node)); });
}

IUnknown* ObtainEndpoint(const std::wstring& node)
{
    return Model::Get().Obtain(L"endpoint@" + node,
                               [&] { return static_cast<SimObject*>(new SimEndpoint(node)); });
}

IUnknown* CreateEndpointEnum()
{
    SimObject* object = new SimEndpointEnum;
    ModelLock lock;
    Model::Get().live[object->Key()] = object;
    return object->Primary();
}

// Obtain is not used, because each client needs a cursor of its own. The object is therefore
// entered into live by hand, and its numbered key keeps it from replacing another entry.
IUnknown* CreateDeviceEnum()
{
    SimObject* object = new SimDeviceEnum;
    ModelLock lock;
    Model::Get().live[object->Key()] = object;
    return object->Primary();
}

} // namespace sim
