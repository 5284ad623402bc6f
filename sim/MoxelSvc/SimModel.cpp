/*
 * Keeps the simulated device server's state in one Model: nodes (devices and endpoints) with their
 * features, the live objects, the advised sinks and the faults still to be taken. Load passes
 * scenario text line by line to LoadLine, which checks a statement against the key lists and the
 * feature table before it changes a node. While calls run, BeginCall numbers and logs each one and
 * decides whether it is switched to a failure, with SwitchedResult choosing the answer. RaiseEvent
 * and QueueRelease leave work on sinks to queued tasks, and heldSinks counts the references those
 * tasks still have to drop.
 */
#include "sim/MoxelSvc/SimModel.h"

#include <mmsystem.h>

#include <cwchar>
#include <cwctype>
#include <initializer_list>

#include "sim/LibrarySim.h"
#include "sim/MixerSim.h"
#include "sim/MoxelSim.h"
#include "sim/MoxelSvc/SimEndpointLib.h"
#include "sim/MoxelSvc/SimMixer.h"
#include "sim/MoxelSvc/SimObjects.h"
#include "sim/MoxelSvc/SimThread.h"

namespace sim {

// Event of bit-matched recording: the device server's choice, no page listens to it.
const DWORD kEventExactbitRec = 2083;

// Event codes of the decoders' values.
const EventCode kDolbyCodes[] = {
    {L"on", MOXEL_CODE_DOLBY_SWITCH},      {L"s1", MOXEL_CODE_DOLBY_SETTING1},
    {L"s2", MOXEL_CODE_DOLBY_SETTING2},    {L"s3", MOXEL_CODE_DOLBY_SETTING3},
    {L"map", MOXEL_CODE_DOLBY_MAP_MODE},   {L"boost", MOXEL_CODE_DOLBY_BOOST},
    {nullptr, 0},
};
// The dts kind also takes the key s2, which has no entry here, so EventCodeOf answers false for
// it.
const EventCode kDtsCodes[] = {
    {L"on", MOXEL_CODE_DTS_SWITCH}, {L"s1", MOXEL_CODE_DTS_SETTING1}, {L"map", MOXEL_CODE_DTS_MAP_MODE},
    {nullptr, 0},
};
// Event codes of the upmix's own values (its modes raise theirs, SimUpmix.cpp).
const EventCode kUpmixCodes[] = {
    {L"on", MOXEL_CODE_UPMIX_SWITCH}, {L"current", MOXEL_CODE_UPMIX_CURRENT}, {nullptr, 0},
};
// Microphone effects: SimSetValue of the environment's level and of the presets' keys raises
// their events; a switch tells its new state in the code, so only its object raises that
// (SimMicEffects.cpp).
const EventCode kAmbrixCodes[] = {{L"value", MOXEL_CODE_AMBRIX_LEVEL}, {nullptr, 0}};
// An empty table is not the same as no table: with this one EventCodeOf answers false for every
// key, while a null table makes it answer true with code 0.
const EventCode kNoCodes[] = {{nullptr, 0}};
const EventCode kVoxmorphCodes[] = {
    {L"presets", MOXEL_CODE_VOXMORPH_LIST}, {L"language", MOXEL_CODE_VOXMORPH_NAMES},
    {L"current", MOXEL_CODE_VOXMORPH_CURRENT}, {nullptr, 0},
};

// The feature kinds the server knows; a feature family adds its rows here and its object
// classes in a source of its own (SimFeature.h).
const FeatureKind kFeatureKinds[] = {
    {L"exactbitplay", &IID_IMoxelExactbitPlay, MOXEL_EVENT_EXACTBIT_PLAY, L"on"},
    {L"exactbitrec", &IID_IMoxelExactbitRec, kEventExactbitRec, L"on"},
    {L"feature", &IID_IMoxelFeature, 0, L"supported"},
    {L"mixerregpath", &IID_IMoxelMixerRegPath, 0, L"path"},
    {L"audioprocessing", &IID_IMoxelAudioProcessing, MOXEL_EVENT_CLOCK, L"rates rate flag current"},
    {L"devmode", &IID_IMoxelAudDevMode, 0, L"modes flags slot5 slot6 slot7 slot8"},
    {L"devicequery", &IID_IMoxelDeviceQuery, 0, L"value"},
    // Decoders, real-time encoders and the S/PDIF part (SimDecoders.cpp, SimSpdif.cpp).
    {L"dolby", &IID_IMoxelDolby, MOXEL_EVENT_DOLBY, L"on s1 s2 s3 map boost", kDolbyCodes},
    {L"dts", &IID_IMoxelDTS, MOXEL_EVENT_DTS, L"on s1 s2 map", kDtsCodes},
    {L"ddl", &IID_IMoxelDolbyDigitalLive, MOXEL_EVENT_DDL, L"on"},
    {L"dtsi", &IID_IMoxelDTSInteractive, MOXEL_EVENT_DTSI, L"on"},
    {L"spdif", &IID_IMoxelSpdif, 0,
     L"outputs inputs out#.modes out#.mode out#.spk in#.s1 in#.s2 in#.info in#.state in#.text"},
    // Wireless audio and zones (SimWireless.cpp).
    {L"wirelessctrl", &IID_IMoxelWirelessCtrl, 0, L"states seconds results t on"},
    {L"wirelessctrl2", &IID_IMoxelWirelessCtrl2, 0, L"states seconds results t on"},
    {L"wirelessecapp2", &IID_IMoxelWirelessCtrlEndpointCentricApp2, 0, L"states seconds results t on"},
    {L"wirelessrf", &IID_IMoxelWirelessRFChannel, 0, L""},
    {L"wirelessremote", &IID_IMoxelWirelessRemoteTransport, 0, L""},
    {L"wirelessstream", &IID_IMoxelWirelessStreamingEndpoint, 0, L""},
    {L"ecapp", &IID_IMoxelForEndpointCentricApp, 0, L""},
    {L"wirelesszone", &IID_IMoxelEndpointWirelessZone, 0, L""},
    {L"wirelesssignal", &IID_IMoxelEndpointWirelessSignalStrength, 0, L""},
    {L"wirelessresync", &IID_IMoxelWirelessResync, 0, L""},
    {L"zone", &IID_IMoxelZone, 0, L"count reset first second"},

    // The S/PDIF input's rate, without the S/PDIF part's inputs (SimSpdif.cpp).
    {L"spdifinrate", &IID_IMoxelSpdifInRate, 0, L"rate"},
    // Speaker configuration, headphone settings, HDMI, jacks and playback redirection.
    {L"speakers", &IID_IMoxelSpeakerConfig, MOXEL_EVENT_SPEAKERS,
     L"mode# mode#.name mode#.speakers mode#.lfe count current alt physical fullrange ctrl"},
    {L"speakersex", &IID_IMoxelSpeakerConfigEx, MOXEL_EVENT_SPEAKERS,
     L"mode# mode#.name mode#.speakers mode#.lfe count current alt physical fullrange ctrl"},
    {L"headphone", &IID_IMoxelHeadphone, MOXEL_EVENT_HEADPHONE, L"ids setting#"},
    {L"hdmi", &IID_IMoxelHdmiDevice, MOXEL_EVENT_HDMI,
     L"on out#.modes out#.mode out#.setting# out#.mask in#.modes in#.mode in#.on"},
    {L"jacks", &IID_IMoxelJackEnum, MOXEL_EVENT_JACK,
     L"jack#.functions jack#.function jack#.functionif jack#.aux jack#.flags jack#.kind jack#.mask jack#.endpoint"},
    {L"rrx", &IID_IMoxelRrx, 0, L""},
    // The upmix with its mode objects and their typed interfaces (SimUpmix.cpp).
    {L"upmix", &IID_IMoxelUpmix, MOXEL_EVENT_UPMIX,
     L"on current slot6 mode# mode#.hr mode#.typed mode#.modes mode#.rates mode#.mode mode#.min mode#.max"
     L" mode#.step mode#.extra mode#.level mode#.switch1 mode#.switch2 mode#.slot#",
     kUpmixCodes},
    // Microphone effects (SimMicEffects.cpp).
    {L"ambrixenv", &IID_IMoxelAmbrixEnvironment, MOXEL_EVENT_AMBRIX, L"on min max step fourth value eventid",
     kAmbrixCodes},
    {L"micreverb", &IID_IMoxelMicReverb, 0, L""},
    {L"efxloopback", &IID_IMoxelEfxLoopBack, 0, L"offers"},
    {L"silencer", &IID_IMoxelSilencer, MOXEL_EVENT_SILENCER, L"on", kNoCodes},
    {L"pitchshift", &IID_IMoxelPitchShift, MOXEL_EVENT_PITCHSHIFT, L"on", kNoCodes},
    {L"voxmorph", &IID_IMoxelVoxmorphPreset, MOXEL_EVENT_VOXMORPH, L"presets current language parameters lang#",
     kVoxmorphCodes},

    // The THX effects, recorders of their slots (SimTHX.cpp).
    {L"thxpanora", &IID_IMoxelTHXPanora, 0, L"on"},
    {L"thxlevelo", &IID_IMoxelTHXLevelo, 0, L"on"},
    {L"thxspeechlift", &IID_IMoxelTHXSpeechlift, 0, L"on"},
    {L"thxclarivo", &IID_IMoxelTHXClarivo, 0, L"on"},
    {L"thxsubtone", &IID_IMoxelTHXSubtone, 0, L"on on2"},
    {L"thxspeakereq", &IID_IMoxelTHXSpeakerEQ, 0, L"on"},
    {L"thxspeakermode", &IID_IMoxelTHXSpeakerMode, 0, L""},
    {L"thxspeakermode2", &IID_IMoxelTHXSpeakerMode2, 0, L""},
    {L"thxeq", &IID_IMoxelTHXGraphicEq, 0,
     L"on min max step extra level band#.min band#.max band#.step band#.extra band#.level"},
    {L"micdefaults", &IID_IMoxelMicDefaults, 0, L""},
};

// LoadLine rejects a device statement with a key outside this list before it makes the node.
const wchar_t* const kDeviceKeys =
    L"bus vendor product subsys extra revision text lookup playback recording id";
// Of these, device must name a device stated on an earlier line, and flow counts as render when it
// is left out.
const wchar_t* const kEndpointKeys = L"device flow state id nodetype";

namespace {

// "clock<N>.<key>" of the clock keys; false for other keys.
bool ClockKey(const std::wstring& key, int* index, std::wstring* rest)
{
    // A key shorter than five characters compares unequal here, so it needs no length check of its
    // own.
    if (key.compare(0, 5, L"clock") != 0)
        return false;
    size_t dot = key.find(L'.');
    // A dot at position 5 means that no digits follow the word, as in "clock.rate".
    if (dot == std::wstring::npos || dot == 5)
        return false;
    // Only digits may stand before the dot: "clock12.rate" gives index 12 and rest "rate",
    // "clockx.rate" is no clock key. On false neither output is written, and LoadLine relies on
    // that to keep the whole key in rest.
    for (size_t i = 5; i < dot; ++i)
        if (!iswdigit(key[i]))
            return false;
    *index = _wtoi(key.substr(5, dot - 5).c_str());
    *rest = key.substr(dot + 1);
    return true;
}

} // namespace

// Tells whether a change of the key has an event code. A null table accepts every key with code 0;
// otherwise the key must be listed, as "s2" in kDolbyCodes gives MOXEL_CODE_DOLBY_SETTING2. On
// false the code is 0 as well.
bool EventCodeOf(const EventCode* codes, const std::wstring& key, DWORD* code)
{
    *code = 0;
    if (!codes)
        return true;
    // The entry with a null key ends the walk, so each table must close with one.
    for (const EventCode* entry = codes; entry->key; ++entry) {
        if (key == entry->key) {
            *code = entry->code;
            return true;
        }
    }
    return false;
}

// The comparison is exact and the table's names are lower case, so LoadLine lowers the scenario's
// word first. The result points into a constant table and stays valid while the program runs,
// which lets a Feature keep it.
const FeatureKind* FindFeatureKind(const std::wstring& name)
{
    for (const FeatureKind& kind : kFeatureKinds)
        if (name == kind.name)
            return &kind;
    return nullptr;
}

// Should two rows share an interface id, the earlier row is the one found.
const FeatureKind* FindFeatureKind(REFIID iid)
{
    for (const FeatureKind& kind : kFeatureKinds)
        if (IsEqualIID(iid, *kind.iid))
            return &kind;
    return nullptr;
}

// Null tells LoadLine that the node lacks the feature and that it has to add one; otherwise a
// repeated statement updates the feature found here.
Feature* Node::FindFeature(const std::wstring& kind)
{
    for (Feature& feature : features)
        if (kind == feature.kind->name)
            return &feature;
    return nullptr;
}

Feature* Node::FindFeature(REFIID iid)
{
    for (Feature& feature : features)
        if (IsEqualIID(iid, *feature.kind->iid))
            return &feature;
    return nullptr;
}

// Matches a whole name or its part before '@' or '#': "dev" matches "dev", "dev@x" and "dev#2" but
// not "dev2". An empty target matches every name.
bool TargetMatches(const std::wstring& target, const std::wstring& name)
{
    if (target.empty())
        return true;
    // A name shorter than the target fails here, so the index in the next test stays within the
    // name.
    if (name.compare(0, target.size(), target) != 0)
        return false;
    return name.size() == target.size() || name[target.size()] == L'@' || name[target.size()] == L'#';
}

// ---- Model ----

Model& Model::Get()
{
    // Built on the first call. Get takes no lock itself; the queued tasks below take ModelLock
    // before they touch the model through it.
    static Model model;
    return model;
}

// Devices and endpoints share one set of names, and LoadLine refuses a name already in use, so at
// most one loaded node can match.
Node* Model::FindNode(const std::wstring& name)
{
    for (Node& node : nodes)
        if (node.name == name)
            return &node;
    return nullptr;
}

// A node of the other sort counts as not found: an endpoint's name asked for as a device gives
// null.
Node* Model::FindNode(const std::wstring& name, bool isEndpoint)
{
    Node* node = FindNode(name);
    return node && node->isEndpoint == isEndpoint ? node : nullptr;
}

std::vector<Node*> Model::Devices()
{
    std::vector<Node*> devices;
    for (Node& node : nodes)
        if (!node.isEndpoint)
            devices.push_back(&node);
    return devices;
}

void Model::Forget(SimObject* object)
{
    auto it = live.find(object->Key());
    // The entry goes only if it still holds this very object; one registered later under the same
    // key stays.
    if (it != live.end() && it->second == object)
        live.erase(it);
}

// Several interface pointers may belong to one object, so each live object is asked whether it
// owns this one instead of comparing addresses.
SimObject* Model::FindObject(IUnknown* anyInterface)
{
    for (auto& entry : live)
        if (entry.second->Owns(anyInterface))
            return entry.second;
    return nullptr;
}

// Queues one notification for each sink advised under exactly this name and returns their number,
// 0 when there is none. The count says what was queued, not what has been delivered.
int Model::RaiseEvent(const std::wstring& name, DWORD eventId, DWORD code, DWORD value)
{
    auto it = advises.find(name);
    if (it == advises.end())
        return 0;
    int queued = 0;
    for (const AdviseRecord& record : it->second) {
        // The task may run after the record is gone, so it captures copies of the sink and the
        // context.
        INotifySink* sink = record.sink;
        void* context = record.context;
        // This reference keeps the sink alive until its task has run, even if its owner lets go of
        // it in between. heldSinks rises with it and falls again in the task.
        sink->AddRef();
        ++heldSinks;
        QueueTask([=] {
            sink->OnNotify(eventId, code, value, context);
            sink->Release();
            // Taken only now, so that the sink's OnNotify and Release run without this task
            // holding the lock; the counter alone needs it.
            ModelLock lock;
            --Model::Get().heldSinks;
        });
        ++queued;
    }
    return queued;
}

// Gives up a reference the model already holds, after the delay. Neither the reference nor its
// count in heldSinks is added here, so both must exist before the call.
void Model::QueueRelease(INotifySink* sink, DWORD delayMs)
{
    QueueTask(
        [=] {
            sink->Release();
            ModelLock lock;
            --Model::Get().heldSinks;
        },
        delayMs);
}

// Takes the first fault in list order that fits the slot, name and index. A positive count is used
// up call by call: with 2 it serves two calls and is then removed. A count of 0 is never lowered,
// so that fault stays.
bool Model::TakeFault(const std::wstring& name, int slot, int index, Fault* fault)
{
    for (auto it = faults.begin(); it != faults.end(); ++it) {
        if (it->slot != slot || !TargetMatches(it->target, name))
            continue;
        // A fault stored with kNoIndex fits whatever index the call has.
        if (it->index != kNoIndex && it->index != index)
            continue;
        *fault = *it;
        // The caller's copy was made before this, so it shows the count before this use and
        // outlives the erased entry.
        if (it->count > 0 && --it->count == 0)
            faults.erase(it);
        return true;
    }
    return false;
}

// ---- The sweep's switch ----

namespace {

// AUDCLNT_E_DEVICE_INVALIDATED: what Core Audio's objects of an endpoint that went away answer.
const HRESULT kEndpointInvalidated = static_cast<HRESULT>(0x88890004);
const HRESULT kEndpointNotFound = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);

bool Among(const std::wstring& call, std::initializer_list<const wchar_t*> names)
{
    for (const wchar_t* name : names)
        if (call == name)
            return true;
    return false;
}

// What a switched call answers: a real component's failure for that call. gone: the device
// has gone away (every call from k on fails), else the one call failed.
HRESULT SwitchedResult(CallKind kind, const std::wstring& call, int slot, bool gone)
{
    switch (kind) {
    case CallKind::DeviceServer:
        // Slot 0 of a COM interface is QueryInterface, which refuses an interface the same way
        // whether or not the device is gone.
        return slot == 0 ? E_NOINTERFACE : gone ? kGone : E_FAIL;
    case CallKind::Library: {
        // The service behind the libraries did not answer; once the device is gone, the
        // calls about an ASIO device find none, those about an endpoint find no endpoint.
        bool asio = call.find(L"ASIO") != std::wstring::npos || call.find(L"Encoder") != std::wstring::npos ||
                    call.compare(0, 9, L"PortProbe") == 0;
        return static_cast<HRESULT>(!gone ? SIM_QZ_NO_RESPONSE : asio ? SIM_QZ_UNKNOWN_DEVICE : SIM_QZ_UNKNOWN_ENDPOINT);
    }
    case CallKind::CoreAudio:
        // Tested before gone, so QueryInterface gives the same answer in both modes; the name may
        // stand alone or after a class prefix.
        if (call == L"QueryInterface" || call.find(L"::QueryInterface") != std::wstring::npos)
            return E_NOINTERFACE;
        if (!gone)
            return E_FAIL;
        if (call == L"CreateInstance")
            return REGDB_E_CLASSNOTREG;
        // Calls that look up an endpoint report that it is not found; calls on an object already
        // obtained report that its device is invalidated.
        return Among(call, {L"GetDevice", L"GetDefaultAudioEndpoint", L"Item"}) ? kEndpointNotFound
                                                                               : kEndpointInvalidated;
    case CallKind::MixerLibrary:
        return static_cast<HRESULT>(MIXSIM_NO_DEVICE);
    case CallKind::Winmm:
        // The ...GetNumDevs functions answer a count: none.
        if (call.find(L"GetNumDevs") != std::wstring::npos)
            return 0;
        return static_cast<HRESULT>(gone ? MMSYSERR_NODRIVER : MMSYSERR_ERROR);
    // LoadCounted looks only at the switched flag and logs E_FAIL by itself.
    case CallKind::Load:
        return E_FAIL;
    }
    return E_FAIL;
}

} // namespace

