// The simulated speaker configuration: kinds "speakers" (the basic interface) and
// "speakersex" (the extended one), each with a mode list of its own.
#include <cstring>

#include "sim/MoxelSvc/SimFeature.h"

namespace sim {
namespace {

// Modes a scenario names by alias, with the record the device reports for them unless the
// scenario says otherwise.
struct ModeAlias {
    const wchar_t* alias;
    // The only field that tells some rows apart: quad and quadside share name, speakers and lfe
    // and differ in this GUID alone.
    const GUID* mode;
    const wchar_t* name;
    // Counts without the LFE channel, which lfe holds: 5point1 is 5 and 1, not 6.
    DWORD speakers;
    DWORD lfe;
};
const ModeAlias kAliases[] = {
    {L"stereo", &SPKMODE_STEREO, L"2/2.1 Speakers", 2, 0},
    {L"quad", &SPKMODE_QUAD, L"4/4.1 Speakers", 4, 0},
    {L"quadside", &SPKMODE_QUAD_SIDE, L"4/4.1 Speakers", 4, 0},
    {L"5point1", &SPKMODE_5POINT1, L"5.1 Speakers", 5, 1},
    {L"5point1side", &SPKMODE_5POINT1_SIDE, L"5.1 Speakers", 5, 1},
    {L"6point1", &SPKMODE_6POINT1, L"6.1 Speakers", 6, 1},
    {L"6point1side", &SPKMODE_6POINT1_SIDE, L"6.1 Speakers", 6, 1},
    {L"7point1", &SPKMODE_7POINT1, L"7.1 Speakers", 7, 1},
    {L"speakers", &SPKMODE_SPEAKERS, L"Speakers", 2, 0},
    {L"headphones", &SPKMODE_HEADPHONES, L"Headphones", 2, 0},
    {L"code6", &SPKMODE_CODE6, L"Mode 6", 2, 0},
};

// An exact, case-sensitive match: "quad" finds its row, "Quad" gives nullptr and ModeRecord then
// tries it as a GUID. The result points into the static table, so nobody frees it.
const ModeAlias* FindAlias(const std::wstring& text)
{
    for (const ModeAlias& alias : kAliases)
        if (text == alias.alias)
            return &alias;
    return nullptr;
}

// Mode number index of the feature as the device reports it; false past the last.
bool ModeRecord(const Feature& feature, DWORD index, SpeakerModeInfo* record)
{
    // The limit is the number of modes the scenario lists, not its "count" value, which only
    // GetModeCount reads.
    if (index >= IndexedCount(feature.values, L"mode"))
        return false;
    // The mode's own value is either an alias or a GUID in text form; anything else makes the mode
    // invalid, although IndexedCount may still include it.
    std::wstring spec = feature.values.Text(IndexedKey(L"mode", index, L""));
    const ModeAlias* alias = FindAlias(spec);
    GUID mode = GUID_NULL;
    if (alias)
        mode = *alias->mode;
    else if (!ParseGuid(spec, &mode))
        return false;
    // Nothing is written to record before this point, so after a false result the caller's buffer
    // is as it was.
    memset(record, 0, sizeof(*record));
    // The scenario's own name, speakers and lfe win one by one over the defaults. For "5point1"
    // with only speakers=4 given, the record is "5.1 Speakers", 4, 1. A mode given as a GUID has
    // that text as its name, 2 speakers and no LFE.
    FillText(record->name, feature.values.Text(IndexedKey(L"mode", index, L"name"), alias ? alias->name : spec));
    record->speakers = feature.values.Dword(IndexedKey(L"mode", index, L"speakers"), alias ? alias->speakers : 2);
    record->lfe = feature.values.Dword(IndexedKey(L"mode", index, L"lfe"), alias ? alias->lfe : 0);
    record->mode = mode;
    return true;
}

// The speaker control reached by QueryInterface of either kind while the scenario gives
// its values (ctrl=N,N,...): Enum gives them by index, slots 4 and 5 log their arguments.
class SimSpeakerCtrl : public SimValueObject<IMoxelSpeakerCtrl> {
public:
    // The kind carries the id of a speaker configuration interface, so the control's own id is
    // passed beside it.
    SimSpeakerCtrl(const std::wstring& node, const FeatureKind* kind)
        : SimValueObject(L"speakerctrl", node, node, kind, &IID_IMoxelSpeakerCtrl)
    {
    }

    STDMETHOD(Enum)(DWORD index, DWORD* value) override
    {
        SIM_BEGIN(3, static_cast<int>(index), nullptr, L"%lu,%p", index, value)
        if (!value)
            return call.Return(E_POINTER);
        // With ctrl=4,8 index 1 gives 8 and index 2 answers E_INVALIDARG, unlike the S/PDIF
        // output's EnumMode, which ends with S_FALSE.
        return call.Return(With(
            [&](Feature& feature) { return ListedNumber(feature.values, L"ctrl", index, value) ? S_OK : E_INVALIDARG; }));
    }
    STDMETHOD(Slot4)(DWORD a, DWORD b) override { return Logged(4, a, b); }
    STDMETHOD(Slot5)(DWORD a, DWORD b) override { return Logged(5, a, b); }

private:
    HRESULT Logged(int slot, DWORD a, DWORD b)
    {
        SIM_BEGIN(slot, kNoIndex, nullptr, L"%lu,%lu", a, b)
        return call.Return(S_OK);
    }
};

// Both kinds serve the extended interface's slots; the basic kind answers only its own
// interface id, so the module sees the basic interface there.
class SimSpeakers : public SimValueObject<IMoxelSpeakerConfigEx> {
public:
    using SimValueObject::SimValueObject;

