// The simulated wireless features (three generations of control, radio channel, remote
// transport, streaming endpoint, endpoint-centric application support, endpoint wireless
// zone, signal strength, resynchronisation) and the zone object. Slots whose meaning is the
// device's own log their arguments and answer S_OK, or what a fault injected on them gives.
#include "sim/MoxelSvc/SimFeature.h"

namespace sim {
namespace {

// A slot that only logs its arguments.
#define SIM_PASS(slot, ...)                             \
    {                                                   \
        SIM_BEGIN(slot, kNoIndex, nullptr, __VA_ARGS__) \
        return call.Return(S_OK);                       \
    }

// Entry index of a control: "states" and "seconds" give its two out values, "results" its
// HRESULT (default S_OK), one list item per index; past the last state E_INVALIDARG.
HRESULT Entry(Feature& feature, DWORD index, DWORD* state, DWORD* second)
{
    // The three lists run in parallel by index. Only "states" decides how many entries exist; the
    // other two may be shorter without ending the list early.
    std::vector<std::wstring> states = feature.values.List(L"states");
    std::vector<std::wstring> seconds = feature.values.List(L"seconds");
    std::vector<std::wstring> results = feature.values.List(L"results");
    // An empty "states" list refuses even index 0. The out values then stay at the zeros GetEntry
    // stored before calling.
    if (index >= states.size())
        return E_INVALIDARG;
    ParseDword(states[index], state);
    // With three states, one second and no results, index 2 gives the third state, leaves the
    // second value at GetEntry's 0 and answers S_OK.
    if (index < seconds.size())
        ParseDword(seconds[index], second);
    // Held as a DWORD because failure codes have the top bit set: 0x80004005 fits an unsigned
    // value and becomes the negative HRESULT in the cast at the end.
    DWORD hr = S_OK;
    if (index < results.size())
        ParseDword(results[index], &hr);
    return static_cast<HRESULT>(hr);
}

// What the control generations share: the entries, the T number ("t"; E_NOTIMPL when the
// scenario gives none) and the switch ("on").
template <class I>
class SimWirelessCtrlT : public SimValueObject<I> {
public:
    // kind is dereferenced here for the name and the IID, so it must not be null.
    SimWirelessCtrlT(const std::wstring& node, const FeatureKind* kind)
        : SimValueObject<I>(kind->name, node, node, kind, kind->iid)
    {
    }
    using SimValueObject<I>::Name;

    STDMETHOD(GetEntry)(DWORD index, DWORD* state, DWORD* second) override
    {
        // The call is begun before the pointers are checked, so a null argument is refused through
        // call.Return like any other result.
        SIM_BEGIN(3, static_cast<int>(index), nullptr, L"%lu,%p,%p", index, state, second)
        if (!state || !second)
            return call.Return(E_POINTER);
        *state = *second = 0;
        // Entry skips what the scenario does not give, so both out values must be zeroed before
        // this. The explicit this-> is needed because With belongs to a base that depends on I,
        // which unqualified lookup does not search.
        return call.Return(this->With([&](Feature& feature) { return Entry(feature, index, state, second); }));
    }

protected:
    // Enable and Disable share this body but pass their own slot, since the numbers differ by
    // generation: 8 and 9 in the first, 9 and 10 in the later ones. The log arguments are empty,
    // so the slot is what tells the two calls apart.
    HRESULT Switch(int slot, DWORD on)
    {
        SIM_BEGIN(slot, kNoIndex, nullptr, L"")
        return call.Return(this->With([&](Feature& feature) {
            // Stored as the text "1" or "0" in the feature's values; the control classes have no
            // field for it.
            feature.values.Set(L"on", std::to_wstring(on));
            return S_OK;
        }));
    }
};

// IUnknown takes slots 0 to 2 and GetEntry is 3, so the numbers here go on from 4.
class SimWirelessCtrl : public SimWirelessCtrlT<IMoxelWirelessCtrl> {
public:
    using SimWirelessCtrlT::SimWirelessCtrlT;

    // SIM_PASS expands to the whole method body, braces included, so no semicolon follows. The
    // format needs one %lu for each DWORD passed.
    STDMETHOD(Slot4)(DWORD a) override SIM_PASS(4, L"%lu", a)
    STDMETHOD(Slot5)(DWORD a) override SIM_PASS(5, L"%lu", a)
    STDMETHOD(GetTNumber)(DWORD* tNumber) override { return GetValue(6, L"t", tNumber); }
    STDMETHOD(Slot7)(DWORD a) override SIM_PASS(7, L"%lu", a)
    STDMETHOD(Enable)() override { return Switch(8, 1); }
    STDMETHOD(Disable)() override { return Switch(9, 0); }
};

// Both later generations.
class SimWirelessCtrl2 : public SimWirelessCtrlT<IMoxelWirelessCtrl2> {
public:
    using SimWirelessCtrlT::SimWirelessCtrlT;

