// The Core Audio part of the model: the scenario of sim/CoreAudioSim.h, the endpoints as
// Core Audio sees them, the calls of the stand-in's objects (SimFacades.h) and the CaSim
// control functions.
#include "sim/MoxelSvc/SimCoreAudio.h"

#include <mmreg.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "device/coreaudio/EndpointProperty.h"
#include "sim/CoreAudioSim.h"
#include "sim/MoxelSvc/SimModel.h"
#include "sim/MoxelSvc/SimThread.h"
#include "sim/SimFacades.h"

namespace sim {
namespace {

// HRESULT for an endpoint or default endpoint that is not there (E_NOTFOUND).
const HRESULT kNotFound = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);

// ---- Properties ----

HRESULT FillDeviceFormat(const Values& values, PROPVARIANT* value)
{
    // The size key sets how many bytes the blob reports, apart from the format fields. The default
    // of 40 is exactly a WAVEFORMATEXTENSIBLE; "none" leaves the value as VT_EMPTY, which relies
    // on GetValue having initialised it first.
    std::wstring size = values.Text(L"size", L"40");
    if (size == L"none")
        return S_OK;  // VT_EMPTY
    DWORD bytes = 0;
    if (!ParseDword(size, &bytes))
        return E_INVALIDARG;
    WAVEFORMATEXTENSIBLE format;
    memset(&format, 0, sizeof(format));
    format.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
    format.Format.nChannels = static_cast<WORD>(values.Dword(L"channels", 2));
    format.Format.nSamplesPerSec = values.Dword(L"rate", 48000);
    format.Format.wBitsPerSample = static_cast<WORD>(values.Dword(L"bits", 16));
    // Derived, not stated: with the defaults 2 channels * 16 bits / 8 gives 4 bytes per frame, and
    // 48000 * 4 gives 192000 bytes per second. The order matters, because the byte rate reads the
    // block size set here.
    format.Format.nBlockAlign = static_cast<WORD>(format.Format.nChannels * format.Format.wBitsPerSample / 8);
    format.Format.nAvgBytesPerSec = format.Format.nSamplesPerSec * format.Format.nBlockAlign;
    // cbSize counts just the bytes after the basic header: 40 - 18 = 22.
    format.Format.cbSize = sizeof(format) - sizeof(WAVEFORMATEX);
    format.Samples.wValidBitsPerSample = format.Format.wBitsPerSample;
    format.dwChannelMask = values.Dword(L"mask", 0x3);
    // A size of 0 yields a VT_BLOB with no data pointer, which is different from VT_EMPTY. Other
    // sizes come from CoTaskMemAlloc because the receiver frees the PROPVARIANT with
    // PropVariantClear.
    BYTE* data = bytes ? static_cast<BYTE*>(CoTaskMemAlloc(bytes)) : nullptr;
    if (bytes && !data)
        return E_OUTOFMEMORY;
    if (data) {
        // A size below 40 cuts the format short and a larger one pads it with zeros. With size=18
        // the caller gets just the WAVEFORMATEX header, whose cbSize still says 22.
        memset(data, 0, bytes);
        memcpy(data, &format, bytes < sizeof(format) ? bytes : sizeof(format));
    }
    value->vt = VT_BLOB;
    value->blob.cbSize = bytes;
    value->blob.pBlobData = data;
    return S_OK;
}

HRESULT FillDword(const Values& values, PROPVARIANT* value)
{
    value->vt = VT_UI4;
    value->ulVal = values.Dword(L"value");
    return S_OK;
}

// The type is set only once the copy exists, so a failed allocation leaves the value as VT_EMPTY
// and there is nothing to free.
HRESULT FillString(const Values& values, PROPVARIANT* value)
{
    LPWSTR copy = nullptr;
    HRESULT hr = GiveString(values.Text(L"value"), &copy);
    if (SUCCEEDED(hr)) {
        value->vt = VT_LPWSTR;
        value->pwszVal = copy;
    }
    return hr;
}

// {A45C254E-DF1C-4EFD-8020-67D146A850E0}, 14: every endpoint has a friendly name on
// Windows, and the system's own components rely on it.
const PROPERTYKEY kFriendlyName = {{0xA45C254E, 0xDF1C, 0x4EFD, {0x80, 0x20, 0x67, 0xD1, 0x46, 0xA8, 0x50, 0xE0}}, 14};

// One row per property a scenario can state: the name used in the scenario and in the log, the
// key, the value keys LoadLine accepts, and the function that turns the values into a PROPVARIANT.
// CaProperty keeps a pointer to its row, so the table has to live as long as the model. The fail
// key is handled in GetValue before the fill function runs.
const CaPropertyKind kPropertyKinds[] = {
    {L"deviceformat", &kPKeyAudioEngineDeviceFormat, L"channels mask rate bits size fail", FillDeviceFormat},
    {L"physicalspeakers", &kPKeyAudioEndpointPhysicalSpeakers, L"value fail", FillDword},
    {L"fullrangespeakers", &kPKeyAudioEndpointFullRangeSpeakers, L"value fail", FillDword},
    {L"formfactor", &kPKeyAudioEndpointFormFactor, L"value fail", FillDword},
    {L"description", &kPKeyDeviceDeviceDesc, L"value fail", FillString},
    {L"interfacename", &kPKeyDeviceInterfaceFriendlyName, L"value fail", FillString},
    {L"friendlyname", &kFriendlyName, L"value fail", FillString},
};

bool SameKey(const PROPERTYKEY& a, const PROPERTYKEY& b)
{
    return IsEqualGUID(a.fmtid, b.fmtid) && a.pid == b.pid;
}

const CaPropertyKind* FindPropertyKind(const std::wstring& name)
{
    for (const CaPropertyKind& kind : kPropertyKinds)
        if (name == kind.name)
            return &kind;
    return nullptr;
}

const CaPropertyKind* FindPropertyKind(const PROPERTYKEY& key)
{
    for (const CaPropertyKind& kind : kPropertyKinds)
        if (SameKey(key, *kind.key))
            return &kind;
    return nullptr;
}

// The longest result is 0xFFFFFFFF, 10 characters and the terminator, so 16 are enough.
std::wstring Hex(DWORD value)
{
    wchar_t text[16];
    swprintf(text, 16, L"0x%lX", value);
    return text;
}

// ---- The endpoints as Core Audio sees them ----

CoreAudioPart& Part()
{
    return Model::Get().coreAudio;
}

// The result points into Part().endpoints. Use it under the model lock and do not keep it across a
// step that adds or clears endpoints.
CaEndpoint* FindStatement(const std::wstring& id)
{
    for (CaEndpoint& endpoint : Part().endpoints)
        if (endpoint.id == id)
            return &endpoint;
    return nullptr;
}

const Node* FindServerEndpoint(const std::wstring& id)
{
    for (const Node& node : Model::Get().nodes)
        if (node.isEndpoint && EndpointIdOf(node) == id)
            return &node;
    return nullptr;
}

// A snapshot of one endpoint after both sources are merged. The id, flow and state are copies, but
// statement points into the model, so a view must not outlive the model lock it was made under.
struct CaView {
    std::wstring id;
    EDataFlow flow;
    DWORD state;
    CaEndpoint* statement;  // what the Core Audio scenario says of it, or NULL
};

// Merges field by field, with the scenario's statement winning over the server's fields. If the
// server says flow=capture and the statement only state=2, the view is a capture endpoint in state
// 2. A statement made by a property line has no fields and so changes nothing here. Without any
// entry the endpoint is an active render endpoint.
CaView ViewOf(const std::wstring& id, const Values* serverFields, CaEndpoint* statement)
{
    Values fields;
    if (serverFields)
        fields = *serverFields;
    if (statement)
        for (const auto& entry : statement->fields.All())
            fields.Set(entry.first, entry.second);
    EDataFlow flow = fields.Text(L"flow", L"render") == L"capture" ? eCapture : eRender;
    return CaView{id, flow, fields.Dword(L"state", DEVICE_STATE_ACTIVE), statement};
}

// The device server's endpoints first, in model order, then the foreign ones.
std::vector<CaView> AllEndpoints()
{
    std::vector<CaView> views;
    for (const Node& node : Model::Get().nodes) {
        if (!node.isEndpoint)
            continue;
        std::wstring id = EndpointIdOf(node);
        views.push_back(ViewOf(id, &node.fields, FindStatement(id)));
    }
    // Statements about a server endpoint were already merged in the loop above; adding them again
    // would list the same id twice.
    for (CaEndpoint& statement : Part().endpoints)
        if (!FindServerEndpoint(statement.id))
            views.push_back(ViewOf(statement.id, nullptr, &statement));
    return views;
}

bool FindView(const std::wstring& id, CaView* view)
{
    for (const CaView& candidate : AllEndpoints()) {
        if (candidate.id == id) {
            *view = candidate;
            return true;
        }
    }
    return false;
}

// The mask is tested bit by bit, so a mask of 0 selects nothing. The order of AllEndpoints is
// kept, and both the item index and the choice of default endpoint depend on it.
std::vector<CaView> Collection(EDataFlow flow, DWORD stateMask)
{
    std::vector<CaView> items;
    for (const CaView& view : AllEndpoints())
        if ((flow == eAll || view.flow == flow) && (view.state & stateMask))
            items.push_back(view);
    return items;
}

// ---- Calls ----

// Whether a fault's target covers the id a call names: an empty target covers every id, an
// endpoint's id also the parts of its topology ("<id>#<local id>").
bool Covers(const std::wstring& target, const std::wstring& id)
{
    if (target.empty() || target == id)
        return true;
    // The '#' right after the target keeps ids with a common beginning apart: the target
    // "{sim}.out" covers "{sim}.out#3" but not "{sim}.out2". The length test comes first so that
    // the character being read exists.
    return id.size() > target.size() && id.compare(0, target.size(), target) == 0 && id[target.size()] == L'#';
}

// One logged call: logs it with its arguments and looks for a fault for it. Methods
// return through Return so that the log shows the result.
class CaCall {
public:
    CaCall(const wchar_t* name, const std::wstring& id, const std::wstring& arguments)
    {
        ModelLock lock;
        CoreAudioPart& part = Part();
        BegunCall begun =
            Model::Get().BeginCall(CallKind::CoreAudio, part.log, name, -1, std::wstring(name) + L"(" + arguments + L")");
        m_entry = begun.entry;
        if (begun.switched) {
            m_faulted = true;
            m_hr = begun.result;
            return;
        }
        for (auto it = part.faults.begin(); it != part.faults.end(); ++it) {
            if (it->call != name || !Covers(it->target, id))
                continue;
            m_faulted = true;
            m_hr = it->hr;
            if (it->count > 0 && --it->count == 0)
                part.faults.erase(it);
            break;
        }
    }
    bool Faulted() const { return m_faulted; }
    HRESULT FaultResult() const { return m_hr; }
    HRESULT Return(HRESULT hr)
    {
        ModelLock lock;
        Part().log.SetResult(m_entry, hr);
        return hr;
    }

private:
    bool m_faulted = false;
    HRESULT m_hr = S_OK;
    size_t m_entry;
};

// A call: logged, and its fault's result when one is injected, else body's.
template <class F>
HRESULT Logged(const wchar_t* name, const std::wstring& id, const std::wstring& arguments, F body)
{
    CaCall call(name, id, arguments);
    return call.Return(call.Faulted() ? call.FaultResult() : body());
}

// body(view) under the model lock when the endpoint is there.
template <class F>
HRESULT WithView(LPCWSTR id, F body)
{
    if (!id)
        return E_POINTER;
    ModelLock lock;
    CaView view;
    return FindView(id, &view) ? body(view) : kNotFound;
}

// A logged call on one endpoint.
template <class F>
HRESULT OnEndpoint(const wchar_t* name, LPCWSTR id, const std::wstring& arguments, F body)
{
    return Logged(name, id ? id : L"", arguments, [&] { return WithView(id, body); });
}

// Holds no state of its own: objects are identified by the endpoint id they pass in, and each call
// looks the endpoint up again. An object whose endpoint has gone from the model therefore gets
// kNotFound. Methods that do not go through Logged or OnEndpoint leave no log entry and cannot be
// made to fail by a fault.
class CoreAudioModel : public CoreAudioFacade {
public:
    // These counters change without the model lock, hence the interlocked operations.
    void ObjectMade() override { InterlockedIncrement(&Part().liveObjects); }
    void ObjectGone() override { InterlockedDecrement(&Part().liveObjects); }
    void LockServer(BOOL lock) override
    {
        if (lock)
            InterlockedIncrement(&Part().serverLocks);
        else
            InterlockedDecrement(&Part().serverLocks);
    }
    bool CanUnload() override
    {
        ModelLock lock;
        return Part().liveObjects == 0 && Part().serverLocks == 0;
    }

