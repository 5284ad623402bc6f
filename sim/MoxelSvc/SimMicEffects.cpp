// The simulated microphone effects: the environmental effect ("ambrixenv"), the mic reverb's
// parameters ("micreverb"), the effects loop-back ("efxloopback"), the noise silencer
// ("silencer"), the software pitch shift ("pitchshift") and the voice-effect presets
// ("voxmorph").
#include <cstring>
#include <cwchar>

#include "sim/MoxelSvc/SimFeature.h"

namespace sim {
namespace {

// ---- The environment: on=, min=, max=, step= (default 1), fourth= (default 0), value= ----

class SimAmbrixEnvironment : public SimValueObject<IMoxelAmbrixEnvironment> {
public:
    using SimValueObject::SimValueObject;

    // The scenario must give both min and max, since without either the environment has no range
    // to report and the answer is E_NOTIMPL. All four pointers are required, even though step and
    // fourth have defaults.
    STDMETHOD(GetRange)(float* minimum, float* maximum, float* step, float* fourth) override
    {
        // The number is the method's place in the interface's vtable, counted after the three
        // IUnknown methods. It must match the interface, because the log and the faults identify a
        // method by it.
        SIM_BEGIN(3, kNoIndex, nullptr, L"%p,%p,%p,%p", minimum, maximum, step, fourth)
        if (!minimum || !maximum || !step || !fourth)
            return call.Return(E_POINTER);
        return call.Return(With([&](Feature& feature) {
            const Values& v = feature.values;
            if (!ReadFloat(v, L"min", minimum) || !ReadFloat(v, L"max", maximum))
                return E_NOTIMPL;
            // The default is assigned after the failed read, so it covers both a missing key and
            // text that is no number.
            if (!ReadFloat(v, L"step", step))
                *step = 1.0f;
            if (!ReadFloat(v, L"fourth", fourth))
                *fourth = 0.0f;
            return S_OK;
        }));
    }
    STDMETHOD(GetValue)(float* value) override
    {
        SIM_BEGIN(4, kNoIndex, nullptr, L"%p", value)
        if (!value)
            return call.Return(E_POINTER);
        return call.Return(
            With([&](Feature& feature) { return ReadFloat(feature.values, L"value", value) ? S_OK : E_NOTIMPL; }));
    }
    // The log takes the float by its bits, so two values that print alike still differ there. The
    // model keeps it as text under the key that GetValue parses.
    STDMETHOD(SetValue)(float value) override
    {
        SIM_BEGIN(5, kNoIndex, nullptr, L"%ls", FloatBits(value).c_str())
        return call.Return(With([&](Feature& feature) {
            feature.values.Set(L"value", FloatText(value));
            // The value is stored before the event is raised, so a client that reads back on the
            // event gets the new one. The event carries 0 instead of the level, which means the
            // client has to call GetValue.
            RaiseOwn(feature, MOXEL_CODE_AMBRIX_LEVEL, 0);
            return S_OK;
        }));
    }
    STDMETHOD(Enable)() override { return Switch(6, true); }
    STDMETHOD(Disable)() override { return Switch(7, false); }
    STDMETHOD(IsEnabled)(BOOL* on) override { return SimValueObject::GetValue(8, L"on", on); }

private:
    // False for a missing key as well as for unreadable text; the caller decides whether that is
    // an error (min, max, value) or calls for a default (step, fourth).
    static bool ReadFloat(const Values& values, const wchar_t* key, float* out)
    {
        return values.Has(key) && ParseFloat(values.Text(key), out);
    }
    // The environment's event: 2077, or the id the scenario gives (eventid=2086).
    void RaiseOwn(const Feature& feature, DWORD code, DWORD value)
    {
        // Raised straight on the model because the event id can come from the scenario, while the
        // code and value stay the caller's.
        Model::Get().RaiseEvent(Name(), feature.values.Dword(L"eventid", MOXEL_EVENT_AMBRIX), code, value);
    }
    // Enable and Disable share this body and pass their own slot, so each is logged under its own
    // method. The event goes out even when the state was already the requested one.
    HRESULT Switch(int slot, bool on)
    {
        SIM_BEGIN(slot, kNoIndex, nullptr, L"")
        return call.Return(With([&](Feature& feature) {
            feature.values.Set(L"on", on ? L"1" : L"0");
            // Here the new state travels as the event's value under one fixed code. SimMicSwitch
            // below does the reverse and puts the state in the code.
            RaiseOwn(feature, MOXEL_CODE_AMBRIX_SWITCH, on ? MOXEL_MIC_ON : MOXEL_MIC_OFF);
            return S_OK;
        }));
    }
};

// ---- The mic reverb: every setter logs its value (integers signed, floats by their bits) ----

class SimMicReverb : public SimValueObject<IMoxelMicReverb> {
public:
    using SimValueObject::SimValueObject;

