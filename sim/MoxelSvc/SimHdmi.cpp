// The simulated HDMI part ("hdmi": the device, its outputs "out<N>." and inputs "in<N>.")
// and headphone settings ("headphone").
#include "sim/MoxelSvc/SimFeatureObject.h"

namespace sim {
namespace {

// ---- Headphone settings: ids=1,2,... and setting<id>=0|1 ----

class SimHeadphone : public SimFeatureCom<IMoxelHeadphone> {
public:
    using SimFeatureCom::SimFeatureCom;

    STDMETHOD(Slot3)(DWORD value) override
    {
        SIM_BEGIN(3, kNoIndex, nullptr, L"%lu", value)
        return call.Return(S_OK);
    }
    STDMETHOD(EnumSetting)(DWORD index, DWORD* id) override
    {
        SIM_BEGIN(4, static_cast<int>(index), nullptr, L"%lu,%p", index, id)
        if (!id)
            return call.Return(E_POINTER);
        return call.Return(With([&](Feature& feature) {
            std::vector<std::wstring> ids = feature.values.List(L"ids");
            return index < ids.size() && ParseDword(ids[index], id) ? S_OK : E_INVALIDARG;
        }));
    }
    // The index of a fault on slots 5 and 6 is the setting's id.
    STDMETHOD(GetSetting)(DWORD id, BOOL* on) override
    {
        SIM_BEGIN(5, static_cast<int>(id), nullptr, L"%lu,%p", id, on)
        if (!on)
            return call.Return(E_POINTER);
        return call.Return(With([&](Feature& feature) {
            if (!Listed(feature, id))
                return E_INVALIDARG;
            *on = feature.values.Dword(IndexedKey(L"setting", id, L"")) ? TRUE : FALSE;
            return S_OK;
        }));
    }
    STDMETHOD(SetSetting)(DWORD id, BOOL on) override
    {
        SIM_BEGIN(6, static_cast<int>(id), nullptr, L"%lu,%d", id, on)
        return call.Return(With([&](Feature& feature) {
            if (!Listed(feature, id))
                return E_INVALIDARG;
            feature.values.Set(IndexedKey(L"setting", id, L""), on ? L"1" : L"0");
            Raise(feature, id, on ? 1 : 0);
            return S_OK;
        }));
    }

private:
    static bool Listed(const Feature& feature, DWORD id)
    {
        DWORD listed;
        for (const std::wstring& item : feature.values.List(L"ids"))
            if (ParseDword(item, &listed) && listed == id)
                return true;
        return false;
    }
};

// ---- HDMI ----

bool HasPart(const Feature& feature, const wchar_t* prefix, DWORD index)
{
    return index < IndexedCount(feature.values, prefix);
}

// What an output and an input share: the part's keys, its mode list and its own event.
template <class I>
class SimHdmiPart : public SimCom<I>, public SimFeatureObject {
public:
    SimHdmiPart(const wchar_t* kind, const wchar_t* prefix, DWORD eventId, const std::wstring& node,
                const FeatureKind* feature, DWORD index)
        : SimCom<I>(kind, node, std::wstring(kind) + L"@" + node + L"#" + std::to_wstring(index), nullptr),
          SimFeatureObject(node, feature), m_prefix(prefix), m_eventId(eventId), m_index(index)
    {
    }
    const std::wstring& Name() const { return SimObject::Name(); }

    STDMETHOD(EnumMode)(DWORD index, DWORD* mode) override
    {
        SIM_BEGIN(3, static_cast<int>(index), nullptr, L"%lu,%p", index, mode)
        if (!mode)
            return call.Return(E_POINTER);
        return call.Return(With([&](Feature& feature) {
            std::vector<std::wstring> modes = feature.values.List(Key(L"modes"));
            return index < modes.size() && ParseDword(modes[index], mode) ? S_OK : E_INVALIDARG;
        }));
    }
    STDMETHOD(GetMode)(DWORD* mode) override { return Read(4, L"mode", mode); }
    STDMETHOD(SetMode)(DWORD mode) override { return Write(5, L"mode", mode); }

protected:
    std::wstring Key(const wchar_t* key) const { return IndexedKey(m_prefix, m_index, key); }

