// The simulated jacks ("jacks": jack<N>. keys) and playback-redirection interface ("rrx").
#include "sim/MoxelSvc/SimFeature.h"

namespace sim {
namespace {

// One function of a jack's list: "<type>" or "{GUID}:<type>".
bool ParseFunction(const std::wstring& text, GUID* function, DWORD* type)
{
    // The last colon splits the text, so the type is whatever follows it: "{GUID}:2" gives that
    // GUID and type 2, while a plain "2" has no colon and gives GUID_NULL and type 2.
    size_t colon = text.rfind(L':');
    *function = GUID_NULL;
    if (colon != std::wstring::npos && !ParseGuid(text.substr(0, colon), function))
        return false;
    return ParseDword(colon == std::wstring::npos ? text : text.substr(colon + 1), type);
}

// Jack I: its own slots (record, endpoint id), logged as "jack@<node>#I"; the function
// interface, logged as "jackfunctions@<node>#I", unless jackI.functionif=0; the auxiliary
// interface, logged as "jackaux@<node>#I", only with jackI.aux.
class SimJack : public SimPartObject<IMoxelJack>, public IMoxelJackFunctions, public IMoxelJackAux {
public:
    // The last argument is 0 where the HDMI parts pass their event code, because SetFunction
    // raises the jack's event itself.
    SimJack(const std::wstring& node, const FeatureKind* kind, DWORD index)
        : SimPartObject(L"jack", node, index, kind, nullptr, L"jack", 0)
    {
    }

    bool Owns(IUnknown* p) override
    {
        // Each interface base sits at its own address within the object, so a pointer handed out
        // by QueryInterface for the functions or aux interface differs from the primary one and
        // has to be compared separately.
        return SimPartObject::Owns(p) || p == static_cast<IMoxelJackFunctions*>(this) || p == static_cast<IMoxelJackAux*>(this);
    }
    STDMETHOD(QueryInterface)(REFIID iid, void** out) override
    {
        // Only the two extra interfaces are answered here. Any other id, IUnknown included, goes
        // to the base class, so asking for IUnknown through any of the three interfaces gives the
        // same pointer, as COM identity requires.
        bool functions = IsEqualIID(iid, IID_IMoxelJackFunctions);
        if (!functions && !IsEqualIID(iid, IID_IMoxelJackAux))
            return SimPartObject::QueryInterface(iid, out);
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // The query is logged under the jack's own name with slot 0, and the text tells which
        // interface was asked for. The out value is already NULL by now, so a faulted query leaves
        // no stale pointer behind.
        SimCall call(Name(), 0, kNoIndex, L"%ls", functions ? L"jackfunctions" : L"jackaux");
        if (call.Faulted())
            return call.Return(call.TheFault().hr);
        // Stays false when the node or the feature is gone, since the lambda then doesn't run; the
        // caller gets E_NOINTERFACE in that case too. A missing functionif counts as 1, so the
        // functions interface is there by default, while aux needs its key.
        bool offered = false;
        With([&](Feature& feature) {
            offered = functions ? feature.values.Dword(m_prefix + L"functionif", 1) != 0 : feature.values.Has(m_prefix + L"aux");
            return S_OK;
        });
        if (!offered)
            return call.Return(E_NOINTERFACE);
        if (functions)
            *out = static_cast<IMoxelJackFunctions*>(this);
        else
            *out = static_cast<IMoxelJackAux*>(this);
        // The reference belongs to the caller, who gives it back with Release on whichever
        // interface was received.
        AddRef();
        return call.Return(S_OK);
    }
    // One override serves all three interface bases, so they share a single reference count and
    // the object lives until the last of them is released.
    STDMETHOD_(ULONG, AddRef)() override { return SimPartObject::AddRef(); }
    STDMETHOD_(ULONG, Release)() override { return SimPartObject::Release(); }

    // IMoxelJack
    STDMETHOD(GetRecord)(DWORD* size, BYTE** record) override
    {
        // On a fault only the record pointer is cleared; the size is left as it was.
        SIM_BEGIN(3, static_cast<int>(m_index), record, L"%p,%p", size, record)
        if (!size || !record)
            return call.Return(E_POINTER);
        return call.Return(With([&](Feature& feature) {
            // Allocated only once the feature has been found, so the failure paths have nothing to
            // free. The caller owns the record and frees it with CoTaskMemFree.
            auto* fields = static_cast<MoxelJackRecord*>(CoTaskMemAlloc(sizeof(MoxelJackRecord)));
            if (!fields)
                return E_OUTOFMEMORY;
            memset(fields, 0, sizeof(*fields));
            fields->size = sizeof(*fields);
            fields->flags = feature.values.Dword(m_prefix + L"flags");
            fields->kind = feature.values.Dword(m_prefix + L"kind");
            fields->channelMask = feature.values.Dword(m_prefix + L"mask");
            *size = sizeof(*fields);
            *record = reinterpret_cast<BYTE*>(fields);
            return S_OK;
        }));
    }
    STDMETHOD(GetEndpointId)(DWORD* reserved, LPWSTR* id) override
    {
        // The first parameter is only logged, never written. A NULL id is caught by GiveString,
        // which returns E_POINTER; otherwise the caller frees the text with CoTaskMemFree.
        SIM_BEGIN(4, static_cast<int>(m_index), id, L"%p", reserved)
        return call.Return(With([&](Feature& feature) { return GiveString(feature.values.Text(m_prefix + L"endpoint"), id); }));
    }