// Counts calls of all kinds in one sequence. With k = 3, SIM_CALL_FAILS switches the third call
// alone and SIM_CALLS_FAIL_FROM the third and all later ones. When the returned switched flag is
// set, the caller answers with the returned result; otherwise it does its work and sets the
// entry's result, as LoadCounted does.
BegunCall Model::BeginCall(CallKind kind, CallLog& callLog, const std::wstring& name, int slot,
                           const std::wstring& text, const std::wstring& call)
{
    CallSwitch& s = callSwitch;
    LONG ordinal = ++s.ordinal;
    // SIM_CALLS_NUMBERED is a flag added to the mode, so it is masked out before the mode is
    // compared.
    int mode = s.mode & ~SIM_CALLS_NUMBERED;
    bool switched = (mode == SIM_CALL_FAILS && ordinal == s.k) || (mode == SIM_CALLS_FAIL_FROM && ordinal >= s.k);
    // The longest mark, with a number of eleven characters, takes 29 characters and so fits with
    // its NUL.
    wchar_t mark[40];
    swprintf(mark, 40, switched ? L" [call %ld: switched]" : L" [call %ld]", static_cast<long>(ordinal));
    // Unswitched calls get their number in the log only on request, so the log otherwise keeps its
    // plain text.
    std::wstring logged = switched || (s.mode & SIM_CALLS_NUMBERED) ? text + mark : text;
    if (!switched)
        return BegunCall{callLog.Add(name, slot, logged), false, S_OK};
    // Keeps the text of call k alone, without the mark; calls that fail after it do not overwrite
    // it.
    if (ordinal == s.k)
        s.switched = text;
    HRESULT result = SwitchedResult(kind, call.empty() ? name : call, slot, mode == SIM_CALLS_FAIL_FROM);
    return BegunCall{callLog.Add(name, slot, logged), true, result};
}

