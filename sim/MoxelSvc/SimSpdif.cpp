// The simulated S/PDIF part: its outputs (mode codes, the speaker-path switch) and inputs
// (two switches, two status queries, a text). Output and input I are objects of their own,
// named "spdifout@<node>#I" and "spdifin@<node>#I", the speaker-path switch of output I
// "spkspdifout@<node>#I"; each raises its events for the sinks advised on it. The S/PDIF
// input's rate is a feature of its own, "spdifinrate".
#include "sim/MoxelSvc/SimFeature.h"

namespace sim {
namespace {

const EventCode kSwitchCodes[] = {{L"spk", 0}, {nullptr, 0}};
const EventCode kModeCodes[] = {{L"mode", MOXEL_CODE_SPDIF_OUT_MODE}, {nullptr, 0}};
const EventCode kInputCodes[] = {
    {L"s1", MOXEL_CODE_SPDIF_IN_SWITCH1}, {L"s2", MOXEL_CODE_SPDIF_IN_SWITCH2}, {nullptr, 0}};

class SimSpkSpdifOut : public SimPartObject<IMoxelSpkSPDIFOut> {
public:
    SimSpkSpdifOut(const std::wstring& node, const FeatureKind* kind, DWORD index)
        : SimPartObject(L"spkspdifout", node, index, kind, &IID_IMoxelSpkSPDIFOut, L"out", MOXEL_EVENT_SPDIF_OUT,
                        kSwitchCodes)
    {
    }

    STDMETHOD(IsEnabled)(BOOL* on) override { return GetValue(3, L"spk", on); }
    STDMETHOD(Enable)() override { return Switch(4, 1); }
    STDMETHOD(Disable)() override { return Switch(5, 0); }

private:
    HRESULT Switch(int slot, DWORD on)
    {
        SIM_BEGIN(slot, kNoIndex, nullptr, L"")
        return call.Return(Store(L"spk", on));
    }
};

class SimSpdifOut : public SimPartObject<IMoxelSpdifOut> {
public:
    SimSpdifOut(const std::wstring& node, const FeatureKind* kind, DWORD index)
        : SimPartObject(L"spdifout", node, index, kind, nullptr, L"out", MOXEL_EVENT_SPDIF_OUT, kModeCodes)
    {
    }

    // Codes in the scenario's order, any values; S_FALSE past the last one.
    STDMETHOD(EnumMode)(DWORD index, DWORD* code) override
    {
        SIM_BEGIN(3, static_cast<int>(index), nullptr, L"%lu,%p", index, code)
        if (!code)
            return call.Return(E_POINTER);
        return call.Return(With([&](Feature& feature) {
            std::vector<std::wstring> modes = feature.values.List(m_prefix + L"modes");
            if (index >= modes.size())
                return S_FALSE;
            return ParseDword(modes[index], code) ? S_OK : E_UNEXPECTED;
        }));
    }
    STDMETHOD(GetMode)(DWORD* code) override { return GetValue(4, L"mode", code); }
    // Only a listed code is taken.
    STDMETHOD(SetMode)(DWORD code) override
    {
        SIM_BEGIN(5, kNoIndex, nullptr, L"%lu", code)
        HRESULT listed = With(
            [&](Feature& feature) { return ListHolds(feature.values, m_prefix + L"modes", code) ? S_OK : E_INVALIDARG; });
        if (FAILED(listed))
            return call.Return(listed);
        With([&](Feature& feature) {
            feature.values.Set(m_prefix + L"mode", std::to_wstring(code));
            Changed(feature, L"mode", code);
            return S_OK;
        });
        return call.Return(S_OK);
    }

    // The speaker-path switch exists when the scenario gives out<I>.spk.
    IUnknown* QueryOther(REFIID iid) override
    {
        if (!IsEqualIID(iid, IID_IMoxelSpkSPDIFOut))
            return nullptr;
        DWORD index = m_index;
        return SubObject(L"spkspdifout@" + PartNode(m_node, index), L"spk",
                         [&](const std::wstring& node, const FeatureKind* kind) {
                             return new SimSpkSpdifOut(node, kind, index);
                         });
    }
};

class SimSpdifIn : public SimPartObject<IMoxelSpdifIn> {
public:
    SimSpdifIn(const std::wstring& node, const FeatureKind* kind, DWORD index)
        : SimPartObject(L"spdifin", node, index, kind, nullptr, L"in", MOXEL_EVENT_SPDIF_IN, kInputCodes)
    {
    }