    // The odd slots from 3 to 49 are placeholders that keep the setters on the even slots from 4
    // to 50. The number each setter gives to LogOnly has to be its own slot, for example 10 for
    // SetRoom, which stands between reserved slots 9 and 11.
    SIM_RESERVED(3)
    SIM_RESERVED(5)
    SIM_RESERVED(7)
    SIM_RESERVED(9)
    SIM_RESERVED(11)
    SIM_RESERVED(13)
    SIM_RESERVED(15)
    SIM_RESERVED(17)
    SIM_RESERVED(19)
    SIM_RESERVED(21)
    SIM_RESERVED(23)
    SIM_RESERVED(25)
    SIM_RESERVED(27)
    SIM_RESERVED(29)
    SIM_RESERVED(31)
    SIM_RESERVED(33)
    SIM_RESERVED(35)
    SIM_RESERVED(37)
    SIM_RESERVED(39)
    SIM_RESERVED(41)
    SIM_RESERVED(43)
    SIM_RESERVED(45)
    SIM_RESERVED(47)
    SIM_RESERVED(49)

    STDMETHOD(SetEnvironment)(LONG index) override { return LogOnly(4, Long(index)); }
    // Logging the bits avoids any rounding by decimal formatting, so a test can compare the exact
    // float that the caller passed.
    STDMETHOD(SetEnvironmentSize)(float size) override { return LogOnly(6, FloatBits(size)); }
    STDMETHOD(SetEnvironmentDiffusion)(float diffusion) override { return LogOnly(8, FloatBits(diffusion)); }
    STDMETHOD(SetRoom)(LONG level) override { return LogOnly(10, Long(level)); }
    STDMETHOD(SetRoomHF)(LONG level) override { return LogOnly(12, Long(level)); }
    STDMETHOD(SetRoomLF)(LONG level) override { return LogOnly(14, Long(level)); }
    STDMETHOD(SetDecayTime)(float seconds) override { return LogOnly(16, FloatBits(seconds)); }
    STDMETHOD(SetDecayHFRatio)(float ratio) override { return LogOnly(18, FloatBits(ratio)); }
    STDMETHOD(SetDecayLFRatio)(float ratio) override { return LogOnly(20, FloatBits(ratio)); }
    STDMETHOD(SetReflections)(LONG level) override { return LogOnly(22, Long(level)); }
    STDMETHOD(SetReflectionsDelay)(float seconds) override { return LogOnly(24, FloatBits(seconds)); }
    // A vector is one argument but is logged as three comma-separated items, in the order x, y, z.
    STDMETHOD(SetReflectionsPan)(MoxelVector pan) override { return LogOnly(26, Vector(pan)); }
    STDMETHOD(SetReverb)(LONG level) override { return LogOnly(28, Long(level)); }
    STDMETHOD(SetReverbDelay)(float seconds) override { return LogOnly(30, FloatBits(seconds)); }
    STDMETHOD(SetReverbPan)(MoxelVector pan) override { return LogOnly(32, Vector(pan)); }
    STDMETHOD(SetEchoTime)(float seconds) override { return LogOnly(34, FloatBits(seconds)); }
    STDMETHOD(SetEchoDepth)(float depth) override { return LogOnly(36, FloatBits(depth)); }
    STDMETHOD(SetModulationTime)(float seconds) override { return LogOnly(38, FloatBits(seconds)); }
    STDMETHOD(SetModulationDepth)(float depth) override { return LogOnly(40, FloatBits(depth)); }
    STDMETHOD(SetAirAbsorptionHF)(float level) override { return LogOnly(42, FloatBits(level)); }
    STDMETHOD(SetHFReference)(float hertz) override { return LogOnly(44, FloatBits(hertz)); }
    STDMETHOD(SetLFReference)(float hertz) override { return LogOnly(46, FloatBits(hertz)); }
    STDMETHOD(SetRoomRolloffFactor)(float factor) override { return LogOnly(48, FloatBits(factor)); }
    // The flags go through the signed formatter, so a set top bit shows as a negative number:
    // 0xFFFFFFFF is logged as -1 and 0x80000000 as -2147483648.
    STDMETHOD(SetFlags)(DWORD flags) override { return LogOnly(50, Long(static_cast<LONG>(flags))); }

private:
    static std::wstring Long(LONG value) { return std::to_wstring(value); }
    static std::wstring Vector(const MoxelVector& v)
    {
        return FloatBits(v.x) + L"," + FloatBits(v.y) + L"," + FloatBits(v.z);
    }
};

// ---- The loop-back: offers=<effect>,... (silencer, pitchshift, micreverb or {GUID}) ----

class SimEfxLoopBack : public SimValueObject<IMoxelEfxLoopBack> {
public:
    using SimValueObject::SimValueObject;