// Loads nothing itself: loads says whether the file would load, and a switched call turns that
// into a failure. The attempt is counted and logged even when loads is false.
bool LoadCounted(const std::wstring& file, bool loads)
{
    Model& model = Model::Get();
    BegunCall begun = model.BeginCall(CallKind::Load, model.log, L"LoadLibrary", -1, L"LoadLibrary(" + file + L")");
    loads = loads && !begun.switched;
    model.log.SetResult(begun.entry, loads ? S_OK : E_FAIL);
    return loads;
}

// ---- Scenario ----

bool Model::Load(const std::wstring& text)
{
    return LoadLines(text, [this](const std::wstring& line, std::wstring* error) { return LoadLine(line, error); },
                     &lastError);
}

// Applies one statement, or returns false with error set. The device, endpoint and feature
// branches finish their checks before they change the model, so a line they reject leaves it as it
// was.
bool Model::LoadLine(const std::wstring& line, std::wstring* error)
{
    std::vector<std::wstring> words;
    if (!SplitWords(line, &words, error))
        return false;
    // A line without words is accepted and does nothing.
    if (words.empty())
        return true;
    // Only the statement word is lowered here; names of nodes keep their case and must be written
    // alike everywhere.
    const std::wstring statement = Lower(words[0]);
    // Mixer devices of the simulated mixer library (SimMixer.cpp).
    if (IsMixerStatement(statement))
        return LoadMixerStatement(words, error);
    Values values;
    // The values start after the statement and the node's name, and for a feature after its kind
    // too, as in "feature dev1 dolby on=1".
    if (!ParseValues(words, statement == L"feature" ? 3 : 2, &values, error))
        return false;

    if (statement == L"device" || statement == L"endpoint") {
        bool isEndpoint = statement == L"endpoint";
        const wchar_t* keys = isEndpoint ? kEndpointKeys : kDeviceKeys;
        for (const auto& entry : values.All()) {
            if (!KeyAllowed(keys, entry.first)) {
                *error = L"unknown key '" + entry.first + L"'";
                return false;
            }
        }
        // The name must be new among devices and endpoints together, since FindNode looks through
        // both.
        if (FindNode(words[1])) {
            *error = L"'" + words[1] + L"' exists already";
            return false;
        }
        if (isEndpoint && !FindNode(values.Text(L"device"), false)) {
            *error = L"endpoint '" + words[1] + L"' needs device=<an existing device>";
            return false;
        }
        // The default serves this check only; the node keeps the fields as written, without an
        // added flow.
        std::wstring flow = values.Text(L"flow", L"render");
        if (isEndpoint && flow != L"render" && flow != L"capture") {
            *error = L"flow is render or capture";
            return false;
        }
        Node node;
        node.isEndpoint = isEndpoint;
        node.name = words[1];
        node.fields = values;
        nodes.push_back(node);
        return true;
    }

    if (statement == L"feature") {
        Node* node = FindNode(words[1]);
        if (!node) {
            *error = L"no device or endpoint '" + words[1] + L"'";
            return false;
        }
        const FeatureKind* kind = FindFeatureKind(Lower(words[2]));
        if (!kind) {
            *error = L"unknown feature kind '" + words[2] + L"'";
            return false;
        }
        // Collects the values under their final keys first, so that an unknown key later in the
        // line leaves the feature untouched.
        Values normal;
        for (const auto& entry : values.All()) {
            int index;
            std::wstring rest = entry.first;
            bool clock = kind->iid == &IID_IMoxelAudioProcessing;
            // For audio processing, a key with a clock number stays as it is, and rest becomes the
            // part after the dot for the check below.
            if (clock && ClockKey(entry.first, &index, &rest)) {
                normal.Set(entry.first, entry.second);
            } else if (clock && entry.first != L"current") {
                // A bare key means the first clock: "rate" is stored as "clock0.rate". The key
                // current belongs to no single clock and keeps its name.
                normal.Set(L"clock0." + entry.first, entry.second);
            } else {
                normal.Set(entry.first, entry.second);
            }
            // Checks the key without its clock prefix, so "clock1.rate" passes because the kind
            // lists "rate".
            if (!KeyAllowed(kind->keys, rest)) {
                *error = L"unknown key '" + entry.first + L"' for " + kind->name;
                return false;
            }
        }
        Feature* feature = node->FindFeature(kind->name);
        if (!feature) {
            node->features.push_back(Feature{kind, Values(), Values()});
            // The address is taken after the push, since adding an element may move the others.
            feature = &node->features.back();
        }
        // Values and defaults receive the same entries, so they agree for the keys of this line;
        // keys from earlier statements that it does not name keep what they had.
        for (const auto& entry : normal.All()) {
            feature->values.Set(entry.first, entry.second);
            feature->defaults.Set(entry.first, entry.second);
        }
        return true;
    }

    // The ASIO devices of the maker's libraries (SimLibraries.cpp).
    if (statement == L"asio")
        return LoadAsioStatement(words[1], values, error);
    // The volumes and mutes of the endpoint library (SimEndpointLib.cpp).
    if (statement == L"epaudio")
        return LoadEndpointAudioStatement(words[1], values, error);

    *error = L"unknown statement '" + words[0] + L"'";
    // Values are parsed before this point, so a line with both an unknown statement and bad values
    // reports the values.
    return false;
}

} // namespace sim