    STDMETHOD(GetModeCount)(UINT* count) override
    {
        SIM_BEGIN(3, kNoIndex, nullptr, L"%p", count)
        if (!count)
            return call.Return(E_POINTER);
        // A scenario's "count" overrides the real number of modes, so the two can differ: with
        // count=3 and two modes listed, this gives 3 while GetModeInfo(2) answers E_INVALIDARG.
        return call.Return(With([&](Feature& feature) {
            *count = feature.values.Has(L"count") ? feature.values.Dword(L"count")
                                                  : IndexedCount(feature.values, L"mode");
            return S_OK;
        }));
    }
    STDMETHOD(GetModeInfo)(UINT index, SpeakerModeInfo* info) override
    {
        SIM_BEGIN(4, static_cast<int>(index), nullptr, L"%u,%p", index, info)
        if (!info)
            return call.Return(E_POINTER);
        return call.Return(
            With([&](Feature& feature) { return ModeRecord(feature, index, info) ? S_OK : E_INVALIDARG; }));
    }
    STDMETHOD(GetAltModeIndex)(DWORD* index) override { return GetValue(5, L"alt", index, 0); }
    STDMETHOD(GetCurrentMode)(UINT* index) override { return GetValue(6, L"current", index, 0); }
    STDMETHOD(SelectMode)(UINT index, DWORD flags) override
    {
        SIM_BEGIN(7, static_cast<int>(index), nullptr, L"%u,%lu", index, flags)
        return call.Return(With([&](Feature& feature) {
            // The record is built only to prove that the mode exists and can be read; its contents
            // are dropped. The flags are logged and have no other effect.
            SpeakerModeInfo record;
            return ModeRecord(feature, index, &record) ? Select(feature, index) : E_INVALIDARG;
        }));
    }
    // Each pointer may be null and is then skipped. When "current" names no valid mode, *mode
    // keeps the caller's value and the answer is still S_OK.
    STDMETHOD(GetSpeakerInfo)(GUID* mode, DWORD* physical, DWORD* fullRange) override
    {
        SIM_BEGIN(8, kNoIndex, nullptr, L"%p,%p,%p", mode, physical, fullRange)
        return call.Return(With([&](Feature& feature) {
            SpeakerModeInfo record;
            if (mode && ModeRecord(feature, feature.values.Dword(L"current"), &record))
                *mode = record.mode;
            if (physical)
                *physical = feature.values.Dword(L"physical");
            if (fullRange)
                *fullRange = feature.values.Dword(L"fullrange");
            return S_OK;
        }));
    }
    STDMETHOD(SelectModeByGuid)(const GUID* mode, DWORD channelMask, DWORD reserved, DWORD flags) override
    {
        // The call is logged before the null check, so a null mode must be printed as "NULL" here
        // rather than dereferenced.
        SIM_BEGIN(9, kNoIndex, nullptr, L"%ls,0x%lX,%lu,%lu", mode ? GuidText(*mode).c_str() : L"NULL", channelMask,
                  reserved, flags)
        if (!mode)
            return call.Return(E_POINTER);
        return call.Return(With([&](Feature& feature) {
            SpeakerModeInfo record;
            // The first match wins if two modes share a GUID, and the search ends at the first
            // index without a record. With mode 0 "stereo" and mode 1 "quad", the GUID
            // SPKMODE_QUAD fails at 0, matches at 1 and selects index 1. The mask, reserved and
            // flags play no part.
            for (DWORD i = 0; ModeRecord(feature, i, &record); ++i)
                if (IsEqualGUID(record.mode, *mode))
                    return Select(feature, i);
            return E_INVALIDARG;
        }));
    }
    STDMETHOD(Slot10)(DWORD a, DWORD b, DWORD c) override
    {
        SIM_BEGIN(10, kNoIndex, nullptr, L"%lu,%lu,%lu", a, b, c)
        return call.Return(E_NOTIMPL);
    }
    STDMETHOD(Slot11)(DWORD a, DWORD b, DWORD c, DWORD d) override
    {
        SIM_BEGIN(11, kNoIndex, nullptr, L"%lu,%lu,%lu,%lu", a, b, c, d)
        return call.Return(E_NOTIMPL);
    }

    IUnknown* QueryOther(REFIID iid) override
    {
        if (!IsEqualIID(iid, IID_IMoxelSpeakerCtrl))
            return nullptr;
        // The name holds the node but not the kind, so "speakers" and "speakersex" on one node ask
        // for the same control name.
        return SubObject(L"speakerctrl@" + m_node, L"ctrl", [](const std::wstring& node, const FeatureKind* kind) {
            return new SimSpeakerCtrl(node, kind);
        });
    }

private:
    // Checks nothing itself: both callers must have had a record for index first. The new index is
    // stored before the event is raised, and selecting the mode that is already current raises it
    // again.
    HRESULT Select(Feature& feature, DWORD index)
    {
        feature.values.Set(L"current", std::to_wstring(index));
        Raise(feature, 0, index);
        return S_OK;
    }
};

} // namespace

// Gives nullptr for a kind whose interface id is neither of the two speaker configuration ids.
SimObject* CreateSpeakerObject(const std::wstring& node, const FeatureKind* kind)
{
    if (IsEqualIID(*kind->iid, IID_IMoxelSpeakerConfig) || IsEqualIID(*kind->iid, IID_IMoxelSpeakerConfigEx))
        return new SimSpeakers(node, kind);
    return nullptr;
}

} // namespace sim