    // Answers only whether creation would succeed. The installed flag is tested first, so an
    // uninstalled class reports REGDB_E_CLASSNOTREG whatever interface is asked for.
    HRESULT CreateInstance(REFIID iid) override
    {
        return Logged(L"CreateInstance", L"", GuidText(iid), [&]() -> HRESULT {
            ModelLock lock;
            if (!Part().installed)
                return REGDB_E_CLASSNOTREG;
            bool served = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, __uuidof(IMMDeviceEnumerator));
            return served ? S_OK : E_NOINTERFACE;
        });
    }
    // Checks the arguments and keeps nothing. CollectionCount and CollectionItem work the
    // collection out again from the same flow and mask, so they follow later changes to the model.
    // A mask of 0 is accepted and gives an empty collection; a bit outside DEVICE_STATEMASK_ALL is
    // refused.
    HRESULT EnumAudioEndpoints(EDataFlow flow, DWORD stateMask) override
    {
        return Logged(L"EnumAudioEndpoints", L"", std::to_wstring(flow) + L"," + Hex(stateMask), [&]() -> HRESULT {
            bool valid =
                (flow == eRender || flow == eCapture || flow == eAll) && (stateMask & ~DEVICE_STATEMASK_ALL) == 0;
            return valid ? S_OK : E_INVALIDARG;
        });
    }
    HRESULT CollectionCount(EDataFlow flow, DWORD stateMask, UINT* count) override
    {
        ModelLock lock;
        *count = static_cast<UINT>(Collection(flow, stateMask).size());
        return S_OK;
    }
    HRESULT CollectionItem(EDataFlow flow, DWORD stateMask, UINT index, LPWSTR* id) override
    {
        *id = nullptr;
        return Logged(L"Item", L"", std::to_wstring(index), [&]() -> HRESULT {
            ModelLock lock;
            std::vector<CaView> items = Collection(flow, stateMask);
            return index < items.size() ? GiveString(items[index].id, id) : E_INVALIDARG;
        });
    }
    HRESULT GetDefaultAudioEndpoint(EDataFlow flow, ERole role, LPWSTR* id) override
    {
        *id = nullptr;
        return Logged(L"GetDefaultAudioEndpoint", L"", std::to_wstring(flow) + L"," + std::to_wstring(role),
                      [&]() -> HRESULT {
                          if (flow != eRender && flow != eCapture)
                              return E_INVALIDARG;
                          ModelLock lock;
                          // The default is the first active endpoint of the flow, and the role
                          // only shows up in the log. As the device server's endpoints come first,
                          // a foreign one becomes the default only when the server has no active
                          // endpoint of that flow.
                          std::vector<CaView> active = Collection(flow, DEVICE_STATE_ACTIVE);
                          return active.empty() ? kNotFound : GiveString(active.front().id, id);
                      });
    }
    HRESULT GetDevice(LPCWSTR id) override
    {
        return OnEndpoint(L"GetDevice", id, id ? id : L"", [](const CaView&) { return S_OK; });
    }
    HRESULT GetId(LPCWSTR id) override
    {
        return OnEndpoint(L"GetId", id, id ? id : L"", [](const CaView&) { return S_OK; });
    }
    HRESULT GetState(LPCWSTR id, DWORD* state) override
    {
        return WithView(id, [&](const CaView& view) {
            *state = view.state;
            return S_OK;
        });
    }
    HRESULT QueryEndpoint(LPCWSTR id) override
    {
        return OnEndpoint(L"QueryInterface", id, std::wstring(id ? id : L"") + L",IMMEndpoint",
                          [](const CaView&) { return S_OK; });
    }
    HRESULT GetDataFlow(LPCWSTR id, EDataFlow* flow) override
    {
        return OnEndpoint(L"GetDataFlow", id, id ? id : L"", [&](const CaView& view) {
            *flow = view.flow;
            return S_OK;
        });
    }
    // The store can be opened for reading only; another access mode gives E_ACCESSDENIED once the
    // endpoint has been found.
    HRESULT OpenPropertyStore(LPCWSTR id, DWORD access) override
    {
        return OnEndpoint(L"OpenPropertyStore", id, std::wstring(id ? id : L"") + L"," + Hex(access),
                          [&](const CaView&) { return access == STGM_READ ? S_OK : E_ACCESSDENIED; });
    }
    // Counts the properties the scenario states, in the order PropertyAt walks them. The friendly
    // name GetValue makes up when none is stated is not among them.
    HRESULT PropertyCount(LPCWSTR id, DWORD* count) override
    {
        return WithView(id, [&](const CaView& view) {
            *count = view.statement ? static_cast<DWORD>(view.statement->properties.size()) : 0;
            return S_OK;
        });
    }
    HRESULT PropertyAt(LPCWSTR id, DWORD index, PROPERTYKEY* key) override
    {
        return WithView(id, [&](const CaView& view) {
            if (!view.statement || index >= view.statement->properties.size())
                return E_INVALIDARG;
            *key = *view.statement->properties[index].kind->key;
            return S_OK;
        });
    }
    HRESULT GetValue(LPCWSTR id, REFPROPERTYKEY key, PROPVARIANT* value) override
    {
        // Done before the call is logged, so that a fault, an unknown endpoint or a property
        // without a value leaves a valid VT_EMPTY.
        PropVariantInit(value);
        const CaPropertyKind* kind = FindPropertyKind(key);
        // A known key is logged by its scenario name, another as its GUID and number, with a
        // number of 14 written as 0xE.
        std::wstring property = kind ? kind->name : GuidText(key.fmtid) + L"/" + Hex(key.pid);
        return OnEndpoint(L"GetValue", id, std::wstring(id ? id : L"") + L"," + property, [&](const CaView& view) {
            CaProperty* found = view.statement ? view.statement->FindProperty(key) : nullptr;
            // This test has to come before the general one for properties not given, which would
            // otherwise return the friendly name as empty.
            if (!found && SameKey(key, kFriendlyName)) {
                // Not given: the description, else the id.
                CaProperty* description = view.statement ? view.statement->FindProperty(kPKeyDeviceDeviceDesc) : nullptr;
                Values name;
                name.Set(L"value", description ? description->values.Text(L"value") : view.id);
                return FillString(name, value);
            }
            if (!found)
                return S_OK;  // VT_EMPTY
            // Lets a scenario make one property of one endpoint fail for good, whereas an injected
            // fault hits GetValue whichever property is asked for.
            if (found->values.Has(L"fail"))
                return static_cast<HRESULT>(found->values.Dword(L"fail"));
            return found->kind->fill(found->values, value);
        });
    }
    HRESULT Unmodelled(const wchar_t* name, LPCWSTR id, HRESULT hr) override
    {
        std::wstring text = id ? id : L"";
        return Logged(name, text, text, [&] { return hr; });
    }
    HRESULT RegisterClient(IMMNotificationClient* client) override
    {
        return Logged(L"RegisterEndpointNotificationCallback", L"", L"", [&]() -> HRESULT {
            if (!client)
                return E_POINTER;
            // The reference belongs to the list until UnregisterClient or a reset gives it up.
            // There is no check for duplicates: a client registered twice is listed twice, is
            // notified twice and needs two calls to unregister.
            client->AddRef();
            ModelLock lock;
            Part().clients.push_back(client);
            return S_OK;
        });
    }
    HRESULT UnregisterClient(IMMNotificationClient* client) override
    {
        return Logged(L"UnregisterEndpointNotificationCallback", L"", L"", [&]() -> HRESULT {
            if (!client)
                return E_POINTER;
            // Removes one entry only, and the result is carried out of the locked block because
            // the release follows after it.
            bool found = false;
            {
                ModelLock lock;
                auto& clients = Part().clients;
                auto it = std::find(clients.begin(), clients.end(), client);
                found = it != clients.end();
                if (found)
                    clients.erase(it);
            }
            // The client is the caller's code: it is let go outside the model lock.
            if (found)
                client->Release();
            return found ? S_OK : kNotFound;
        });
    }
};

