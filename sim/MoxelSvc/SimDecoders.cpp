// The simulated Dolby and DTS decoders (with the Dolby Digital boost) and the two real-time
// encoders.
#include "sim/MoxelSvc/SimFeature.h"

namespace sim {
namespace {

// Serves the Dolby, DTS and encoder calls of a node from named values. CreateDecoderObject picks
// the class by the interface id of the kind; a getter or setter then hands its slot number and
// value key to the shared base, and both halves of a pair use the same key. The boost is not made
// there: a Dolby decoder gives it out through QueryOther. Slots count from 3, after the three
// methods of IUnknown.
class SimDolbyBoost : public SimValueObject<IMoxelDolbyDigitalBoost> {
public:
    SimDolbyBoost(const std::wstring& node, const FeatureKind* kind)
        : SimValueObject(L"dolbyboost", node, node, kind, &IID_IMoxelDolbyDigitalBoost)
    {
    }

    // Its changes are events of the Dolby decoder.
    STDMETHOD(IsEnabled)(BOOL* on) override { return GetValue(3, L"boost", on); }
    STDMETHOD(SetEnabled)(BOOL on) override { return SetValue(4, L"boost", DWORD(on)); }
};

class SimDolby : public SimValueObject<IMoxelDolby> {
public:
    using SimValueObject::SimValueObject;

    STDMETHOD(IsEnabled)(BOOL* on) override { return GetValue(3, L"on", on); }
    STDMETHOD(SetEnabled)(BOOL on) override { return SetValue(4, L"on", DWORD(on)); }
    STDMETHOD(GetSetting1)(DWORD* value) override { return GetValue(5, L"s1", value); }
    STDMETHOD(SetSetting1)(DWORD value) override { return SetValue(6, L"s1", value); }
    STDMETHOD(GetSetting2)(DWORD* value) override { return GetValue(7, L"s2", value); }
    STDMETHOD(SetSetting2)(DWORD value) override { return SetValue(8, L"s2", value); }
    STDMETHOD(GetSetting3)(DWORD* value) override { return GetValue(9, L"s3", value); }
    STDMETHOD(SetSetting3)(DWORD value) override { return SetValue(10, L"s3", value); }
    STDMETHOD(GetSMapMode)(DWORD* mode) override { return GetValue(11, L"map", mode); }
    STDMETHOD(SetSMapMode)(DWORD mode) override { return SetValue(12, L"map", mode); }

    // The boost exists when the scenario gives it a value.
    IUnknown* QueryOther(REFIID iid) override
    {
        // Null means that this object has no such interface; the boost is the only extra one it
        // can give.
        if (!IsEqualIID(iid, IID_IMoxelDolbyDigitalBoost))
            return nullptr;
        // The node is part of the sub-object's name, so the boosts of two nodes have different
        // names. The lambda captures nothing and gets node and kind as arguments.
        return SubObject(L"dolbyboost@" + m_node, L"boost",
                         [](const std::wstring& node, const FeatureKind* kind) { return new SimDolbyBoost(node, kind); });
    }
};

class SimDTS : public SimValueObject<IMoxelDTS> {
public:
    using SimValueObject::SimValueObject;

    STDMETHOD(IsEnabled)(BOOL* on) override { return GetValue(3, L"on", on); }
    STDMETHOD(SetEnabled)(BOOL on) override { return SetValue(4, L"on", DWORD(on)); }
    STDMETHOD(GetSetting1)(DWORD* value) override { return GetValue(5, L"s1", value); }
    STDMETHOD(SetSetting1)(DWORD value) override { return SetValue(6, L"s1", value); }
    STDMETHOD(GetSetting2)(DWORD* value) override { return GetValue(7, L"s2", value); }
    STDMETHOD(SetSetting2)(DWORD value) override { return SetValue(8, L"s2", value); }
    // DTS has no third setting, so this pair sits at slots 9 and 10, where the Dolby decoder has
    // 11 and 12.
    STDMETHOD(GetSMapMode)(DWORD* mode) override { return GetValue(9, L"map", mode); }
    STDMETHOD(SetSMapMode)(DWORD mode) override { return SetValue(10, L"map", mode); }
};

// Dolby Digital Live and DTS Interactive: the kind's event (2121, 2120) with the new state.
class SimEncoder : public SimValueObject<IMoxelRealtimeEncoder> {
public:
    using SimValueObject::SimValueObject;

    STDMETHOD(Enable)() override { return Switch(3, 1); }
    STDMETHOD(Disable)() override { return Switch(4, 0); }
    STDMETHOD(IsEnabled)(BOOL* on) override { return GetValue(5, L"on", on); }
    STDMETHOD(Slot6)(DWORD value) override
    {
        // The value is logged only; no stored state changes.
        SIM_BEGIN(6, kNoIndex, nullptr, L"%lu", value)
        return call.Return(S_OK);
    }
    STDMETHOD(Slot7)(MoxelEncoderRecord record) override
    {
        // The log shows words 0 and 10 of the record, and nothing of it is kept.
        SIM_BEGIN(7, kNoIndex, nullptr, L"%lu..%lu", record.words[0], record.words[10])
        return call.Return(S_OK);
    }

private:
    // Enable and Disable share this body and differ only in slot and state. Store writes the key
    // "on" that IsEnabled reads back.
    HRESULT Switch(int slot, DWORD on)
    {
        SIM_BEGIN(slot, kNoIndex, nullptr, L"")
        return call.Return(Store(L"on", on));
    }
};

} // namespace

SimObject* CreateDecoderObject(const std::wstring& node, const FeatureKind* kind)
{
    // Both kind and its iid are dereferenced unchecked, so the caller must pass a kind that has an
    // interface id.
    const IID& iid = *kind->iid;
    if (IsEqualIID(iid, IID_IMoxelDolby))
        return new SimDolby(node, kind);
    if (IsEqualIID(iid, IID_IMoxelDTS))
        return new SimDTS(node, kind);
    // One class serves both encoders; the kind passed on is what tells them apart.
    if (IsEqualIID(iid, IID_IMoxelDolbyDigitalLive) || IsEqualIID(iid, IID_IMoxelDTSInteractive))
        return new SimEncoder(node, kind);
    // Null tells the caller that the kind is not one of these decoders or encoders.
    return nullptr;
}

} // namespace sim
