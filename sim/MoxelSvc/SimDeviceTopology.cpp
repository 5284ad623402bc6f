// The device topology of the Core Audio endpoints: the scenario statements "topology" and
// "part" of sim/CoreAudioSim.h, and the calls of the stand-in's topology objects
// (SimFacades.h), each logged in the Core Audio call log.
#include "sim/MoxelSvc/SimDeviceTopology.h"

#include <algorithm>

#include "sim/MoxelSvc/SimCoreAudio.h"
#include "sim/MoxelSvc/SimModel.h"
#include "sim/MoxelSvc/SimThread.h"
#include "sim/SimFacades.h"

namespace sim {
namespace {

// HRESULT for a part, neighbour or join that is not there (E_NOTFOUND), as Windows answers.
const HRESULT kNotFound = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
// A reserved number that stands for the endpoint's own connector wherever a local id is passed.
// LoadTopologyStatement refuses it as the id of a part, so the two cannot collide.
const UINT kEndpointConnector = CoreAudioTopologyFacade::kEndpointConnector;

// The reference leads into the shared model, so it is to be used under the model lock. Pointers
// got from its Find calls point into vectors and end when a later statement adds an element.
CaTopologyPart& Topology()
{
    return Model::Get().coreAudio.topology;
}

// The controls a subunit can offer: its scenario key, its interface, the interface's name
// (also what IControlInterface::GetName gives) and the logged names of its two calls.
struct ControlKind {
    const wchar_t* key;
    const IID& iid;
    const wchar_t* name;
    const wchar_t* get;
    const wchar_t* set;
};
// The order of the rows is visible to callers: it decides which control DescribeControl gives for
// an index.
const ControlKind kControls[] = {
    {L"agc", __uuidof(IAudioAutoGainControl), L"IAudioAutoGainControl", L"IAudioAutoGainControl::GetEnabled",
     L"IAudioAutoGainControl::SetEnabled"},
    {L"mute", __uuidof(IAudioMute), L"IAudioMute", L"IAudioMute::GetMute", L"IAudioMute::SetMute"},
    {L"selector", __uuidof(IAudioInputSelector), L"IAudioInputSelector", L"IAudioInputSelector::GetSelection",
     L"IAudioInputSelector::SetSelection"},
};

// The result points into the static table, so two lookups of one interface give the same address.
// Offers relies on that when it compares pointers.
const ControlKind* FindControl(REFIID iid)
{
    for (const ControlKind& kind : kControls)
        if (IsEqualIID(iid, kind.iid))
            return &kind;
    return nullptr;
}

// How the log names an interface.
std::wstring InterfaceName(REFIID iid)
{
    const struct {
        const IID& iid;
        const wchar_t* name;
    } names[] = {
        {__uuidof(IDeviceTopology), L"IDeviceTopology"}, {__uuidof(IPart), L"IPart"},
        {__uuidof(IConnector), L"IConnector"},           {__uuidof(ISubUnit), L"ISubUnit"},
        {__uuidof(IControlInterface), L"IControlInterface"},
    };
    for (const auto& entry : names)
        if (IsEqualIID(iid, entry.iid))
            return entry.name;
    // Controls come from their own table; an interface in neither table is logged by its GUID.
    const ControlKind* control = FindControl(iid);
    return control ? control->name : GuidText(iid);
}

// ---- The parts as the calls see them ----

struct PartView {
    std::wstring endpoint;
    // GetDataFlow derives the default direction of the connectors from this.
    EDataFlow endpointFlow;
    CaTopology* topology;  // NULL: the endpoint's connector is joined to nothing
    CaPart* part;          // NULL: the endpoint's own connector
    // The id as the caller gave it, so it is kEndpointConnector when part is NULL.
    UINT localId;
};

// Fills the view with pointers into the model, which hold only while the caller keeps the model
// lock. An endpoint without a topology still has its own connector, but no other part.
bool FindPartView(const std::wstring& id, UINT localId, PartView* view)
{
    EDataFlow flow = eRender;
    if (!FindCoreAudioEndpoint(id, &flow))
        return false;
    CaTopology* topology = Topology().Find(id);
    CaPart* part = nullptr;
    // The assignment inside the condition runs only when a topology exists. Asking for part 5 of
    // an endpoint without one fails here, while kEndpointConnector skips the lookup and leaves
    // part NULL.
    if (localId != kEndpointConnector && !(topology && (part = topology->Find(localId))))
        return false;
    *view = PartView{id, flow, topology, part, localId};
    return true;
}

// The order of the test matters: a NULL part is the endpoint's connector and must not be
// dereferenced.
bool IsConnector(const PartView& view)
{
    return !view.part || view.part->connector;
}

// The controls of the part, in the order of kControls.
std::vector<const ControlKind*> ControlsOf(const PartView& view)
{
    std::vector<const ControlKind*> controls;
    // This return also keeps the loop below from reading a NULL part, as the endpoint's own
    // connector counts as a connector.
    if (IsConnector(view))
        return controls;
    // A control exists when its key was given, whatever its value. A subunit with mute and agc has
    // agc at index 0 and mute at index 1, however the statement ordered them.
    for (const ControlKind& kind : kControls)
        if (view.part->values.Has(kind.key))
            controls.push_back(&kind);
    return controls;
}

// A null kind, which FindControl gives for an unknown interface, is answered with false.
bool Offers(const PartView& view, const ControlKind* kind)
{
    std::vector<const ControlKind*> controls = ControlsOf(view);
    return kind && std::find(controls.begin(), controls.end(), kind) != controls.end();
}

bool ListsPart(const Values& values, UINT localId)
{
    DWORD item = 0;
    // An item that does not parse is passed over, so item is compared only after a successful
    // parse.
    for (const std::wstring& text : values.List(L"to"))
        if (ParseDword(text, &item) && item == localId)
            return true;
    return false;
}

// Outgoing: the part's to= list (parts not given are left out); incoming: every part whose
// to= list names it, in statement order. The endpoint's connector has no neighbours.
std::vector<UINT> Neighbours(const PartView& view, bool incoming)
{
    std::vector<UINT> ids;
    if (!view.part)
        return ids;
    // If part 1 lists 2 and 3, and part 2 lists 3, then the incoming neighbours of 3 are 1 and 2,
    // and the outgoing neighbours of 1 are 2 and 3.
    if (incoming) {
        for (const CaPart& part : view.topology->parts)
            if (ListsPart(part.values, view.localId))
                ids.push_back(part.localId);
        return ids;
    }
    DWORD item = 0;
    // An id listed twice is returned twice here, while the incoming search names each source part
    // once.
    for (const std::wstring& text : view.part->values.List(L"to"))
        if (ParseDword(text, &item) && view.topology->Find(item))
            ids.push_back(item);
    return ids;
}

// Builds "<endpoint>#<local id>" for a part and the bare endpoint id for the endpoint's connector.
// CaLoggedCall lets a fault on the bare id cover the "#" forms too, so one fault can hit all parts
// of an endpoint.
std::wstring Target(const std::wstring& id, UINT localId)
{
    return localId == kEndpointConnector ? id : id + L"#" + std::to_wstring(localId);
}

// A logged call on a part: body(view) under the model lock when the part is there.
template <class F>
HRESULT OnPart(const wchar_t* call, LPCWSTR id, UINT localId, const std::wstring& extra, F body)
{
    return Guarded(E_UNEXPECTED, [&] {
        // A null id must not reach the string's constructor. The call is still logged, and the
        // body below answers it with E_POINTER.
        std::wstring target = Target(id ? id : L"", localId);
        // An injected fault answers in place of this lambda, so then neither the lookup nor the
        // body runs.
        return CaLoggedCall(call, target, extra.empty() ? target : target + L"," + extra, [&]() -> HRESULT {
            if (!id)
                return E_POINTER;
            // The lock spans the lookup and the body, because the view's pointers are good only
            // that long.
            ModelLock lock;
            PartView view;
            return FindPartView(id, localId, &view) ? body(view) : kNotFound;
        });
    });
}

// The calls of the topology objects, each addressed by endpoint id and local id. The class holds
// no state: every call finds its part anew through OnPart, so a change of the scenario shows at
// the next call.
class TopologyModel : public CoreAudioTopologyFacade {
public:
    HRESULT Activate(LPCWSTR id, REFIID iid) override
    {
        // An endpoint that is known answers any other interface with E_NOTIMPL; an unknown
        // endpoint gives kNotFound before that.
        return OnPart(L"Activate", id, kEndpointConnector, InterfaceName(iid), [&](const PartView&) {
            return IsEqualIID(iid, __uuidof(IDeviceTopology)) ? S_OK : E_NOTIMPL;
        });
    }
    HRESULT GetConnectorCount(LPCWSTR id, UINT* count) override
    {
        // The endpoint's topology has one connector and no subunits. The adapter's parts are
        // reached through GetConnectedTo and then the neighbour lists.
        return OnPart(L"IDeviceTopology::GetConnectorCount", id, kEndpointConnector, L"", [&](const PartView&) {
            *count = 1;
            return S_OK;
        });
    }
    HRESULT GetConnector(LPCWSTR id, UINT index) override
    {
        // With a connector count of 1, index 0 is the only valid one.
        return OnPart(L"IDeviceTopology::GetConnector", id, kEndpointConnector, std::to_wstring(index),
                      [&](const PartView&) { return index == 0 ? S_OK : E_INVALIDARG; });
    }
    HRESULT GetSubunitCount(LPCWSTR id, UINT* count) override
    {
        return OnPart(L"IDeviceTopology::GetSubunitCount", id, kEndpointConnector, L"", [&](const PartView&) {
            *count = 0;
            return S_OK;
        });
    }
    HRESULT GetDeviceId(LPCWSTR id, LPWSTR* deviceId) override
    {
        return OnPart(L"IDeviceTopology::GetDeviceId", id, kEndpointConnector, L"",
                      [&](const PartView& view) { return GiveString(view.endpoint, deviceId); });
    }
    HRESULT QueryPart(LPCWSTR id, UINT part, REFIID iid) override
    {
        return OnPart(L"IPart::QueryInterface", id, part, InterfaceName(iid), [&](const PartView& view) {
            // IConnector and ISubUnit exclude each other, and IPart is answered for both sorts of
            // part.
            bool answers = IsEqualIID(iid, __uuidof(IPart)) ||
                           (IsEqualIID(iid, __uuidof(IConnector)) && IsConnector(view)) ||
                           (IsEqualIID(iid, __uuidof(ISubUnit)) && !IsConnector(view));
            return answers ? S_OK : E_NOINTERFACE;
        });
    }
    HRESULT GetConnectedTo(LPCWSTR id, UINT part, UINT* other) override
    {
        return OnPart(L"IConnector::GetConnectedTo", id, part, L"",
                      [&](const PartView& view) { return JoinedTo(view, other); });
    }
    HRESULT IsConnected(LPCWSTR id, UINT part, BOOL* connected) override
    {
        // A connector that is joined to nothing is a success with FALSE here, while GetConnectedTo
        // answers the same state with kNotFound.
        return OnPart(L"IConnector::IsConnected", id, part, L"", [&](const PartView& view) {
            UINT other = 0;
            *connected = SUCCEEDED(JoinedTo(view, &other)) ? TRUE : FALSE;
            return S_OK;
        });
    }
    HRESULT GetDataFlow(LPCWSTR id, UINT part, DataFlow* flow) override
    {
        return OnPart(L"IConnector::GetDataFlow", id, part, L"", [&](const PartView& view) {
            // The adapter's connectors carry the data the endpoint's way by default: out of
            // the adapter for a capture endpoint, into it for a render endpoint.
            DataFlow graph = view.endpointFlow == eCapture ? Out : In;
            // The two ends of the join face each other, so the endpoint's connector has the
            // opposite of the adapter's default. For a render endpoint the adapter side is In and
            // this one Out; for a capture endpoint they are Out and In.
            if (!view.part)
                *flow = graph == Out ? In : Out;
            else
                *flow = view.part->values.Text(L"flow", graph == Out ? L"out" : L"in") == L"out" ? Out : In;
            return S_OK;
        });
    }
    HRESULT GetName(LPCWSTR id, UINT part, LPWSTR* name) override
    {
        return OnPart(L"IPart::GetName", id, part, L"", [&](const PartView& view) {
            // Without a name= the part with local id 3 is called "Part 3".
            if (!view.part)
                return GiveString(L"Endpoint", name);
            return GiveString(view.part->values.Text(L"name", L"Part " + std::to_wstring(part)), name);
        });
    }
    HRESULT GetLocalId(LPCWSTR id, UINT part, UINT* localId) override
    {
        // The reserved number stays internal: the endpoint's connector reports 0 as its local id.
        return OnPart(L"IPart::GetLocalId", id, part, L"", [&](const PartView& view) {
            *localId = view.part ? view.part->localId : 0;
            return S_OK;
        });
    }
    HRESULT GetPartType(LPCWSTR id, UINT part, PartType* type) override
    {
        return OnPart(L"IPart::GetPartType", id, part, L"", [&](const PartView& view) {
            *type = IsConnector(view) ? Connector : Subunit;
            return S_OK;
        });
    }
    HRESULT GetControlInterfaceCount(LPCWSTR id, UINT part, UINT* count) override
    {
        return OnPart(L"IPart::GetControlInterfaceCount", id, part, L"", [&](const PartView& view) {
            *count = static_cast<UINT>(ControlsOf(view).size());
            return S_OK;
        });
    }
    // Serves more than one public call, so the caller passes the name to log. Either of iid and
    // name may be null when only the other is wanted.
    HRESULT DescribeControl(const wchar_t* call, LPCWSTR id, UINT part, UINT index, IID* iid, LPWSTR* name) override
    {
        return OnPart(call, id, part, std::to_wstring(index), [&](const PartView& view) {
            std::vector<const ControlKind*> controls = ControlsOf(view);
            // Connectors have no controls, so any index ends here for them.
            if (index >= controls.size())
                return E_INVALIDARG;
            if (iid)
                *iid = controls[index]->iid;
            return name ? GiveString(controls[index]->name, name) : S_OK;
        });
    }
    HRESULT EnumParts(LPCWSTR id, UINT part, bool incoming) override
    {
        const wchar_t* call = incoming ? L"IPart::EnumPartsIncoming" : L"IPart::EnumPartsOutgoing";
        return OnPart(call, id, part, L"", [&](const PartView& view) {
            // An empty list is an error at this point, so a caller that gets a parts list has at
            // least one item in it.
            return Neighbours(view, incoming).empty() ? kNotFound : S_OK;
        });
    }
    HRESULT PartsCount(LPCWSTR id, UINT part, bool incoming, UINT* count) override
    {
        return OnPart(L"IPartsList::GetCount", id, part, incoming ? L"incoming" : L"outgoing",
                      [&](const PartView& view) {
                          *count = static_cast<UINT>(Neighbours(view, incoming).size());
                          return S_OK;
                      });
    }
    HRESULT PartsItem(LPCWSTR id, UINT part, bool incoming, UINT index, UINT* item) override
    {
        std::wstring extra = std::wstring(incoming ? L"incoming," : L"outgoing,") + std::to_wstring(index);
        return OnPart(L"IPartsList::GetPart", id, part, extra, [&](const PartView& view) {
            // The list is built anew for each call; its order follows the statements, so an index
            // keeps its meaning while the scenario stays the same.
            std::vector<UINT> ids = Neighbours(view, incoming);
            if (index >= ids.size())
                return E_INVALIDARG;
            *item = ids[index];
            return S_OK;
        });
    }
    HRESULT ActivateControl(LPCWSTR id, UINT part, REFIID iid) override
    {
        return OnPart(L"IPart::Activate", id, part, InterfaceName(iid), [&](const PartView& view) {
            // Offers accepts the null that FindControl gives for an unknown interface, so that
            // case ends in E_NOINTERFACE too.
            return Offers(view, FindControl(iid)) ? S_OK : E_NOINTERFACE;
        });
    }
    HRESULT RegisterControlChange(LPCWSTR id, UINT part, REFGUID iid, IControlChangeNotify* notify) override
    {
        // The interface id is logged but not stored: a receiver hears of changes to any control of
        // the part.
        return OnPart(L"IPart::RegisterControlChangeCallback", id, part, InterfaceName(iid),
                      [&](const PartView& view) -> HRESULT {
                          if (!notify)
                              return E_POINTER;
                          // The sink owns this reference until UnregisterControlChange or Clear
                          // takes the sink out. Registering the same receiver twice makes two
                          // sinks with a reference each.
                          notify->AddRef();
                          Topology().sinks.push_back(CaControlSink{view.endpoint, view.localId, notify});
                          return S_OK;
                      });
    }
    HRESULT UnregisterControlChange(LPCWSTR id, UINT part, IControlChangeNotify* notify) override
    {
        // Set inside the lambda so that the release can wait until OnPart has returned and the
        // lock is free. It stays false when a fault answers or the part is not there.
        bool found = false;
        HRESULT hr = OnPart(L"IPart::UnregisterControlChangeCallback", id, part, L"", [&](const PartView& view) {
            auto& sinks = Topology().sinks;
            // Receiver, endpoint and part must all match, and only the first match goes, so a
            // receiver registered twice has to be unregistered twice.
            auto it = std::find_if(sinks.begin(), sinks.end(), [&](const CaControlSink& sink) {
                return sink.notify == notify && sink.endpoint == view.endpoint && sink.part == view.localId;
            });
            found = it != sinks.end();
            if (found)
                sinks.erase(it);
            return found ? S_OK : kNotFound;
        });
        // The receiver is the caller's code: it is let go outside the model lock.
        if (found)
            notify->Release();
        return hr;
    }
    HRESULT GetControl(LPCWSTR id, UINT part, REFIID control, DWORD* value) override
    {
        const ControlKind* kind = FindControl(control);
        // The log needs the name of the control's call, so an unknown control is refused before
        // anything is logged.
        if (!kind)
            return E_NOINTERFACE;
        return OnPart(kind->get, id, part, L"", [&](const PartView& view) {
            if (!Offers(view, kind))
                return E_NOINTERFACE;
            *value = view.part->values.Dword(kind->key);
            return S_OK;
        });
    }
    HRESULT SetControl(LPCWSTR id, UINT part, REFIID control, DWORD value, LPCGUID context) override
    {
        const ControlKind* kind = FindControl(control);
        if (!kind)
            return E_NOINTERFACE;
        // Built before the call so that the log shows the value and the event context even when a
        // fault answers.
        std::wstring extra = std::to_wstring(value) + L"," + (context ? GuidText(*context) : L"NULL");
        return OnPart(kind->set, id, part, extra, [&](const PartView& view) {
            if (!Offers(view, kind))
                return E_NOINTERFACE;
            // The value is stored as text, the form in which the scenario gives it, and GetControl
            // reads it back from there. Setting the value it already has still notifies.
            view.part->values.Set(kind->key, std::to_wstring(value));
            Notify(view, context);
            return S_OK;
        });
    }

private:
    // The only join is between the endpoint's connector and the adapter part. With adapter part 1,
    // the endpoint's connector gives 1, part 1 gives kEndpointConnector, and part 2 gives
    // kNotFound.
    static HRESULT JoinedTo(const PartView& view, UINT* other)
    {
        CaPart* adapter = view.topology ? view.topology->Adapter() : nullptr;
        if (!adapter)
            return kNotFound;
        if (!view.part) {
            *other = adapter->localId;
            return S_OK;
        }
        if (view.part != adapter)
            return kNotFound;
        *other = kEndpointConnector;
        return S_OK;
    }