CoreAudioModel g_facade;

// ---- Scenario ----

bool LoadLine(const std::wstring& line, std::wstring* error)
{
    std::vector<std::wstring> words;
    if (!SplitWords(line, &words, error))
        return false;
    if (words.empty())
        return true;
    const std::wstring statement = Lower(words[0]);
    // The endpoints' device topology (SimDeviceTopology.cpp).
    if (IsTopologyStatement(statement))
        return LoadTopologyStatement(words, error);
    Values values;
    // Values start after the words that name the target: at word 3 for a property line, which also
    // has the property's name, and at word 2 otherwise.
    if (!ParseValues(words, statement == L"property" ? 3 : 2, &values, error))
        return false;
    CoreAudioPart& part = Part();

    if (statement == L"endpoint") {
        for (const auto& entry : values.All())
            if (!KeyAllowed(L"flow state", entry.first)) {
                *error = L"unknown key '" + entry.first + L"'";
                return false;
            }
        std::wstring flow = values.Text(L"flow", L"render");
        if (flow != L"render" && flow != L"capture") {
            *error = L"flow is render or capture";
            return false;
        }
        if (CaEndpoint* known = FindStatement(words[1])) {
            // An existing statement may still be filled in when it has no fields and belongs to a
            // server endpoint, as after a property line that came first. A second line for a
            // foreign endpoint, or for one that already has fields, is refused.
            if (!known->fields.All().empty() || !FindServerEndpoint(words[1])) {
                *error = L"'" + words[1] + L"' exists already";
                return false;
            }
            known->fields = values;
            return true;
        }
        part.endpoints.push_back(CaEndpoint{words[1], values, {}});
        return true;
    }

    if (statement == L"property") {
        CaEndpoint* endpoint = FindStatement(words[1]);
        // A server endpoint needs no endpoint line before its properties. An empty statement is
        // added to hold them, and the pointer is taken from the list again after the insertion.
        if (!endpoint && FindServerEndpoint(words[1])) {
            part.endpoints.push_back(CaEndpoint{words[1], Values(), {}});
            endpoint = &part.endpoints.back();
        }
        if (!endpoint) {
            *error = L"no endpoint '" + words[1] + L"'";
            return false;
        }
        const CaPropertyKind* kind = FindPropertyKind(Lower(words[2]));
        if (!kind) {
            *error = L"unknown property '" + words[2] + L"'";
            return false;
        }
        for (const auto& entry : values.All())
            if (!KeyAllowed(kind->keys, entry.first)) {
                *error = L"unknown key '" + entry.first + L"' for " + kind->name;
                return false;
            }
        if (CaProperty* property = endpoint->FindProperty(*kind->key)) {
            // A changed value is announced as Windows does, to the registered clients.
            bool changed = property->values.All() != values.All();
            property->values = values;
            // Called after the new values are stored, so a client that reads the property when
            // notified finds them. The model lock is already held here and CaSimNotify takes it
            // again, so the lock has to allow nesting. A property stated for the first time is not
            // announced.
            if (changed)
                CaSimNotify(CASIM_PROPERTY_CHANGED, words[1].c_str(), 0, kind->key);
        } else
            endpoint->properties.push_back(CaProperty{kind, values});
        return true;
    }

    *error = L"unknown statement '" + words[0] + L"'";
    return false;
}

