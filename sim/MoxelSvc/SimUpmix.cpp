// The simulated upmix: kind "upmix", its mode objects ("upmixmode@<node>#I") and the typed
// mode interfaces they give ("stwidening", "stsurround", "panora1", "panora2",
// "prologic", "panora3", "neopc" @<node>#I). Mode I's values are the feature's keys
// "modeI" (its type) and "modeI.<key>"; changes raise MOXEL_EVENT_UPMIX for the sinks
// advised on the upmix (switch, current mode) or on the mode object (Neo:PC mode, level).
#include <cwchar>
#include <cstdlib>

#include "sim/MoxelSvc/SimFeature.h"

namespace sim {
namespace {

const EventCode kModeCodes[] = {
    {L"level", MOXEL_CODE_NEOPC_LEVEL}, {L"mode", MOXEL_CODE_NEOPC_MODE}, {nullptr, 0}};

// What a mode object of mode I and its typed interfaces share: the type (slot 3), the
// level with its range and the one-value slots, all read and written under "modeI.".
template <class I>
class SimModeObject : public SimPartObject<I> {
public:
    SimModeObject(const wchar_t* objectKind, const std::wstring& node, const FeatureKind* kind, DWORD index,
                  const IID* ownIid)
        : SimPartObject<I>(objectKind, node, index, kind, ownIid, L"mode", 0)
    {
    }
    const std::wstring& Name() const { return SimObject::Name(); }

    // modeI.hr is what the query answers (default S_OK); the type is reported with it
    // unless it is a failure other than E_ACCESSDENIED.
    STDMETHOD(GetType)(DWORD* type) override
    {
        SIM_BEGIN(3, kNoIndex, nullptr, L"%p", type)
        if (!type)
            return call.Return(E_POINTER);
        return call.Return(this->With([&](Feature& feature) {
            HRESULT hr = static_cast<HRESULT>(feature.values.Dword(this->m_prefix + L"hr", S_OK));
            if (SUCCEEDED(hr) || hr == E_ACCESSDENIED)
                *type = feature.values.Dword(IndexedKey(L"mode", this->m_index, L""));
            return hr;
        }));
    }

protected:
    // Changes are events of the mode object, whichever interface made them.
    void Changed(const Feature&, const std::wstring& key, DWORD value) override
    {
        DWORD code = 0;
        if (EventCodeOf(kModeCodes, key, &code))
            Model::Get().RaiseEvent(L"upmixmode@" + this->PartNode(this->m_node, this->m_index), MOXEL_EVENT_UPMIX,
                                    code, value);
    }

    // The range floats modeI.min, .max, .step, .extra (0 when not given); E_NOTIMPL
    // without modeI.step.
    HRESULT Range(int slot, float* minimum, float* maximum, float* step, float* extra)
    {
        SIM_BEGIN(slot, kNoIndex, nullptr, L"%p,%p,%p,%p", minimum, maximum, step, extra)
        return call.Return(this->With([&](Feature& feature) {
            return ReadRange(feature.values, this->m_prefix, minimum, maximum, step, extra);
        }));
    }
    HRESULT Level(int slot, float* level)
    {
        SIM_BEGIN(slot, kNoIndex, nullptr, L"%p", level)
        return call.Return(
            this->With([&](Feature& feature) { return ReadFloat(feature.values, this->m_prefix + L"level", level); }));
    }
    HRESULT SetLevel(int slot, float level)
    {
        SIM_BEGIN(slot, kNoIndex, nullptr, L"%g", static_cast<double>(level))
        return call.Return(this->With([&](Feature& feature) {
            feature.values.Set(this->m_prefix + L"level", FloatText(level));
            Changed(feature, L"level", 0);
            return S_OK;
        }));
    }
    // A one-value slot: logged and kept as modeI.slotN.
    HRESULT OneValue(int slot, DWORD value)
    {
        SIM_BEGIN(slot, kNoIndex, nullptr, L"%lu", value)
        return call.Return(this->Put(L"slot" + std::to_wstring(slot), value));
    }
};

// IID_IMoxelStWidening, IID_IMoxelStSurround, IID_IMoxelPanora1, IID_IMoxelPanora2.
class SimSurroundMode : public SimModeObject<IMoxelSurroundMode> {
public:
    using SimModeObject::SimModeObject;