    // The part's receivers hear of a change on the simulator's thread, after the calls in
    // progress have returned, with this process as the sender.
    static void Notify(const PartView& view, LPCGUID context)
    {
        // The caller's GUID may be gone when the task runs, so its value is copied. The flag keeps
        // a missing context apart from a GUID_NULL one.
        bool hasContext = context != nullptr;
        GUID copy = context ? *context : GUID_NULL;
        DWORD sender = GetCurrentProcessId();
        for (const CaControlSink& sink : Topology().sinks) {
            if (sink.endpoint != view.endpoint || sink.part != view.localId)
                continue;
            IControlChangeNotify* notify = sink.notify;
            // Each queued task holds its own reference, so the receiver lives until its call even
            // if it is unregistered in between. A change queued before the unregister is still
            // delivered.
            notify->AddRef();
            // Everything is captured by value, so the address passed to OnNotify is that of the
            // task's own copy of the GUID.
            QueueTask([=] {
                notify->OnNotify(sender, hasContext ? &copy : nullptr);
                notify->Release();
            });
        }
    }
};

TopologyModel g_topology;

// Returns true for a refusal, the reverse of the other checks, and names the first key that is not
// allowed.
bool BadKey(const Values& values, const wchar_t* keys, const wchar_t* what, std::wstring* error)
{
    for (const auto& entry : values.All())
        if (!KeyAllowed(keys, entry.first)) {
            *error = L"unknown key '" + entry.first + L"' for " + what;
            return true;
        }
    return false;
}

// Lets the name and flow values pass unread, since they are text; LoadTopologyStatement checks
// flow itself.
bool NumbersOnly(const Values& values, std::wstring* error)
{
    DWORD number = 0;
    for (const auto& entry : values.All()) {
        if (entry.first == L"name" || entry.first == L"flow")
            continue;
        // The value of to= is a list and is tested item by item; any other value has to be one
        // number as a whole.
        for (const std::wstring& item : entry.first == L"to" ? values.List(L"to") : std::vector<std::wstring>{entry.second})
            if (!ParseDword(item, &number)) {
                *error = entry.first + L" takes numbers";
                return false;
            }
    }
    return true;
}

} // namespace

// Returns NULL when no part has the id. The pointer ends when a part is added, because parts is a
// vector.
CaPart* CaTopology::Find(UINT localId)
{
    for (CaPart& part : parts)
        if (part.localId == localId)
            return &part;
    return nullptr;
}

CaPart* CaTopology::Adapter()
{
    // The part is looked up at each call, since the topology statement comes before its parts. An
    // adapter= that names no part gives NULL, and the endpoint is then joined to nothing.
    if (fields.Has(L"adapter"))
        return Find(fields.Dword(L"adapter"));
    return parts.empty() ? nullptr : &parts.front();
}

CaTopology* CaTopologyPart::Find(const std::wstring& endpoint)
{
    for (CaTopology& topology : topologies)
        if (topology.endpoint == endpoint)
            return &topology;
    return nullptr;
}

// The sinks' references pass to the caller through held without an AddRef or Release, so each
// pointer pushed needs exactly one Release.
void CaTopologyPart::Clear(std::vector<IUnknown*>* held)
{
    topologies.clear();
    for (const CaControlSink& sink : sinks)
        held->push_back(sink.notify);
    sinks.clear();
}

// The comparison is exact, so the word has to be in lower case already.
bool IsTopologyStatement(const std::wstring& statement)
{
    return statement == L"topology" || statement == L"part";
}

// Checks a statement completely before it adds anything, so a refused one leaves the model as it
// was and gives the reason in error.
bool LoadTopologyStatement(const std::vector<std::wstring>& words, std::wstring* error)
{
    const std::wstring statement = Lower(words[0]);
    Values values;
    // The values follow the fixed words: statement, endpoint, local id and type for a part, so
    // from index 4; statement and endpoint for a topology, so from index 2.
    if (!ParseValues(words, statement == L"part" ? 4 : 2, &values, error))
        return false;
    if (!NumbersOnly(values, error))
        return false;
    CaTopologyPart& topologies = Topology();

    if (statement == L"topology") {
        EDataFlow flow = eRender;
        if (BadKey(values, L"adapter", L"topology", error))
            return false;
        // The endpoint has to be known to Core Audio first, so its statement must come earlier in
        // the scenario.
        if (!FindCoreAudioEndpoint(words[1], &flow)) {
            *error = L"no endpoint '" + words[1] + L"'";
            return false;
        }
        if (topologies.Find(words[1])) {
            *error = L"the topology of '" + words[1] + L"' exists already";
            return false;
        }
        // The parts list starts empty; later part statements fill it.
        topologies.topologies.push_back(CaTopology{words[1], values, {}});
        return true;
    }

    CaTopology* topology = topologies.Find(words[1]);
    if (!topology) {
        *error = L"no topology of '" + words[1] + L"'";
        return false;
    }
    DWORD localId = 0;
    // Find in this condition keeps local ids unique within a topology, which the lookups by id
    // depend on. Another topology may use the same number.
    if (!ParseDword(words[2], &localId) || localId == kEndpointConnector || topology->Find(localId)) {
        *error = L"'" + words[2] + L"' is no new local id";
        return false;
    }
    const std::wstring type = Lower(words[3]);
    if (type != L"connector" && type != L"subunit") {
        *error = L"a part is a connector or a subunit";
        return false;
    }
    bool connector = type == L"connector";
    // A connector cannot be given control keys, nor a subunit a flow, which fits the rule in
    // ControlsOf that connectors offer no controls.
    if (BadKey(values, connector ? L"name flow to" : L"name to agc mute selector", type.c_str(), error))
        return false;
    // The default serves this check only and is not stored, so GetDataFlow can still tell a
    // missing flow and derive it from the endpoint.
    std::wstring flow = values.Text(L"flow", L"in");
    if (flow != L"in" && flow != L"out") {
        *error = L"flow is in or out";
        return false;
    }
    topology->parts.push_back(CaPart{localId, connector, values});
    return true;
}

} // namespace sim

// Gives the same static object at every call; the caller must not delete it.
extern "C" sim::CoreAudioTopologyFacade* __cdecl SimCoreAudioTopologyFacade(void)
{
    return &sim::g_topology;
}