    // An effect that is not offered is a successful answer: S_OK with FALSE. Errors are left for
    // missing pointers and for whatever With answers by itself.
    STDMETHOD(QueryEffect)(const GUID* effect, BOOL* available) override
    {
        // The arguments are logged before the pointer check, so the log expression has to cope
        // with a NULL effect itself.
        SIM_BEGIN(3, kNoIndex, nullptr, L"%ls,%p", effect ? InterfaceName(*effect).c_str() : L"NULL", available)
        if (!effect || !available)
            return call.Return(E_POINTER);
        return call.Return(With([&](Feature& feature) {
            *available = FALSE;
            // The result starts as FALSE and can only turn TRUE, so the order of the items and
            // duplicates among them do not matter. An item that is neither a known kind nor a GUID
            // is passed over.
            for (const std::wstring& item : feature.values.List(L"offers")) {
                GUID offered = GUID_NULL;
                const FeatureKind* kind = FindFeatureKind(item);
                if (kind)
                    offered = *kind->iid;
                // A known kind has already supplied its interface id, and the short circuit then
                // keeps ParseGuid from running on its name. Only other items are parsed as a GUID.
                if ((kind || ParseGuid(item, &offered)) && IsEqualGUID(offered, *effect))
                    *available = TRUE;
            }
            return S_OK;
        }));
    }
};

// ---- Silencer and pitch shift: on=0|1; the switch's event tells the new state in its code ----

template <class I>
class SimMicSwitch : public SimSwitchObject<I> {
public:
    using SimSwitchObject<I>::SimSwitchObject;

protected:
    // The base class reports a changed switch here. The key is ignored because both codes are told
    // apart by the value alone, and the event's own value stays 0.
    void Changed(const Feature& feature, const std::wstring&, DWORD value) override
    {
        // Raise comes from a base class that depends on I, so the compiler finds it only through
        // this->.
        this->Raise(feature, value ? MOXEL_MIC_ON : MOXEL_MIC_OFF, 0);
    }
};

// Adds slots 6 to 10 to the common switch. These only log their arguments through LogOnly and
// neither read nor change the on state.
class SimPitchShift : public SimMicSwitch<IMoxelPitchShift> {
public:
    using SimMicSwitch::SimMicSwitch;

    STDMETHOD(Slot6)(GUID value, DWORD a, DWORD b) override
    {
        return LogOnly(6, GuidText(value) + L"," + std::to_wstring(a) + L"," + std::to_wstring(b));
    }
    STDMETHOD(Slot7)(DWORD a) override { return LogOnly(7, std::to_wstring(a)); }
    STDMETHOD(Slot8)(DWORD a, DWORD b, DWORD c, DWORD d, DWORD e) override
    {
        return LogOnly(8, std::to_wstring(a) + L"," + std::to_wstring(b) + L"," + std::to_wstring(c) + L"," +
                              std::to_wstring(d) + L"," + std::to_wstring(e));
    }
    STDMETHOD(Slot9)(DWORD a, DWORD b) override { return LogOnly(9, std::to_wstring(a) + L"," + std::to_wstring(b)); }
    // The integer is logged in decimal and the float by its bits, so a mixed argument list keeps
    // the float exact.
    STDMETHOD(Slot10)(DWORD a, float b) override { return LogOnly(10, std::to_wstring(a) + L"," + FloatBits(b)); }
};

// ---- Voice-effect presets ----
// presets=<own name>,... current=N (default 0) language=N lang<N>=<display name>,...
// The records carry the preset's index (plus one) after the name, which SetCurrentPreset
// and GetPresetName check against the list.

class SimVoxmorph : public SimValueObject<IMoxelVoxmorphPreset> {
public:
    using SimValueObject::SimValueObject;

    SIM_RESERVED(3)
    SIM_RESERVED(4)
    SIM_RESERVED(5)
    SIM_RESERVED(6)
    SIM_RESERVED(10)
    SIM_RESERVED(11)
    SIM_RESERVED(12)