// Releasing can run the clients' own code, so call this without the model lock.
void ReleaseAll(const std::vector<IUnknown*>& held)
{
    for (IUnknown* object : held)
        object->Release();
}

// One notification for one client, on the simulator's thread.
void Notify(IMMNotificationClient* client, int kind, const std::wstring& id, bool hasId, DWORD value,
            const PROPERTYKEY& key)
{
    // Keeps a null id apart from an empty one, so a client can be told, for instance, that there
    // is no default endpoint any more.
    LPCWSTR text = hasId ? id.c_str() : nullptr;
    switch (kind) {
    case CASIM_STATE_CHANGED: client->OnDeviceStateChanged(text, value); break;
    case CASIM_DEVICE_ADDED: client->OnDeviceAdded(text); break;
    case CASIM_DEVICE_REMOVED: client->OnDeviceRemoved(text); break;
    // The value carries the role here, while for a state change it is the new state. The flow
    // reported is always eRender.
    case CASIM_DEFAULT_CHANGED: client->OnDefaultDeviceChanged(eRender, static_cast<ERole>(value), text); break;
    default: client->OnPropertyValueChanged(text, key); break;
    }
}

} // namespace

CaProperty* CaEndpoint::FindProperty(const PROPERTYKEY& key)
{
    for (CaProperty& property : properties)
        if (SameKey(key, *property.kind->key))
            return &property;
    return nullptr;
}

