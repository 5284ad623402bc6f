// The simulated THX playback effects: kinds "thxpanora", "thxlevelo", "thxspeechlift",
// "thxclarivo", "thxsubtone", "thxspeakereq", "thxspeakermode", "thxspeakermode2" and
// "thxeq". They record: every slot logs its arguments and answers S_OK unless a fault
// scripts another result. The switches keep their state ("on", "on2"); the equalizer also
// answers its ranges and levels from the scenario and keeps the levels set.
#include "sim/MoxelSvc/SimFeature.h"

namespace sim {
namespace {

// What every effect object shares: the recording of the argument shapes of its slots.
template <class I>
class SimTHXObject : public SimValueObject<I> {
public:
    using SimValueObject<I>::SimValueObject;
    const std::wstring& Name() const { return SimObject::Name(); }

protected:
    HRESULT One(int slot, DWORD_PTR a)
    {
        SIM_BEGIN(slot, kNoIndex, nullptr, L"%lu", static_cast<unsigned long>(a))
        return call.Return(S_OK);
    }
    HRESULT Two(int slot, DWORD_PTR a, DWORD_PTR b)
    {
        SIM_BEGIN(slot, kNoIndex, nullptr, L"%lu,%lu", static_cast<unsigned long>(a), static_cast<unsigned long>(b))
        return call.Return(S_OK);
    }
    HRESULT Four(int slot, DWORD_PTR a, DWORD_PTR b, DWORD_PTR c, DWORD_PTR d)
    {
        SIM_BEGIN(slot, kNoIndex, nullptr, L"%lu,%lu,%lu,%lu", static_cast<unsigned long>(a),
                  static_cast<unsigned long>(b), static_cast<unsigned long>(c), static_cast<unsigned long>(d))
        return call.Return(S_OK);
    }
    HRESULT Float(int slot, float value)
    {
        SIM_BEGIN(slot, kNoIndex, nullptr, L"%g", static_cast<double>(value))
        return call.Return(S_OK);
    }
    // A slot of an on/off pair: no arguments; the state is kept under key.
    HRESULT Switch(int slot, const wchar_t* key, DWORD on)
    {
        SIM_BEGIN(slot, kNoIndex, nullptr, L"")
        return call.Return(this->Put(key, on));
    }
};

// Slots 3 to 8 of the effects with one group of settings.
template <class I>
class SimTHXGroup : public SimTHXObject<I> {
public:
    using SimTHXObject<I>::SimTHXObject;

    STDMETHOD(Enable)() override { return this->Switch(3, L"on", 1); }
    STDMETHOD(Disable)() override { return this->Switch(4, L"on", 0); }
    STDMETHOD(Slot5)(DWORD_PTR a) override { return this->One(5, a); }
    STDMETHOD(Slot6)(DWORD_PTR a, DWORD_PTR b, DWORD_PTR c, DWORD_PTR d) override { return this->Four(6, a, b, c, d); }
    STDMETHOD(Slot7)(float value) override { return this->Float(7, value); }
    STDMETHOD(Slot8)(DWORD_PTR a) override { return this->One(8, a); }
};

class SimTHXClarivo : public SimTHXGroup<IMoxelTHXClarivo> {
public:
    using SimTHXGroup::SimTHXGroup;

    STDMETHOD(Slot9)(DWORD_PTR a, DWORD_PTR b, DWORD_PTR c, DWORD_PTR d) override { return Four(9, a, b, c, d); }
    STDMETHOD(Slot10)(float value) override { return Float(10, value); }
    STDMETHOD(Slot11)(DWORD_PTR a) override { return One(11, a); }
};

class SimTHXSubtone : public SimTHXGroup<IMoxelTHXSubtone> {
public:
    using SimTHXGroup::SimTHXGroup;

    STDMETHOD(Slot9)(DWORD_PTR a, DWORD_PTR b, DWORD_PTR c, DWORD_PTR d) override { return Four(9, a, b, c, d); }
    STDMETHOD(Enable2)() override { return Switch(10, L"on2", 1); }
    STDMETHOD(Disable2)() override { return Switch(11, L"on2", 0); }
    STDMETHOD(Slot12)(DWORD_PTR a) override { return One(12, a); }
    STDMETHOD(Slot13)(float value) override { return Float(13, value); }
    STDMETHOD(Slot14)(DWORD_PTR a) override { return One(14, a); }
    STDMETHOD(Slot15)(DWORD_PTR a, DWORD_PTR b, DWORD_PTR c, DWORD_PTR d) override { return Four(15, a, b, c, d); }
    STDMETHOD(Slot16)(float value) override { return Float(16, value); }
    STDMETHOD(Slot17)(DWORD_PTR a) override { return One(17, a); }
    STDMETHOD(Slot18)(DWORD_PTR a) override { return One(18, a); }
    STDMETHOD(Slot19)(DWORD_PTR a) override { return One(19, a); }
};

class SimTHXSpeakerEQ : public SimTHXObject<IMoxelTHXSpeakerEQ> {
public:
    using SimTHXObject::SimTHXObject;

    STDMETHOD(Enable)() override { return Switch(3, L"on", 1); }
    STDMETHOD(Disable)() override { return Switch(4, L"on", 0); }
    STDMETHOD(Slot5)(DWORD_PTR a) override { return One(5, a); }
};

// Both versions of the speaker mode: the first version's kind answers only its own id, so
// the module sees the first version's slots there.
class SimTHXSpeakerMode : public SimTHXObject<IMoxelTHXSpeakerMode2> {
public:
    using SimTHXObject::SimTHXObject;