    template <class T>
    HRESULT Read(int slot, const wchar_t* key, T* value)
    {
        SIM_BEGIN(slot, kNoIndex, nullptr, L"%p", value)
        return call.Return(ReadNumber(Key(key), 0, value));
    }
    // Changes the value and raises the part's own event (code 0, the new value).
    HRESULT Write(int slot, const wchar_t* key, DWORD value)
    {
        SIM_BEGIN(slot, kNoIndex, nullptr, L"%lu", value)
        return call.Return(With([&](Feature& feature) {
            feature.values.Set(Key(key), std::to_wstring(value));
            Model::Get().RaiseEvent(Name(), m_eventId, 0, value);
            return S_OK;
        }));
    }

private:
    const wchar_t* m_prefix;
    DWORD m_eventId;
    DWORD m_index;
};

class SimHdmiOutput : public SimHdmiPart<IMoxelHdmiOutput> {
public:
    SimHdmiOutput(const std::wstring& node, const FeatureKind* feature, DWORD index)
        : SimHdmiPart(L"hdmiout", L"out", MOXEL_EVENT_HDMI_OUTPUT, node, feature, index)
    {
    }
    STDMETHOD(SetSetting1)(BOOL on) override { return Write(6, L"setting1", on ? 1 : 0); }
    STDMETHOD(GetSetting1)(BOOL* on) override { return Read(7, L"setting1", on); }
    STDMETHOD(GetChannelMask)(DWORD* mask) override { return Read(8, L"mask", mask); }
    STDMETHOD(SetSetting2)(BOOL on) override { return Write(9, L"setting2", on ? 1 : 0); }
    STDMETHOD(GetSetting2)(BOOL* on) override { return Read(10, L"setting2", on); }
};

class SimHdmiInput : public SimHdmiPart<IMoxelHdmiInput> {
public:
    SimHdmiInput(const std::wstring& node, const FeatureKind* feature, DWORD index)
        : SimHdmiPart(L"hdmiin", L"in", MOXEL_EVENT_HDMI_INPUT, node, feature, index)
    {
    }
    STDMETHOD(SetEnabled)(BOOL on) override { return Write(6, L"on", on ? 1 : 0); }
    STDMETHOD(IsEnabled)(BOOL* on) override { return Read(7, L"on", on); }
};

class SimHdmiDevice : public SimFeatureCom<IMoxelHdmiDevice> {
public:
    using SimFeatureCom::SimFeatureCom;

    STDMETHOD(GetOutput)(DWORD index, IUnknown** output) override
    {
        SIM_BEGIN(3, static_cast<int>(index), output, L"%lu", index)
        return call.Return(Part<SimHdmiOutput>(L"out", L"hdmiout", index, output));
    }
    STDMETHOD(GetInput)(DWORD index, IUnknown** input) override
    {
        SIM_BEGIN(4, static_cast<int>(index), input, L"%lu", index)
        return call.Return(Part<SimHdmiInput>(L"in", L"hdmiin", index, input));
    }
    STDMETHOD(SetEnabled)(BOOL on) override
    {
        SIM_BEGIN(5, kNoIndex, nullptr, L"%d", on)
        return call.Return(StoreNumber(L"on", on ? 1 : 0));
    }
    STDMETHOD(IsEnabled)(BOOL* on) override
    {
        SIM_BEGIN(6, kNoIndex, nullptr, L"%p", on)
        return call.Return(ReadNumber(L"on", 1, on));
    }

private:
    template <class P>
    HRESULT Part(const wchar_t* prefix, const wchar_t* kind, DWORD index, IUnknown** out)
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return With([&](Feature& feature) {
            if (!HasPart(feature, prefix, index))
                return E_INVALIDARG;
            std::wstring node = m_node;
            const FeatureKind* featureKind = m_kind;
            *out = ObtainPart(kind, node, index, [&] { return new P(node, featureKind, index); });
            return S_OK;
        });
    }
};

} // namespace

SimObject* CreateHdmiFeature(const std::wstring& node, const FeatureKind* kind)
{
    if (IsEqualIID(*kind->iid, IID_IMoxelHdmiDevice))
        return new SimHdmiDevice(node, kind);
    if (IsEqualIID(*kind->iid, IID_IMoxelHeadphone))
        return new SimHeadphone(node, kind);
    return nullptr;
}

} // namespace sim