    STDMETHOD(GetRange)(float* minimum, float* maximum, float* step, float* extra) override
    {
        return Range(4, minimum, maximum, step, extra);
    }
    STDMETHOD(GetValue)(float* value) override { return Level(5, value); }
    STDMETHOD(SetValue)(float value) override { return SetLevel(6, value); }
};

class SimProLogic : public SimModeObject<IMoxelProLogic> {
public:
    using SimModeObject::SimModeObject;
};

class SimPanora3 : public SimModeObject<IMoxelPanora3> {
public:
    using SimModeObject::SimModeObject;

    STDMETHOD(GetLevelRange)(float* minimum, float* maximum, float* step, float* extra) override
    {
        return Range(4, minimum, maximum, step, extra);
    }
    STDMETHOD(GetLevel)(float* level) override { return Level(5, level); }
    STDMETHOD(SetLevel)(float level) override { return SimModeObject::SetLevel(6, level); }
    STDMETHOD(Slot7)(DWORD value) override { return OneValue(7, value); }
    STDMETHOD(Slot8)(DWORD value) override { return OneValue(8, value); }
    STDMETHOD(Slot9)(DWORD value) override { return OneValue(9, value); }
    STDMETHOD(Slot10)(DWORD value) override { return OneValue(10, value); }
    STDMETHOD(GetSwitch1)(DWORD* on) override { return GetValue(11, L"switch1", on, 0); }
    STDMETHOD(SetSwitch1)(DWORD on) override { return PutValue(12, L"switch1", on); }
    STDMETHOD(GetSwitch2)(DWORD* on) override { return GetValue(13, L"switch2", on, 0); }
    STDMETHOD(SetSwitch2)(DWORD on) override { return PutValue(14, L"switch2", on); }
    STDMETHOD(Slot15)(DWORD value) override { return OneValue(15, value); }
    STDMETHOD(Slot16)(DWORD value) override { return OneValue(16, value); }
    STDMETHOD(Slot17)(DWORD value) override { return OneValue(17, value); }
    STDMETHOD(Slot18)(DWORD value) override { return OneValue(18, value); }
    STDMETHOD(Slot19)(DWORD value) override { return OneValue(19, value); }
};

// IID_IMoxelDTSNeoPC: modeI.modes and modeI.rates are its codes, modeI.mode the current
// mode (SetMode takes a listed code only), the level as in SimModeObject on slots 8 to 10.
class SimNeoPC : public SimModeObject<IMoxelDTSNeoPC> {
public:
    using SimModeObject::SimModeObject;

    STDMETHOD(EnumMode)(UINT index, DWORD* code) override { return Listed(4, L"modes", index, code); }
    STDMETHOD(EnumSampleRate)(UINT index, DWORD* code) override { return Listed(5, L"rates", index, code); }
    STDMETHOD(GetMode)(DWORD* code) override { return GetValue(6, L"mode", code, 0); }
    STDMETHOD(SetMode)(DWORD code) override
    {
        SIM_BEGIN(7, kNoIndex, nullptr, L"%lu", code)
        HRESULT listed = With([&](Feature& feature) {
            return ListHolds(feature.values, m_prefix + L"modes", code) ? S_OK : E_INVALIDARG;
        });
        return call.Return(FAILED(listed) ? listed : Put(L"mode", code));
    }
    STDMETHOD(GetLevelRange)(float* minimum, float* maximum, float* step, float* extra) override
    {
        return Range(8, minimum, maximum, step, extra);
    }
    STDMETHOD(GetLevel)(float* level) override { return Level(9, level); }
    STDMETHOD(SetLevel)(float level) override { return SimModeObject::SetLevel(10, level); }

private:
    HRESULT Listed(int slot, const wchar_t* key, UINT index, DWORD* code)
    {
        SIM_BEGIN(slot, static_cast<int>(index), nullptr, L"%u,%p", index, code)
        if (!code)
            return call.Return(E_POINTER);
        return call.Return(With([&](Feature& feature) {
            return ListedNumber(feature.values, m_prefix + key, index, code) ? S_OK : E_INVALIDARG;
        }));
    }
};

// The typed interface of each mode type: its id, the object kind that serves it, and how
// that object is made.
struct TypedMode {
    DWORD type;
    const IID* iid;
    const wchar_t* objectKind;
    SimObject* (*make)(const wchar_t* objectKind, const std::wstring& node, const FeatureKind* kind, DWORD index,
                       const IID* iid);
};

template <class T>
SimObject* Make(const wchar_t* objectKind, const std::wstring& node, const FeatureKind* kind, DWORD index,
                const IID* iid)
{
    return new T(objectKind, node, kind, index, iid);
}

const TypedMode kTypedModes[] = {
    {MOXEL_UPMIX_STWIDENING, &IID_IMoxelStWidening, L"stwidening", Make<SimSurroundMode>},
    {MOXEL_UPMIX_STSURROUND, &IID_IMoxelStSurround, L"stsurround", Make<SimSurroundMode>},
    {MOXEL_UPMIX_PANORA1, &IID_IMoxelPanora1, L"panora1", Make<SimSurroundMode>},
    {MOXEL_UPMIX_PANORA2, &IID_IMoxelPanora2, L"panora2", Make<SimSurroundMode>},
    {MOXEL_UPMIX_PROLOGIC, &IID_IMoxelProLogic, L"prologic", Make<SimProLogic>},
    {MOXEL_UPMIX_PANORA3, &IID_IMoxelPanora3, L"panora3", Make<SimPanora3>},
    {MOXEL_UPMIX_NEOPC, &IID_IMoxelDTSNeoPC, L"neopc", Make<SimNeoPC>},
};

// A mode object: its type, and the typed interface of that type unless modeI.typed=0.
class SimUpmixMode : public SimModeObject<IMoxelUpmixMode> {
public:
    SimUpmixMode(const std::wstring& node, const FeatureKind* kind, DWORD index)
        : SimModeObject(L"upmixmode", node, kind, index, nullptr)
    {
    }