    STDMETHOD(EnumPreset)(DWORD index, DWORD* out, MoxelVoxmorphPresetRecord* record) override
    {
        // The preset's index is also handed over as the index of the call, where the other methods
        // of this class pass kNoIndex.
        SIM_BEGIN(7, static_cast<int>(index), nullptr, L"%lu,%p,%p", index, out, record)
        if (!record)
            return call.Return(E_POINTER);
        return call.Return(With([&](Feature& feature) {
            // S_FALSE marks the end of the enumeration and leaves the record untouched. With three
            // presets, indexes 0 to 2 answer S_OK and index 3 ends the loop. The check also
            // protects Fill, which indexes the list without one.
            if (index >= feature.values.List(L"presets").size())
                return S_FALSE;
            Fill(feature, index, record);
            if (out)
                *out = index;
            return S_OK;
        }));
    }
    STDMETHOD(GetCurrentPreset)(MoxelVoxmorphPresetRecord* record) override
    {
        SIM_BEGIN(8, kNoIndex, nullptr, L"%p", record)
        if (!record)
            return call.Return(E_POINTER);
        return call.Return(With([&](Feature& feature) {
            DWORD current = feature.values.Dword(L"current", 0);
            // Fails when the list is empty, because even the default index 0 is then out of range,
            // and when the scenario sets current past the last preset.
            if (current >= feature.values.List(L"presets").size())
                return E_FAIL;
            Fill(feature, current, record);
            return S_OK;
        }));
    }
    // Takes a record as EnumPreset or GetCurrentPreset filled it; one built by hand from a name
    // alone has no valid tag and is refused with E_INVALIDARG. Selecting the current preset again
    // still raises the event.
    STDMETHOD(SetCurrentPreset)(const MoxelVoxmorphPresetRecord* record) override
    {
        SIM_BEGIN(9, kNoIndex, nullptr, L"%ls", record ? Own(*record).c_str() : L"NULL")
        if (!record)
            return call.Return(E_POINTER);
        return call.Return(With([&](Feature& feature) {
            DWORD index;
            if (!IndexOf(feature, *record, &index))
                return E_INVALIDARG;
            feature.values.Set(L"current", std::to_wstring(index));
            Raise(feature, MOXEL_CODE_VOXMORPH_CURRENT, index);
            return S_OK;
        }));
    }
    STDMETHOD(SetParameters)(DWORD a, DWORD b, DWORD c, DWORD d, DWORD e, DWORD f) override
    {
        SIM_BEGIN(13, kNoIndex, nullptr, L"%lu,%lu,%lu,%lu,%lu,%lu", a, b, c, d, e, f)
        wchar_t text[96];
        // Six DWORDs have at most ten digits each, so with five commas and the terminator the text
        // needs 66 of the 96 characters.
        swprintf(text, 96, L"%lu,%lu,%lu,%lu,%lu,%lu", a, b, c, d, e, f);
        return call.Return(With([&](Feature& feature) {
            feature.values.Set(L"parameters", text);
            return S_OK;
        }));
    }
    // The record is resolved to an index through its own name, and that index then picks the name
    // to display in the current language. The caller's buffer must hold MOXEL_PRESET_NAME_CHARS
    // characters, since wcsncpy pads short names with zeros up to the limit.
    STDMETHOD(GetPresetName)(const MoxelVoxmorphPresetRecord* record, WCHAR* name) override
    {
        SIM_BEGIN(14, kNoIndex, nullptr, L"%ls,%p", record ? Own(*record).c_str() : L"NULL", name)
        if (!record || !name)
            return call.Return(E_POINTER);
        return call.Return(With([&](Feature& feature) {
            DWORD index;
            if (!IndexOf(feature, *record, &index))
                return E_INVALIDARG;
            std::wstring names = IndexedKey(L"lang", feature.values.Dword(L"language", 0), L"");
            // A language without a list of its own falls back to the presets' own names. A list
            // that exists but is too short does not: with presets=a,b,c and two names for the
            // language, the third preset gets an empty name.
            std::vector<std::wstring> list = feature.values.List(feature.values.Has(names) ? names : L"presets");
            std::wstring shown = index < list.size() ? list[index] : L"";
            wcsncpy(name, shown.c_str(), MOXEL_PRESET_NAME_CHARS - 1);
            // wcsncpy adds no terminator when the name fills the limit, so the last character is
            // set by hand.
            name[MOXEL_PRESET_NAME_CHARS - 1] = L'\0';
            return S_OK;
        }));
    }
    STDMETHOD(SetLanguage)(DWORD language) override
    {
        SIM_BEGIN(15, kNoIndex, nullptr, L"%lu", language)
        return call.Return(With([&](Feature& feature) {
            // Compared before the new value is stored, as afterwards the two would always be
            // equal. The event tells clients that displayed names are out of date, so it is raised
            // only for a real change.
            bool changed = feature.values.Dword(L"language", 0) != language;
            feature.values.Set(L"language", std::to_wstring(language));
            if (changed)
                Raise(feature, MOXEL_CODE_VOXMORPH_NAMES, language);
            return S_OK;
        }));
    }

private:
    static std::wstring Own(const MoxelVoxmorphPresetRecord& record)
    {
        // The length is bounded by the field, so a name that fills it without a terminator is not
        // read past its end.
        return std::wstring(record.name, wcsnlen(record.name, ARRAYSIZE(record.name)));
    }
    // The caller must have checked index against the list.
    static void Fill(const Feature& feature, DWORD index, MoxelVoxmorphPresetRecord* record)
    {
        // Clearing the record first terminates the name, because the copy below leaves the last
        // character alone, and gives the unused data bytes a fixed value.
        memset(record, 0, sizeof(*record));
        std::wstring own = feature.values.List(L"presets")[index];
        wcsncpy(record->name, own.c_str(), ARRAYSIZE(record->name) - 1);
        // Storing index plus one keeps 0 free to mean no preset, so a zeroed record is not
        // mistaken for the first one. Index 2 is stored as 3, and IndexOf turns it back into 2.
        DWORD tag = index + 1;
        memcpy(record->data, &tag, sizeof(tag));
    }
    // The preset a record stands for: its index, when the name still matches the list.
    static bool IndexOf(const Feature& feature, const MoxelVoxmorphPresetRecord& record, DWORD* index)
    {
        DWORD tag;
        memcpy(&tag, record.data, sizeof(tag));
        std::vector<std::wstring> presets = feature.values.List(L"presets");
        // The order matters: the two range checks must come before presets[tag - 1] is read. The
        // name comparison then refuses a record whose name no longer stands at that place in the
        // list.
        if (tag == 0 || tag > presets.size() || presets[tag - 1] != Own(record))
            return false;
        *index = tag - 1;
        return true;
    }
};

// ---- The defaults of the microphone path: slot 7 logs its six values and succeeds ----

class SimMicDefaults : public SimValueObject<IMoxelMicDefaults> {
public:
    using SimValueObject::SimValueObject;