    STDMETHOD(Slot4)(DWORD a, DWORD b, DWORD c) override SIM_PASS(4, L"%lu,%lu,%lu", a, b, c)
    STDMETHOD(Slot5)(DWORD a, DWORD b) override SIM_PASS(5, L"%lu,%lu", a, b)
    STDMETHOD(Slot6)(DWORD a, DWORD b) override SIM_PASS(6, L"%lu,%lu", a, b)
    STDMETHOD(GetTNumber)(DWORD* tNumber) override { return GetValue(7, L"t", tNumber); }
    // Slot 8 is Enable in the first generation but only a logged call here, so slot numbers cannot
    // be carried over from SimWirelessCtrl.
    STDMETHOD(Slot8)(DWORD a) override SIM_PASS(8, L"%lu", a)
    STDMETHOD(Enable)() override { return Switch(9, 1); }
    STDMETHOD(Disable)() override { return Switch(10, 0); }
};

// The features that pass everything through.
template <class I>
class SimWirelessFeature : public SimValueObject<I> {
public:
    SimWirelessFeature(const std::wstring& node, const FeatureKind* kind)
        : SimValueObject<I>(kind->name, node, node, kind, kind->iid)
    {
    }
};

class SimRFChannel : public SimWirelessFeature<IMoxelWirelessRFChannel> {
public:
    using SimWirelessFeature::SimWirelessFeature;

    // The compiler checks the parameter list through override, but not the number given to
    // SIM_PASS; keep that equal to the number in the method's name.
    STDMETHOD(Slot3)(DWORD a, DWORD b) override SIM_PASS(3, L"%lu,%lu", a, b)
    STDMETHOD(Slot4)(DWORD a) override SIM_PASS(4, L"%lu", a)
    STDMETHOD(Slot5)(DWORD a) override SIM_PASS(5, L"%lu", a)
};

class SimRemoteTransport : public SimWirelessFeature<IMoxelWirelessRemoteTransport> {
public:
    using SimWirelessFeature::SimWirelessFeature;

    STDMETHOD(Slot3)(DWORD a) override SIM_PASS(3, L"%lu", a)
    STDMETHOD(Slot4)(DWORD a, DWORD b, DWORD c, DWORD d) override SIM_PASS(4, L"%lu,%lu,%lu,%lu", a, b, c, d)
    STDMETHOD(Slot5)(DWORD a, DWORD b, DWORD c, DWORD d, DWORD e) override
        SIM_PASS(5, L"%lu,%lu,%lu,%lu,%lu", a, b, c, d, e)
    STDMETHOD(Slot6)(DWORD a) override SIM_PASS(6, L"%lu", a)
    STDMETHOD(Slot7)(DWORD a, DWORD b, DWORD c) override SIM_PASS(7, L"%lu,%lu,%lu", a, b, c)
    STDMETHOD(Slot8)(DWORD a, DWORD b, DWORD c, DWORD d, DWORD e, DWORD f) override
        SIM_PASS(8, L"%lu,%lu,%lu,%lu,%lu,%lu", a, b, c, d, e, f)
    STDMETHOD(Slot9)(DWORD a) override SIM_PASS(9, L"%lu", a)
};

class SimEndpointWirelessZone : public SimWirelessFeature<IMoxelEndpointWirelessZone> {
public:
    using SimWirelessFeature::SimWirelessFeature;

    STDMETHOD(Slot3)(DWORD a) override SIM_PASS(3, L"%lu", a)
    STDMETHOD(Slot4)(DWORD a) override SIM_PASS(4, L"%lu", a)
    STDMETHOD(Slot5)(DWORD a) override SIM_PASS(5, L"%lu", a)
};

class SimSignalStrength : public SimWirelessFeature<IMoxelEndpointWirelessSignalStrength> {
public:
    using SimWirelessFeature::SimWirelessFeature;

    STDMETHOD(Slot3)(DWORD a, DWORD b, DWORD c) override SIM_PASS(3, L"%lu,%lu,%lu", a, b, c)
    STDMETHOD(Slot4)(DWORD a) override SIM_PASS(4, L"%lu", a)
    STDMETHOD(Slot5)(DWORD a) override SIM_PASS(5, L"%lu", a)
};

class SimResync : public SimWirelessFeature<IMoxelWirelessResync> {
public:
    using SimWirelessFeature::SimWirelessFeature;

    // The macro requires a format even without arguments, hence the empty string. Nothing in the
    // feature changes.
    STDMETHOD(Resync)() override SIM_PASS(3, L"")
};

// A zone object: "count" is its zone count (E_NOTIMPL when missing), "reset" the HRESULT
// of its slot 6 (default S_OK); "first=0" or "second=0" take IID_IMoxelZone or
// IID_IMoxelZone2 away. Both interfaces belong to the one object, with one name.
class SimZone : public SimValueObject<IMoxelZone>, public IMoxelZone2 {
public:
    // The null IID, where the other classes pass kind->iid, leaves IMoxelZone to QueryOther as
    // well, so that "first" can take it away.
    SimZone(const std::wstring& node, const FeatureKind* kind)
        : SimValueObject(kind->name, node, node, kind, nullptr)
    {
    }