    STDMETHOD(Slot3)(DWORD_PTR a) override { return One(3, a); }
    STDMETHOD(Slot4)(DWORD_PTR a) override { return One(4, a); }
    STDMETHOD(Slot5)(DWORD_PTR a, DWORD_PTR b) override { return Two(5, a, b); }
};

// The equalizer: bandI.min, .max, .step, .extra and .level for band I (0 to 15), min, max,
// step, extra and level for the master level; a range without its step answers E_NOTIMPL.
// Other bands answer E_INVALIDARG. Presets are recorded only.
class SimTHXGraphicEq : public SimTHXObject<IMoxelTHXGraphicEq> {
public:
    using SimTHXObject::SimTHXObject;

    STDMETHOD(GetPreset)(DWORD index, void* first, void* second) override
    {
        SIM_BEGIN(3, static_cast<int>(index), nullptr, L"%lu,%p,%p", index, first, second)
        return call.Return(S_OK);
    }
    STDMETHOD(GetBandRange)(DWORD band, float* minimum, float* maximum, float* step, float* extra) override
    {
        SIM_BEGIN(4, static_cast<int>(band), nullptr, L"%lu,%p,%p,%p,%p", band, minimum, maximum, step, extra)
        return call.Return(OnBand(band, [&](Feature& feature, const std::wstring& prefix) {
            return ReadRange(feature.values, prefix, minimum, maximum, step, extra);
        }));
    }
    STDMETHOD(GetBandLevel)(DWORD band, float* level) override
    {
        SIM_BEGIN(5, static_cast<int>(band), nullptr, L"%lu,%p", band, level)
        return call.Return(OnBand(band, [&](Feature& feature, const std::wstring& prefix) {
            return ReadFloat(feature.values, prefix + L"level", level);
        }));
    }
    STDMETHOD(SetBandLevel)(DWORD band, float level) override
    {
        SIM_BEGIN(6, static_cast<int>(band), nullptr, L"%lu,%g", band, static_cast<double>(level))
        return call.Return(OnBand(band, [&](Feature& feature, const std::wstring& prefix) {
            feature.values.Set(prefix + L"level", FloatText(level));
            return S_OK;
        }));
    }
    STDMETHOD(GetMasterRange)(float* minimum, float* maximum, float* step, float* extra) override
    {
        SIM_BEGIN(7, kNoIndex, nullptr, L"%p,%p,%p,%p", minimum, maximum, step, extra)
        return call.Return(
            With([&](Feature& feature) { return ReadRange(feature.values, L"", minimum, maximum, step, extra); }));
    }
    STDMETHOD(GetMasterLevel)(float* level) override
    {
        SIM_BEGIN(8, kNoIndex, nullptr, L"%p", level)
        return call.Return(With([&](Feature& feature) { return ReadFloat(feature.values, L"level", level); }));
    }
    STDMETHOD(SetMasterLevel)(float level) override
    {
        SIM_BEGIN(9, kNoIndex, nullptr, L"%g", static_cast<double>(level))
        return call.Return(With([&](Feature& feature) {
            feature.values.Set(L"level", FloatText(level));
            return S_OK;
        }));
    }
    STDMETHOD(Enable)() override { return Switch(10, L"on", 1); }
    STDMETHOD(Disable)() override { return Switch(11, L"on", 0); }
    STDMETHOD(IsEnabled)(BOOL* on) override { return GetValue(12, L"on", on, 0); }

private:
    template <class F>
    HRESULT OnBand(DWORD band, F f)
    {
        if (band >= MOXEL_THX_EQ_BANDS)
            return E_INVALIDARG;
        return With([&](Feature& feature) { return f(feature, IndexedKey(L"band", band, L"") + L"."); });
    }
};

// The kinds of the family and the object that serves each.
struct THXKind {
    const IID* iid;
    SimObject* (*make)(const std::wstring& node, const FeatureKind* kind);
};

template <class T>
SimObject* Make(const std::wstring& node, const FeatureKind* kind)
{
    return new T(node, kind);
}

const THXKind kTHXKinds[] = {
    {&IID_IMoxelTHXPanora, Make<SimTHXGroup<IMoxelTHXEffect>>},
    {&IID_IMoxelTHXLevelo, Make<SimTHXGroup<IMoxelTHXEffect>>},
    {&IID_IMoxelTHXSpeechlift, Make<SimTHXGroup<IMoxelTHXEffect>>},
    {&IID_IMoxelTHXClarivo, Make<SimTHXClarivo>},
    {&IID_IMoxelTHXSubtone, Make<SimTHXSubtone>},
    {&IID_IMoxelTHXSpeakerEQ, Make<SimTHXSpeakerEQ>},
    {&IID_IMoxelTHXSpeakerMode, Make<SimTHXSpeakerMode>},
    {&IID_IMoxelTHXSpeakerMode2, Make<SimTHXSpeakerMode>},
    {&IID_IMoxelTHXGraphicEq, Make<SimTHXGraphicEq>},
};

} // namespace

SimObject* CreateTHXObject(const std::wstring& node, const FeatureKind* kind)
{
    for (const THXKind& candidate : kTHXKinds)
        if (IsEqualIID(*kind->iid, *candidate.iid))
            return candidate.make(node, kind);
    return nullptr;
}

} // namespace sim