    // in<I>.info and in<I>.state are the results the two queries give (default S_OK).
    STDMETHOD(GetInfo)(DWORD* first, DWORD* second) override
    {
        SIM_BEGIN(3, kNoIndex, nullptr, L"%p,%p", first, second)
        if (!first || !second)
            return call.Return(E_POINTER);
        *first = *second = 0;
        return call.Return(Scripted(L"info"));
    }
    STDMETHOD(GetState)(DWORD* state) override
    {
        SIM_BEGIN(4, kNoIndex, nullptr, L"%p", state)
        if (!state)
            return call.Return(E_POINTER);
        *state = 0;
        return call.Return(Scripted(L"state"));
    }
    STDMETHOD(Slot5)(DWORD value) override
    {
        SIM_BEGIN(5, kNoIndex, nullptr, L"%lu", value)
        return call.Return(E_NOTIMPL);
    }
    STDMETHOD(GetSetting1)(BOOL* on) override { return GetValue(6, L"s1", on); }
    STDMETHOD(SetSetting1)(BOOL on) override { return SetValue(7, L"s1", DWORD(on)); }
    STDMETHOD(GetSetting2)(BOOL* on) override { return GetValue(8, L"s2", on); }
    STDMETHOD(SetSetting2)(BOOL on) override { return SetValue(9, L"s2", DWORD(on)); }
    // A text as long as the buffer fills it without a NUL.
    STDMETHOD(GetText)(char* text) override
    {
        SIM_BEGIN(10, kNoIndex, nullptr, L"%p", text)
        if (!text)
            return call.Return(E_POINTER);
        return call.Return(With([&](Feature& feature) {
            if (!feature.values.Has(m_prefix + L"text"))
                return E_NOTIMPL;
            char buffer[MOXEL_SPDIF_TEXT_SIZE];
            FillText(buffer, feature.values.Text(m_prefix + L"text"));
            memcpy(text, buffer, sizeof(buffer));
            return S_OK;
        }));
    }

private:
    HRESULT Scripted(const wchar_t* key)
    {
        return With([&](Feature& feature) {
            return static_cast<HRESULT>(feature.values.Dword(m_prefix + key, S_OK));
        });
    }
};

// Whether output or input index is there: it is below the count the scenario gives.
auto Below(const wchar_t* countKey, DWORD index)
{
    return [=](const Feature& feature) { return index < feature.values.Dword(countKey, 0); };
}

class SimSpdif : public SimValueObject<IMoxelSpdif> {
public:
    using SimValueObject::SimValueObject;

    // Outputs and inputs 0 to outputs-1 and inputs-1 exist.
    STDMETHOD(GetOutput)(DWORD index, IUnknown** output) override
    {
        SIM_BEGIN(3, static_cast<int>(index), output, L"%lu", index)
        return call.Return(GivePart<SimSpdifOut>(output, L"spdifout", index, Below(L"outputs", index)));
    }
    STDMETHOD(GetInput)(DWORD index, IUnknown** input) override
    {
        SIM_BEGIN(4, static_cast<int>(index), input, L"%lu", index)
        return call.Return(GivePart<SimSpdifIn>(input, L"spdifin", index, Below(L"inputs", index)));
    }
};

// The S/PDIF input's rate, a device-level feature of its own ("spdifinrate@<node>"):
// GetRate gives the code "rate" (E_NOTIMPL without it).
class SimSpdifInRate : public SimValueObject<IMoxelSpdifInRate> {
public:
    using SimValueObject::SimValueObject;

    SIM_RESERVED(3)
    STDMETHOD(GetRate)(DWORD* code) override { return GetValue(4, L"rate", code); }
};

} // namespace

SimObject* CreateSpdifObject(const std::wstring& node, const FeatureKind* kind)
{
    if (IsEqualIID(*kind->iid, IID_IMoxelSpdif))
        return new SimSpdif(node, kind);
    if (IsEqualIID(*kind->iid, IID_IMoxelSpdifInRate))
        return new SimSpdifInRate(node, kind);
    return nullptr;
}

} // namespace sim