    // IMoxelJackFunctions
    STDMETHOD(EnumFunction)(DWORD index, GUID* function, DWORD* type) override
    {
        // SIM_BEGIN would log under Name(), which is the jack's, so the methods of the two extra
        // interfaces build their SimCall by hand with their own name. The fault index here is the
        // position in the function list, not the jack's number.
        SimCall call(L"jackfunctions@" + NodeName(), 3, static_cast<int>(index), L"%lu", index);
        if (call.Faulted())
            return call.Return(call.TheFault().hr);
        if (!function || !type)
            return call.Return(E_POINTER);
        return call.Return(With([&](Feature& feature) {
            std::vector<std::wstring> functions = feature.values.List(m_prefix + L"functions");
            // The bounds check comes first, so functions[index] is never read past the end. An
            // entry that doesn't parse gives the same E_INVALIDARG as an index past the list.
            return index < functions.size() && ParseFunction(functions[index], function, type) ? S_OK : E_INVALIDARG;
        }));
    }
    STDMETHOD(GetFunction)(DWORD* index) override
    {
        SimCall call(L"jackfunctions@" + NodeName(), 4, kNoIndex, L"%p", index);
        if (call.Faulted())
            return call.Return(call.TheFault().hr);
        return call.Return(ReadNumber(L"function", index, 0));
    }
    STDMETHOD(SetFunction)(DWORD index) override
    {
        SimCall call(L"jackfunctions@" + NodeName(), 5, static_cast<int>(index), L"%lu", index);
        if (call.Faulted())
            return call.Return(call.TheFault().hr);
        return call.Return(With([&](Feature& feature) {
            // The index is a position in the list EnumFunction walks: with two functions, 0 and 1
            // are accepted and 2 is refused, leaving the stored choice alone and raising no event.
            if (index >= feature.values.List(m_prefix + L"functions").size())
                return E_INVALIDARG;
            feature.values.Set(m_prefix + L"function", std::to_wstring(index));
            // Raised under the jack's own name rather than the jackfunctions name used for
            // logging, with the new index as the value. The choice is stored first.
            Model::Get().RaiseEvent(Name(), MOXEL_EVENT_JACK, 0, index);
            return S_OK;
        }));
    }
    STDMETHOD(Slot6)(DWORD a, DWORD b, DWORD c) override
    {
        SimCall call(L"jackfunctions@" + NodeName(), 6, kNoIndex, L"%lu,%lu,%lu", a, b, c);
        return call.Return(call.Faulted() ? call.TheFault().hr : E_NOTIMPL);
    }

    // IMoxelJackAux
    STDMETHOD(GetAuxValue)(DWORD* value) override
    {
        // Unlike GetFunction, this passes the jack's number as the fault index, so a fault can be
        // aimed at one jack.
        SimCall call(L"jackaux@" + NodeName(), 3, static_cast<int>(m_index), L"%p", value);
        if (call.Faulted())
            return call.Return(call.TheFault().hr);
        return call.Return(ReadNumber(L"aux", value, 0));
    }

};

class SimJackEnum : public SimValueObject<IMoxelJackEnum> {
public:
    using SimValueObject::SimValueObject;

    STDMETHOD(GetJack)(DWORD index, IUnknown** jack) override
    {
        SIM_BEGIN(3, static_cast<int>(index), jack, L"%lu", index)
        return call.Return(GivePart<SimJack>(jack, L"jack", index, [&](const Feature& feature) {
            // The count is one more than the highest number used, so gaps are jacks too: keys for
            // jack0 and jack2 give 3, and index 1 is handed out although it has no keys.
            return index < IndexedCount(feature.values, L"jack");
        }));
    }
};

// Every slot only logs its call and succeeds unless a fault matches; the values passed in aren't
// stored in the model.
class SimRrx : public SimValueObject<IMoxelRrx> {
public:
    using SimValueObject::SimValueObject;

    STDMETHOD(Slot3)(DWORD value) override { return Logged(3, value); }
    STDMETHOD(Slot4)() override { return Logged(4); }
    STDMETHOD(Slot5)() override { return Logged(5); }
    STDMETHOD(Slot6)() override { return Logged(6); }
    STDMETHOD(Slot7)() override { return Logged(7); }
    STDMETHOD(Slot8)(DWORD value) override { return Logged(8, value); }

private:
    HRESULT Logged(int slot)
    {
        SIM_BEGIN(slot, kNoIndex, nullptr, L"")
        return call.Return(S_OK);
    }
    HRESULT Logged(int slot, DWORD value)
    {
        SIM_BEGIN(slot, kNoIndex, nullptr, L"%lu", value)
        return call.Return(S_OK);
    }
};

} // namespace

// The choice goes by the kind's interface id, not its name. An id of neither interface gives
// nullptr.
SimObject* CreateJackObject(const std::wstring& node, const FeatureKind* kind)
{
    if (IsEqualIID(*kind->iid, IID_IMoxelJackEnum))
        return new SimJackEnum(node, kind);
    if (IsEqualIID(*kind->iid, IID_IMoxelRrx))
        return new SimRrx(node, kind);
    return nullptr;
}

} // namespace sim