// Called under the model lock. References are handed to the caller through held instead of being
// released here. The live object and server lock counts are left alone, since objects handed out
// before the reset still exist and will count themselves down later.
void CoreAudioPart::Clear(std::vector<IUnknown*>* held)
{
    endpoints.clear();
    faults.clear();
    log.Clear();
    lastError.clear();
    installed = true;
    held->insert(held->end(), clients.begin(), clients.end());
    clients.clear();
    topology.Clear(held);
}

bool IsCoreAudioRenderEndpoint(const std::wstring& id)
{
    CaView view;
    return FindView(id, &view) && view.flow == eRender;
}

// When the endpoint is not there, flow is left untouched.
bool CoreAudioEndpointFlow(const std::wstring& id, EDataFlow* flow)
{
    CaView view;
    if (!FindView(id, &view))
        return false;
    *flow = view.flow;
    return true;
}

void ResetCoreAudio()
{
    // Two steps: the references are collected under the lock and released once it is gone, so that
    // a client's code never runs inside it.
    std::vector<IUnknown*> held;
    {
        ModelLock lock;
        Part().Clear(&held);
    }
    ReleaseAll(held);
}

// Gives calls made elsewhere in the simulator, outside this class, the same log and the same
// faults. A target of the form "<id>#<local id>" is also hit by a fault set for the endpoint
// itself.
HRESULT CaLoggedCall(const wchar_t* name, const std::wstring& target, const std::wstring& arguments,
                     const std::function<HRESULT()>& body)
{
    return Logged(name, target, arguments, body);
}