    // Placeholders for slots 3 to 6, which put Restore on slot 7.
    SIM_RESERVED(3)
    SIM_RESERVED(4)
    SIM_RESERVED(5)
    SIM_RESERVED(6)

    STDMETHOD(Restore)(DWORD a, DWORD b, const GUID* c, DWORD d, DWORD e, DWORD f) override
    {
        // The GUID is passed by pointer and may be NULL, which the log shows as such instead of
        // dereferencing it.
        return LogOnly(7, std::to_wstring(a) + L"," + std::to_wstring(b) + L"," + (c ? GuidText(*c) : L"NULL") +
                              L"," + std::to_wstring(d) + L"," + std::to_wstring(e) + L"," + std::to_wstring(f));
    }
};

} // namespace

// Picks the simulated class by the interface id of the kind, so the name used in the scenario
// plays no part here. The kind is dereferenced at once and must not be NULL.
SimObject* CreateMicEffectObject(const std::wstring& node, const FeatureKind* kind)
{
    const IID& iid = *kind->iid;
    if (IsEqualIID(iid, IID_IMoxelAmbrixEnvironment))
        return new SimAmbrixEnvironment(node, kind);
    if (IsEqualIID(iid, IID_IMoxelMicReverb))
        return new SimMicReverb(node, kind);
    if (IsEqualIID(iid, IID_IMoxelEfxLoopBack))
        return new SimEfxLoopBack(node, kind);
    // The silencer has no methods beyond the common switch, so the template is used directly.
    if (IsEqualIID(iid, IID_IMoxelSilencer))
        return new SimMicSwitch<IMoxelSilencer>(node, kind);
    if (IsEqualIID(iid, IID_IMoxelPitchShift))
        return new SimPitchShift(node, kind);
    if (IsEqualIID(iid, IID_IMoxelVoxmorphPreset))
        return new SimVoxmorph(node, kind);
    if (IsEqualIID(iid, IID_IMoxelMicDefaults))
        return new SimMicDefaults(node, kind);
    // Any other interface id yields no object, which the caller has to handle.
    return nullptr;
}

} // namespace sim