    // IUnknown is inherited twice, through SimValueObject and through IMoxelZone2. These three
    // overrides serve both branches, so either interface pointer works on the one reference count.
    STDMETHOD(QueryInterface)(REFIID iid, void** out) override { return SimValueObject::QueryInterface(iid, out); }
    STDMETHOD_(ULONG, AddRef)() override { return SimValueObject::AddRef(); }
    STDMETHOD_(ULONG, Release)() override { return SimValueObject::Release(); }
    bool Owns(IUnknown* p) override
    {
        // The IMoxelZone2 part lies at another address than the first base, so a pointer handed
        // out for it has to be compared separately.
        return SimValueObject::Owns(p) || p == static_cast<IMoxelZone2*>(this);
    }
    IUnknown* QueryOther(REFIID iid) override
    {
        // Each cast picks the branch whose method table the caller will use; converting this
        // straight to IUnknown would be ambiguous.
        IUnknown* answer = nullptr;
        // With "first=0" a request for IMoxelZone fails here, does not match the second IID
        // either, and leaves answer null.
        if (IsEqualIID(iid, IID_IMoxelZone) && Answers(L"first"))
            answer = static_cast<IMoxelZone*>(this);
        else if (IsEqualIID(iid, IID_IMoxelZone2) && Answers(L"second"))
            answer = static_cast<IMoxelZone2*>(this);
        // A non-null answer carries a reference for the caller; a refusal must not add one.
        if (answer)
            AddRef();
        return answer;
    }

    // IMoxelZone
    STDMETHOD(GetZoneCount)(DWORD* count) override { return GetValue(3, L"count", count); }
    STDMETHOD(Slot4)(DWORD a, DWORD b) override SIM_PASS(4, L"%lu,%lu", a, b)
    STDMETHOD(Slot5)(DWORD a, DWORD b) override SIM_PASS(5, L"%lu,%lu", a, b)
    STDMETHOD(ResetZones)() override
    {
        SIM_BEGIN(6, kNoIndex, nullptr, L"")
        return call.Return(With([](Feature& feature) {
            // Only the scripted result is read; "count" stays as it was.
            return static_cast<HRESULT>(feature.values.Dword(L"reset", S_OK));
        }));
    }

    // IMoxelZone2
    SIM_RESERVED(3)
    SIM_RESERVED(4)
    SIM_RESERVED(5)
    SIM_RESERVED(6)
    STDMETHOD(Slot7)(DWORD a) override SIM_PASS(7, L"%lu", a)

private:
    bool Answers(const wchar_t* key)
    {
        // A missing key counts as 1, so an interface is there unless the scenario says 0.
        // E_NOINTERFACE serves only as "no": the code itself is dropped, and a failure of With
        // also reads as no.
        return SUCCEEDED(With([&](Feature& feature) { return feature.values.Dword(key, 1) ? S_OK : E_NOINTERFACE; }));
    }
};

} // namespace

// Picks the class by the interface ID of the kind, so kind and kind->iid must both be set. The
// caller has to expect null.
SimObject* CreateWirelessObject(const std::wstring& node, const FeatureKind* kind)
{
    const IID& iid = *kind->iid;
    if (IsEqualIID(iid, IID_IMoxelWirelessCtrl))
        return new SimWirelessCtrl(node, kind);
    // Both later generations use one class; kind->iid, passed on to the base, is what differs
    // between them.
    if (IsEqualIID(iid, IID_IMoxelWirelessCtrl2) || IsEqualIID(iid, IID_IMoxelWirelessCtrlEndpointCentricApp2))
        return new SimWirelessCtrl2(node, kind);
    if (IsEqualIID(iid, IID_IMoxelWirelessRFChannel))
        return new SimRFChannel(node, kind);
    if (IsEqualIID(iid, IID_IMoxelWirelessRemoteTransport))
        return new SimRemoteTransport(node, kind);
    // The template is created directly, which compiles only while the interface has no method left
    // unimplemented. A method added to it needs a class of its own, like SimRFChannel.
    if (IsEqualIID(iid, IID_IMoxelWirelessStreamingEndpoint))
        return new SimWirelessFeature<IMoxelWirelessStreamingEndpoint>(node, kind);
    if (IsEqualIID(iid, IID_IMoxelForEndpointCentricApp))
        return new SimWirelessFeature<IMoxelForEndpointCentricApp>(node, kind);
    if (IsEqualIID(iid, IID_IMoxelEndpointWirelessZone))
        return new SimEndpointWirelessZone(node, kind);
    if (IsEqualIID(iid, IID_IMoxelEndpointWirelessSignalStrength))
        return new SimSignalStrength(node, kind);
    if (IsEqualIID(iid, IID_IMoxelWirelessResync))
        return new SimResync(node, kind);
    // IID_IMoxelZone2 is not a case of its own: that interface is reached by querying the SimZone
    // made here.
    if (IsEqualIID(iid, IID_IMoxelZone))
        return new SimZone(node, kind);
    // Reached for a kind whose interface is none of those above; a new wireless interface needs
    // its own case before this.
    return nullptr;
}

} // namespace sim