bool FindCoreAudioEndpoint(const std::wstring& id, EDataFlow* flow)
{
    CaView view;
    if (!FindView(id, &view))
        return false;
    *flow = view.flow;
    return true;
}

} // namespace sim

using namespace sim;

extern "C" CoreAudioFacade* __cdecl SimCoreAudioFacade(void)
{
    return &g_facade;
}

// ---- Control functions ----

extern "C" BOOL __cdecl CaSimReset(void)
{
    return Guarded(FALSE, [] {
        ResetCoreAudio();
        return TRUE;
    });
}

// Adds to the current model without clearing it, so a fresh start needs CaSimReset first. The lock
// is held for the whole text, so other threads do not see a half-loaded scenario. A null text
// counts as an empty one.
extern "C" BOOL __cdecl CaSimLoadScenario(const wchar_t* text)
{
    return Guarded(FALSE, [&] {
        ModelLock lock;
        return LoadLines(text ? text : L"", LoadLine, &Part().lastError) ? TRUE : FALSE;
    });
}

extern "C" const wchar_t* __cdecl CaSimLastError(void)
{
    // The text stays valid until the next call that changes the model.
    ModelLock lock;
    return Part().lastError.c_str();
}

// The call name has to equal the logged one exactly, such as GetValue, and is not checked here; a
// name that is never logged simply never matches. A null endpoint id covers every endpoint. A
// count of 0 is refused and a negative one becomes -1, meaning without limit.
extern "C" BOOL __cdecl CaSimInjectFailure(const wchar_t* call, const wchar_t* endpointId, HRESULT hr, int count)
{
    return Guarded(FALSE, [&] {
        if (!call || count == 0)
            return FALSE;
        ModelLock lock;
        Part().faults.push_back(CaFault{call, endpointId ? endpointId : L"", hr, count < 0 ? -1 : count});
        return TRUE;
    });
}

