// The simulated HDMI part ("hdmi": the device, its outputs "out<N>." and inputs "in<N>.")
// and headphone settings ("headphone").
#include "sim/MoxelSvc/SimFeature.h"

namespace sim {
namespace {

// ---- Headphone settings: ids=1,2,... and setting<id>=0|1 ----

class SimHeadphone : public SimValueObject<IMoxelHeadphone> {
public:
    using SimValueObject::SimValueObject;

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
        return call.Return(
            With([&](Feature& feature) { return ListedNumber(feature.values, L"ids", index, id) ? S_OK : E_INVALIDARG; }));
    }
    // The index of a fault on slots 5 and 6 is the setting's id.
    STDMETHOD(GetSetting)(DWORD id, BOOL* on) override
    {
        SIM_BEGIN(5, static_cast<int>(id), nullptr, L"%lu,%p", id, on)
        if (!on)
            return call.Return(E_POINTER);
        return call.Return(With([&](Feature& feature) {
            if (!ListHolds(feature.values, L"ids", id))
                return E_INVALIDARG;
            *on = feature.values.Dword(IndexedKey(L"setting", id, L"")) ? TRUE : FALSE;
            return S_OK;
        }));
    }
    STDMETHOD(SetSetting)(DWORD id, BOOL on) override
    {
        SIM_BEGIN(6, static_cast<int>(id), nullptr, L"%lu,%d", id, on)
        return call.Return(With([&](Feature& feature) {
            if (!ListHolds(feature.values, L"ids", id))
                return E_INVALIDARG;
            feature.values.Set(IndexedKey(L"setting", id, L""), on ? L"1" : L"0");
            Raise(feature, id, on ? 1 : 0);
            return S_OK;
        }));
    }
};

// ---- HDMI ----

// What an output and an input share: their mode list, and their own event (code 0, the
// new value) from each setter.
template <class I>
class SimHdmiPart : public SimPartObject<I> {
public:
    using SimPartObject<I>::SimPartObject;
    // The logging macros need the name unqualified in a template.
    const std::wstring& Name() const { return SimObject::Name(); }

    STDMETHOD(EnumMode)(DWORD index, DWORD* mode) override
    {
        SIM_BEGIN(3, static_cast<int>(index), nullptr, L"%lu,%p", index, mode)
        if (!mode)
            return call.Return(E_POINTER);
        return call.Return(this->With([&](Feature& feature) {
            return ListedNumber(feature.values, this->m_prefix + L"modes", index, mode) ? S_OK : E_INVALIDARG;
        }));
    }
    STDMETHOD(GetMode)(DWORD* mode) override { return this->GetValue(4, L"mode", mode, 0); }
    STDMETHOD(SetMode)(DWORD mode) override { return this->PutValue(5, L"mode", mode); }
};

class SimHdmiOutput : public SimHdmiPart<IMoxelHdmiOutput> {
public:
    SimHdmiOutput(const std::wstring& node, const FeatureKind* kind, DWORD index)
        : SimHdmiPart(L"hdmiout", node, index, kind, nullptr, L"out", MOXEL_EVENT_HDMI_OUTPUT)
    {
    }
    STDMETHOD(SetSetting1)(BOOL on) override { return PutValue(6, L"setting1", on ? 1 : 0); }
    STDMETHOD(GetSetting1)(BOOL* on) override { return GetValue(7, L"setting1", on, 0); }
    STDMETHOD(GetChannelMask)(DWORD* mask) override { return GetValue(8, L"mask", mask, 0); }
    STDMETHOD(SetSetting2)(BOOL on) override { return PutValue(9, L"setting2", on ? 1 : 0); }
    STDMETHOD(GetSetting2)(BOOL* on) override { return GetValue(10, L"setting2", on, 0); }
};

class SimHdmiInput : public SimHdmiPart<IMoxelHdmiInput> {
public:
    SimHdmiInput(const std::wstring& node, const FeatureKind* kind, DWORD index)
        : SimHdmiPart(L"hdmiin", node, index, kind, nullptr, L"in", MOXEL_EVENT_HDMI_INPUT)
    {
    }
    STDMETHOD(SetEnabled)(BOOL on) override { return PutValue(6, L"on", on ? 1 : 0); }
    STDMETHOD(IsEnabled)(BOOL* on) override { return GetValue(7, L"on", on, 0); }
};

// Whether output or input ("out", "in") index is there: the scenario gives a key of it.
auto Has(const wchar_t* prefix, DWORD index)
{
    return [=](const Feature& feature) { return index < IndexedCount(feature.values, prefix); };
}

// The device's HDMI part; its switch reads as on unless the scenario says otherwise. An
// output or input exists when the scenario gives a key of it.
class SimHdmiDevice : public SimValueObject<IMoxelHdmiDevice> {
public:
    using SimValueObject::SimValueObject;

    STDMETHOD(GetOutput)(DWORD index, IUnknown** output) override
    {
        SIM_BEGIN(3, static_cast<int>(index), output, L"%lu", index)
        return call.Return(GivePart<SimHdmiOutput>(output, L"hdmiout", index, Has(L"out", index)));
    }
    STDMETHOD(GetInput)(DWORD index, IUnknown** input) override
    {
        SIM_BEGIN(4, static_cast<int>(index), input, L"%lu", index)
        return call.Return(GivePart<SimHdmiInput>(input, L"hdmiin", index, Has(L"in", index)));
    }
    STDMETHOD(SetEnabled)(BOOL on) override { return PutValue(5, L"on", on ? 1 : 0); }
    STDMETHOD(IsEnabled)(BOOL* on) override { return GetValue(6, L"on", on, 1); }
};

} // namespace

SimObject* CreateHdmiObject(const std::wstring& node, const FeatureKind* kind)
{
    if (IsEqualIID(*kind->iid, IID_IMoxelHdmiDevice))
        return new SimHdmiDevice(node, kind);
    if (IsEqualIID(*kind->iid, IID_IMoxelHeadphone))
        return new SimHeadphone(node, kind);
    return nullptr;
}

} // namespace sim