    IUnknown* QueryOther(REFIID iid) override
    {
        const TypedMode* typed = nullptr;
        With([&](Feature& feature) {
            if (feature.values.Dword(m_prefix + L"typed", 1) == 0)
                return S_OK;
            DWORD type = feature.values.Dword(IndexedKey(L"mode", m_index, L""));
            for (const TypedMode& candidate : kTypedModes)
                if (candidate.type == type && IsEqualIID(iid, *candidate.iid))
                    typed = &candidate;
            return S_OK;
        });
        if (!typed)
            return nullptr;
        std::wstring node = m_node;
        const FeatureKind* kind = m_kind;
        DWORD index = m_index;
        return Model::Get().Obtain(std::wstring(typed->objectKind) + L"@" + PartNode(node, index),
                                   [&] { return typed->make(typed->objectKind, node, kind, index, typed->iid); });
    }
};

// The upmix: modes 0 to the highest I of "modeI" given, the current one and the switch.
class SimUpmix : public SimValueObject<IMoxelUpmix> {
public:
    using SimValueObject::SimValueObject;

    STDMETHOD(EnumMode)(UINT index, IUnknown** mode) override
    {
        SIM_BEGIN(3, static_cast<int>(index), mode, L"%u", index)
        return call.Return(GivePart<SimUpmixMode>(mode, L"upmixmode", index, [&](const Feature& feature) {
            return index < IndexedCount(feature.values, L"mode");
        }));
    }
    STDMETHOD(GetCurrentMode)(DWORD* index) override { return GetValue(4, L"current", index, 0); }
    STDMETHOD(SetCurrentMode)(DWORD index) override
    {
        SIM_BEGIN(5, static_cast<int>(index), nullptr, L"%lu", index)
        HRESULT exists = With([&](Feature& feature) {
            return index < IndexedCount(feature.values, L"mode") ? S_OK : E_INVALIDARG;
        });
        return call.Return(FAILED(exists) ? exists : Put(L"current", index));
    }
    STDMETHOD(Slot6)(DWORD value) override { return PutValue(6, L"slot6", value); }
    STDMETHOD(Enable)() override { return Switch(7, 1); }
    STDMETHOD(Disable)() override { return Switch(8, 0); }
    STDMETHOD(IsEnabled)(BOOL* on) override { return GetValue(9, L"on", on, 0); }

private:
    HRESULT Switch(int slot, DWORD on)
    {
        SIM_BEGIN(slot, kNoIndex, nullptr, L"")
        return call.Return(Put(L"on", on));
    }
};

} // namespace

SimObject* CreateUpmixObject(const std::wstring& node, const FeatureKind* kind)
{
    if (IsEqualIID(*kind->iid, IID_IMoxelUpmix))
        return new SimUpmix(node, kind);
    return nullptr;
}

} // namespace sim