extern "C" void __cdecl CaSimClearFaults(void)
{
    ModelLock lock;
    Part().faults.clear();
}

extern "C" void __cdecl CaSimSetInstalled(BOOL installed)
{
    ModelLock lock;
    Part().installed = installed != FALSE;
}

// Queues one task per registration and returns how many were queued, not how many have been
// delivered. A null key stands for the device format.
extern "C" int __cdecl CaSimNotify(int kind, const wchar_t* id, DWORD value, const PROPERTYKEY* key)
{
    return Guarded(0, [&] {
        std::wstring text = id ? id : L"";
        bool hasId = id != nullptr;
        PROPERTYKEY changed = key ? *key : kPKeyAudioEngineDeviceFormat;
        ModelLock lock;
        const auto& clients = Part().clients;
        for (IMMNotificationClient* client : clients) {
            // Each task owns a reference of its own, taken while the lock keeps the client in the
            // list. A client that unregisters before its task runs therefore still exists, and
            // still gets this notification.
            client->AddRef();
            // Captured by value, because the caller's id and key may be gone by the time the task
            // runs.
            QueueTask([=] {
                Notify(client, kind, text, hasId, value, changed);
                client->Release();
            });
        }
        return static_cast<int>(clients.size());
    });
}

extern "C" LONG __cdecl CaSimNotificationClients(void)
{
    ModelLock lock;
    return static_cast<LONG>(Part().clients.size());
}

