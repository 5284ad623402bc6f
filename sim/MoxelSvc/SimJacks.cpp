// The simulated jacks ("jacks": jack<N>. keys) and playback-redirection interface ("rrx").
#include "sim/MoxelSvc/SimFeatureObject.h"

namespace sim {
namespace {

// One function of a jack's list: "<type>" or "{GUID}:<type>".
bool ParseFunction(const std::wstring& text, GUID* function, DWORD* type)
{
    size_t colon = text.rfind(L':');
    *function = GUID_NULL;
    if (colon != std::wstring::npos && !ParseGuid(text.substr(0, colon), function))
        return false;
    return ParseDword(colon == std::wstring::npos ? text : text.substr(colon + 1), type);
}

// A jack: its own slots (record, endpoint id), logged as "jack@<node>"; the function
// interface, logged as "jackfunctions@<node>", unless jack<N>.functionif=0; the auxiliary
// interface, logged as "jackaux@<node>", only with jack<N>.aux.
class SimJack : public SimCom<IMoxelJack>, public IMoxelJackFunctions, public IMoxelJackAux, public SimFeatureObject {
public:
    SimJack(const std::wstring& node, const FeatureKind* kind, DWORD index)
        : SimCom(L"jack", node, L"jack@" + node + L"#" + std::to_wstring(index), nullptr), SimFeatureObject(node, kind),
          m_index(index)
    {
    }

    bool Owns(IUnknown* p) override
    {
        return SimCom::Owns(p) || p == static_cast<IMoxelJackFunctions*>(this) || p == static_cast<IMoxelJackAux*>(this);
    }
    STDMETHOD(QueryInterface)(REFIID iid, void** out) override
    {
        bool functions = IsEqualIID(iid, IID_IMoxelJackFunctions);
        if (!functions && !IsEqualIID(iid, IID_IMoxelJackAux))
            return SimCom::QueryInterface(iid, out);
        if (!out)
            return E_POINTER;
        *out = nullptr;
        SimCall call(Name(), 0, kNoIndex, L"%ls", functions ? L"jackfunctions" : L"jackaux");
        if (call.Faulted())
            return call.Return(call.TheFault().hr);
        bool offered = false;
        With([&](Feature& feature) {
            offered = functions ? feature.values.Dword(Key(L"functionif"), 1) != 0 : feature.values.Has(Key(L"aux"));
            return S_OK;
        });
        if (!offered)
            return call.Return(E_NOINTERFACE);
        if (functions)
            *out = static_cast<IMoxelJackFunctions*>(this);
        else
            *out = static_cast<IMoxelJackAux*>(this);
        AddRef();
        return call.Return(S_OK);
    }
    STDMETHOD_(ULONG, AddRef)() override { return SimCom::AddRef(); }
    STDMETHOD_(ULONG, Release)() override { return SimCom::Release(); }

    // IMoxelJack
    STDMETHOD(GetRecord)(DWORD* size, BYTE** record) override
    {
        SIM_BEGIN(3, static_cast<int>(m_index), record, L"%p,%p", size, record)
        if (!size || !record)
            return call.Return(E_POINTER);
        return call.Return(With([&](Feature& feature) {
            auto* fields = static_cast<MoxelJackRecord*>(CoTaskMemAlloc(sizeof(MoxelJackRecord)));
            if (!fields)
                return E_OUTOFMEMORY;
            memset(fields, 0, sizeof(*fields));
            fields->size = sizeof(*fields);
            fields->flags = feature.values.Dword(Key(L"flags"));
            fields->kind = feature.values.Dword(Key(L"kind"));
            fields->channelMask = feature.values.Dword(Key(L"mask"));
            *size = sizeof(*fields);
            *record = reinterpret_cast<BYTE*>(fields);
            return S_OK;
        }));
    }
    STDMETHOD(GetEndpointId)(DWORD* reserved, LPWSTR* id) override
    {
        SIM_BEGIN(4, static_cast<int>(m_index), id, L"%p", reserved)
        return call.Return(With([&](Feature& feature) { return GiveString(feature.values.Text(Key(L"endpoint")), id); }));
    }

    // IMoxelJackFunctions
    STDMETHOD(EnumFunction)(DWORD index, GUID* function, DWORD* type) override
    {
        SimCall call(L"jackfunctions@" + m_node, 3, static_cast<int>(index), L"%lu", index);
        if (call.Faulted())
            return call.Return(call.TheFault().hr);
        if (!function || !type)
            return call.Return(E_POINTER);
        return call.Return(With([&](Feature& feature) {
            std::vector<std::wstring> functions = feature.values.List(Key(L"functions"));
            return index < functions.size() && ParseFunction(functions[index], function, type) ? S_OK : E_INVALIDARG;
        }));
    }
    STDMETHOD(GetFunction)(DWORD* index) override
    {
        SimCall call(L"jackfunctions@" + m_node, 4, kNoIndex, L"%p", index);
        if (call.Faulted())
            return call.Return(call.TheFault().hr);
        return call.Return(ReadNumber(Key(L"function"), 0, index));
    }
    STDMETHOD(SetFunction)(DWORD index) override
    {
        SimCall call(L"jackfunctions@" + m_node, 5, static_cast<int>(index), L"%lu", index);
        if (call.Faulted())
            return call.Return(call.TheFault().hr);
        return call.Return(With([&](Feature& feature) {
            if (index >= feature.values.List(Key(L"functions")).size())
                return E_INVALIDARG;
            feature.values.Set(Key(L"function"), std::to_wstring(index));
            return S_OK;
        }));
    }
    STDMETHOD(Slot6)(DWORD a, DWORD b, DWORD c) override
    {
        SimCall call(L"jackfunctions@" + m_node, 6, kNoIndex, L"%lu,%lu,%lu", a, b, c);
        return call.Return(call.Faulted() ? call.TheFault().hr : E_NOTIMPL);
    }

    // IMoxelJackAux
    STDMETHOD(GetAuxValue)(DWORD* value) override
    {
        SimCall call(L"jackaux@" + m_node, 3, static_cast<int>(m_index), L"%p", value);
        if (call.Faulted())
            return call.Return(call.TheFault().hr);
        return call.Return(ReadNumber(Key(L"aux"), 0, value));
    }

private:
    std::wstring Key(const wchar_t* key) const { return IndexedKey(L"jack", m_index, key); }

    DWORD m_index;
};

class SimJackEnum : public SimFeatureCom<IMoxelJackEnum> {
public:
    using SimFeatureCom::SimFeatureCom;

    STDMETHOD(GetJack)(DWORD index, IUnknown** jack) override
    {
        SIM_BEGIN(3, static_cast<int>(index), jack, L"%lu", index)
        if (!jack)
            return call.Return(E_POINTER);
        *jack = nullptr;
        return call.Return(With([&](Feature& feature) {
            if (index >= IndexedCount(feature.values, L"jack"))
                return E_INVALIDARG;
            std::wstring node = m_node;
            const FeatureKind* kind = m_kind;
            *jack = ObtainPart(L"jack", node, index, [&] { return new SimJack(node, kind, index); });
            return S_OK;
        }));
    }
};

class SimRrx : public SimFeatureCom<IMoxelRrx> {
public:
    using SimFeatureCom::SimFeatureCom;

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

SimObject* CreateJackFeature(const std::wstring& node, const FeatureKind* kind)
{
    if (IsEqualIID(*kind->iid, IID_IMoxelJackEnum))
        return new SimJackEnum(node, kind);
    if (IsEqualIID(*kind->iid, IID_IMoxelRrx))
        return new SimRrx(node, kind);
    return nullptr;
}

} // namespace sim