// Counts only what ObjectMade and ObjectGone report; server locks and registered clients are not
// included.
extern "C" LONG __cdecl CaSimLiveObjects(void)
{
    ModelLock lock;
    return Part().liveObjects;
}

// A null name counts all entries. Calls that failed through a fault are included, as they are
// logged too.
extern "C" int __cdecl CaSimCallCount(const wchar_t* call)
{
    return Guarded(0, [&] {
        ModelLock lock;
        return Part().log.Count([&](const CallLog::Entry& entry) { return !call || entry.name == call; });
    });
}

// Returns the full length of the log, whatever the size of the buffer, so a caller can tell when
// its buffer was too small.
extern "C" int __cdecl CaSimGetCallLog(wchar_t* buffer, int size)
{
    return Guarded(0, [&] {
        std::wstring text;
        {
            ModelLock lock;
            text = Part().log.Text();
        }
        CopyOut(text, buffer, size);
        return static_cast<int>(text.size());
    });
}

extern "C" void __cdecl CaSimClearCallLog(void)
{
    ModelLock lock;
    Part().log.Clear();
}

namespace sim {

// The id under which Core Audio and the scenario know a server endpoint. A node named "out"
// without an id field becomes "{sim}.out"; an id field replaces this entirely.
std::wstring EndpointIdOf(const Node& endpoint)
{
    return endpoint.fields.Text(L"id", L"{sim}." + endpoint.name);
}

} // namespace sim
