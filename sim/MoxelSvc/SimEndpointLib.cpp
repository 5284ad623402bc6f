// The endpoint library in the model (sim/LibrarySim.h): the volume and mute of every
// endpoint that Core Audio knows, the volume and mute of the playback of each input
// endpoint, the handles and callback registrations QZAudEp.dll hands out, and the global
// monitorings of input endpoints.
#include "sim/MoxelSvc/SimEndpointLib.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "sim/LibrarySim.h"
#include "sim/MoxelSvc/SimCoreAudio.h"
#include "sim/MoxelSvc/SimLibraryCall.h"
#include "sim/MoxelSvc/SimModel.h"
#include "sim/MoxelSvc/SimThread.h"
#include "sim/SimFacades.h"

namespace sim {
namespace {

// What an endpoint has; one that the scenario does not name has the defaults.
struct EndpointAudio {
    float volume = 1.0f;
    bool muted = false;
    // The playback of an input endpoint.
    float outputVolume = 1.0f;
    bool outputMuted = false;
};

// The four kinds share one handle map, and a lookup names the kind it expects, so a handle from a
// volume open cannot be closed as a mute. The first two come from opens, the last two from
// callback registrations; IsCallback draws that line.
enum class HandleKind { OutputVolume, OutputMute, VolumeCallback, ControlChangeCallback };

// One record serves all four kinds. volumeCallback is set for VolumeCallback alone and
// changeCallback for ControlChangeCallback alone; an opened output volume or mute has neither, and
// its context is 0. The records are brace-initialised by position, so the order of the fields
// matters to Open and to both registrations.
struct LibraryHandle {
    HandleKind kind;
    std::wstring endpoint;
    tagQZPARTSUBTYPE part;
    QZAUDVOLUMECALLBACK volumeCallback;
    QZAUDCONTROLCHANGECALLBACK changeCallback;
    LONG context;
};

// A monitoring is identified by its input and output together. The same input may be monitored
// through several outputs at once, as separate entries.
struct InputMonitor {
    std::wstring input;
    std::wstring output;
    // Kept from the start call; it takes no part in comparing entries.
    DWORD parameter;
};

// The state shared by the facade and the Sim functions at the end. Its methods take no lock
// themselves: whoever calls them must hold the model lock for as long as a returned record pointer
// is in use.
struct EndpointLibModel {
    // Mostly reached through operator[], which creates a record with the defaults above for an id
    // not seen before. An endpoint that nothing has set therefore reads as volume 1.0 and not
    // muted.
    std::map<std::wstring, EndpointAudio> audio;  // by endpoint id
    // Each handle is the address of its record, so that no id string a caller passes in a
    // handle's place can be taken for a live handle.
    std::map<const void*, std::unique_ptr<LibraryHandle>> handles;
    std::vector<InputMonitor> monitors;

    static EndpointLibModel& Get()
    {
        static EndpointLibModel model;
        return model;
    }

    // The pointer is compared as a key and not dereferenced, so any value may be passed, null
    // included. A handle of another kind gives null, just like an unknown one.
    LibraryHandle* Find(const void* handle, HandleKind kind)
    {
        auto it = handles.find(handle);
        return it != handles.end() && it->second->kind == kind ? it->second.get() : nullptr;
    }

    void* Add(const LibraryHandle& record)
    {
        auto owned = std::make_unique<LibraryHandle>(record);
        // The address must be taken before the move, which leaves owned empty. Moving the
        // unique_ptr into the map does not move the record, so the address stays valid as the
        // handle until the entry is erased.
        const void* handle = owned.get();
        handles[handle] = std::move(owned);
        return const_cast<void*>(handle);
    }

    // Erasing the entry also destroys the record. Closing the same handle twice in a row thus
    // gives 0 and then SIM_QZ_BAD_HANDLE.
    DWORD Remove(const void* handle, HandleKind kind)
    {
        if (!Find(handle, kind))
            return SIM_QZ_BAD_HANDLE;
        handles.erase(handle);
        return 0;
    }

    // Removes the registrations as if they had been unregistered, and leaves opened volumes and
    // mutes alone. A delivery already queued for a dropped handle finds nothing in Find and skips
    // it.
    LONG DropCallbacks()
    {
        LONG count = 0;
        for (auto it = handles.begin(); it != handles.end();) {
            if (IsCallback(*it->second)) {
                // erase returns the iterator after the removed entry, so the loop must not advance
                // again here; incrementing the erased iterator would be undefined.
                it = handles.erase(it);
                ++count;
            } else {
                ++it;
            }
        }
        return count;
    }

    static bool IsCallback(const LibraryHandle& handle)
    {
        return handle.kind == HandleKind::VolumeCallback || handle.kind == HandleKind::ControlChangeCallback;
    }

    // Splits the map into two groups by one test. With one opened mute and two volume callbacks,
    // Count(false) is 1 and Count(true) is 2.
    LONG Count(bool callbacks) const
    {
        LONG count = 0;
        for (const auto& entry : handles) {
            if (IsCallback(*entry.second) == callbacks)
                ++count;
        }
        return count;
    }
};

EndpointLibModel& Library()
{
    return EndpointLibModel::Get();
}

// 0 when Core Audio knows an endpoint of that id (an input endpoint when inputOnly).
DWORD CheckEndpoint(LPCWSTR id, bool inputOnly)
{
    // The order of the tests decides the result code: null is a bad argument, an empty id means no
    // endpoint, and the model is asked after those two.
    if (!id)
        return SIM_QZ_BAD_ARGUMENT;
    if (!*id)
        return SIM_QZ_NO_ENDPOINT;
    EDataFlow flow = eRender;
    // A render endpoint given where an input is required gets the same code as an id that Core
    // Audio does not know. The flow is looked at only when the lookup succeeded.
    if (!CoreAudioEndpointFlow(id, &flow) || (inputOnly && flow != eCapture))
        return SIM_QZ_UNKNOWN_ENDPOINT;
    return 0;
}

std::wstring ContextText(const GUID* context)
{
    // The log text keeps a missing context visible as NULL, whereas SetLevel announces it as
    // GUID_NULL.
    return context ? GuidText(*context) : L"NULL";
}

// The deliveries of a change, on the simulator's thread, after the call that made it has
// returned: every callback of the kind registered on the endpoint at the time of the change
// and still registered at delivery. The model lock is held while they run, so an unregister
// on another thread returns only after the callback has, and none comes later.
template <class Deliver>
void QueueCallbacks(const std::wstring& endpoint, HandleKind kind, tagQZPARTSUBTYPE part, Deliver deliver)
{
    // Holds handle values to look up again later, not records to use. A callback registered after
    // this point is not in the list and gets nothing of this change.
    std::vector<const void*> targets;
    for (const auto& entry : Library().handles) {
        const LibraryHandle& handle = *entry.second;
        // The part matters for control-change callbacks alone: one registered for the mute part is
        // not told of a volume change. For volume callbacks the part argument is ignored.
        if (handle.kind == kind && handle.endpoint == endpoint &&
            (kind != HandleKind::ControlChangeCallback || handle.part == part))
            targets.push_back(entry.first);
    }
    if (targets.empty())
        return;
    // Everything is captured by value, because the task runs after the caller's strings and record
    // are gone.
    QueueTask([targets, endpoint, kind, deliver] {
        ModelLock lock;
        for (const void* target : targets) {
            // Looked up anew for each target, since a callback run earlier in this loop may have
            // unregistered a later one. The kind and endpoint are tested again because the address
            // of a destroyed record can be given to a new one.
            LibraryHandle* handle = Library().Find(target, kind);
            if (handle && handle->endpoint == endpoint)
                deliver(*handle);
        }
    });
}

// A change of the endpoint's own volume or mute (volume callbacks), or of the volume
// (part 1) or mute (part 2) of its playback (control-change callbacks of that part).
void AnnounceVolume(const std::wstring& endpoint, const GUID& context)
{
    const EndpointAudio& audio = Library().audio[endpoint];
    // A snapshot taken at the change, not at delivery. Setting the volume to 0.3 and then to 0.8
    // queues two records, and a callback registered throughout sees 0.3 first if the tasks run in
    // order. A change of either value reports both volume and mute.
    QZAUDVOLUMERECORD record = {};
    record.eventContext = context;
    record.muted = audio.muted ? TRUE : FALSE;
    record.masterVolume = audio.volume;
    QueueCallbacks(endpoint, HandleKind::VolumeCallback, QZPARTSUBTYPE_VOLUME,
                   [record](const LibraryHandle& handle) { handle.volumeCallback(&record, handle.context); });
}

void AnnounceControlChange(const std::wstring& input, tagQZPARTSUBTYPE part, const GUID& context)
{
    // The new level or mute state is not put in this record; it names the part and the context. A
    // receiver that wants the value has to read it through GetOutputVolume or GetOutputMute.
    QZAUDCONTROLCHANGERECORD record = {};
    record.subtype = part;
    record.eventContext = context;
    QueueCallbacks(input, HandleKind::ControlChangeCallback, part,
                   [record](const LibraryHandle& handle) { handle.changeCallback(&record, handle.context); });
}

bool Monitored(const std::wstring& input, const std::wstring& output)
{
    // Compares the pair alone, so a monitoring counts as running whatever parameter it was started
    // with.
    const std::vector<InputMonitor>& monitors = Library().monitors;
    return std::any_of(monitors.begin(), monitors.end(),
                       [&](const InputMonitor& m) { return m.input == input && m.output == output; });
}

// Ends the monitoring of the input through the output, if it runs.
void Forget(const std::wstring& input, const std::wstring& output)
{
    // Removing a pair that is not in the list changes nothing, so callers need not test for it
    // first.
    std::vector<InputMonitor>& monitors = Library().monitors;
    monitors.erase(std::remove_if(monitors.begin(), monitors.end(),
                                  [&](const InputMonitor& m) { return m.input == input && m.output == output; }),
                   monitors.end());
}

// A monitoring started or stopped: the broadcast to every top-level window, after the call.
void AnnounceMonitoring()
{
    // Both message parameters are 0: a window learns that some monitoring changed, not which one,
    // and has to ask for the status. The message is posted, so the task does not wait for the
    // windows to handle it.
    QueueTask([] { PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(QZAUDEP_INPUT_MONITOR_MESSAGE), 0, 0); });
}

// The keys of the scenario statement and SimSetEndpointAudio, and what each changes.
struct AudioKey {
    const wchar_t* name;
    bool input;   // only an input endpoint has it
    bool isFlag;  // a mute: 0 or 1
    float EndpointAudio::*level;
    bool EndpointAudio::*flag;
};
// In each row just one of the two member pointers is set, and isFlag tells which. Store and Read
// pick by isFlag without testing for null, so a row where the two disagree would dereference a
// null member pointer. The names are also spelled out in the facade's calls to Key.
const AudioKey kAudioKeys[] = {
    {L"volume", false, false, &EndpointAudio::volume, nullptr},
    {L"mute", false, true, nullptr, &EndpointAudio::muted},
    {L"outvolume", true, false, &EndpointAudio::outputVolume, nullptr},
    {L"outmute", true, true, nullptr, &EndpointAudio::outputMuted},
};

// The match is exact, including case. An unknown name gives null, which callers with names from
// outside must test.
const AudioKey* FindAudioKey(const std::wstring& name)
{
    for (const AudioKey& key : kAudioKeys)
        if (name == key.name)
            return &key;
    return nullptr;
}

void Store(EndpointAudio& audio, const AudioKey& key, float value)
{
    if (key.isFlag)
        audio.*key.flag = value != 0.0f;
    else
        audio.*key.level = value;
}

// Gives a flag as 1.0 or 0.0, so that levels and mutes can share one path. Store turns the same
// numbers back into the flag.
float Read(const EndpointAudio& audio, const AudioKey& key)
{
    return key.isFlag ? (audio.*key.flag ? 1.0f : 0.0f) : audio.*key.level;
}

// What a change of the key announces, with the event context given.
void Announce(const std::wstring& endpoint, const AudioKey& key, const GUID& context)
{
    // The endpoint's own volume and mute share one kind of announcement. The playback of an input
    // has one per part: "outmute" goes to the mute part, "outvolume" to the volume part.
    if (!key.input)
        AnnounceVolume(endpoint, context);
    else
        AnnounceControlChange(endpoint, key.isFlag ? QZPARTSUBTYPE_MUTE : QZPARTSUBTYPE_VOLUME, context);
}

const AudioKey& Key(const wchar_t* name)
{
    // Dereferenced without a test, so the name must be one from kAudioKeys. It is for literals in
    // the code, not for names from a caller.
    return *FindAudioKey(name);
}

// No handle comes of an open or a registration that fails, whatever made it fail.
void ClearHandle(void** handle)
{
    if (handle)
        *handle = nullptr;
}

// Holds no state of its own; everything lives in Library(). A method logs its call through
// SIM_LIBRARY_BEGIN, leaves the work to the private helpers, which answer 0 or a SIM_QZ code, and
// returns that code through Done.
class EndpointLibrary : public EndpointLibraryFacade {
public:
    tagQZAUDENDPOINTRESULT StartInputMonitor(LPCWSTR input, LPCWSTR output, DWORD parameter) override
    {
        SIM_LIBRARY_BEGIN(L"QZStartGlobalMonitorAudioInputEndpoint", L"%ls,%ls,0x%lX", Text(input).c_str(),
                          Text(output).c_str(), parameter)
        ModelLock lock;
        // Both ids are checked before anything changes, so a refused start leaves a running
        // monitoring as it was and broadcasts nothing.
        if (DWORD refused = CheckMonitor(input, output))
            return Done(call, refused);
        // Keeps at most one entry per pair. Starting the same pair with parameter 1 and then with
        // 2 leaves a single entry with 2, and one Forget is enough to end it.
        Forget(input, output);
        Library().monitors.push_back(InputMonitor{input, output, parameter});
        AnnounceMonitoring();
        return Done(call, 0);
    }
    tagQZAUDENDPOINTRESULT StopInputMonitor(LPCWSTR input, LPCWSTR output) override
    {
        SIM_LIBRARY_BEGIN(L"QZStopGlobalMonitorAudioInputEndpoint", L"%ls,%ls", Text(input).c_str(),
                          Text(output).c_str())
        ModelLock lock;
        if (DWORD refused = CheckMonitor(input, output))
            return Done(call, refused);
        // Stopping a pair that is not running also succeeds, and the broadcast goes out all the
        // same.
        Forget(input, output);
        AnnounceMonitoring();
        return Done(call, 0);
    }
    tagQZAUDENDPOINTRESULT InputMonitorStatus(LPCWSTR input, LPCWSTR output, BOOL* active) override
    {
        SIM_LIBRARY_BEGIN(L"QZGetGlobalMonitorAudioInputEndpointStatus", L"%ls,%ls,%p", Text(input).c_str(),
                          Text(output).c_str(), active)
        ModelLock lock;
        if (DWORD refused = CheckMonitor(input, output))
            return Done(call, refused);
        // Tested after the endpoints: with an unknown input and a null active, the caller gets the
        // endpoint's code.
        if (!active)
            return Done(call, SIM_QZ_BAD_ARGUMENT);
        *active = Monitored(input, output) ? TRUE : FALSE;
        return Done(call, 0);
    }

    tagQZAUDENDPOINTRESULT GetMasterVolume(LPCWSTR endpoint, int channel, float* volume) override
    {
        // The channel goes into the log and has no other effect; there is one level per endpoint,
        // whichever channel is asked for.
        SIM_LIBRARY_BEGIN(L"QZGetMasterVolume", L"%ls,%d,%p", Text(endpoint).c_str(), channel, volume)
        return Done(call, GetLevel(endpoint, Key(L"volume"), volume));
    }
    tagQZAUDENDPOINTRESULT SetMasterVolume(LPCWSTR endpoint, int channel, float volume,
                                           const GUID* eventContext) override
    {
        SIM_LIBRARY_BEGIN(L"QZSetMasterVolume", L"%ls,%d,%ls,%ls", Text(endpoint).c_str(), channel,
                          FloatText(volume).c_str(), ContextText(eventContext).c_str())
        return Done(call, SetLevel(endpoint, Key(L"volume"), volume, eventContext));
    }
    tagQZAUDENDPOINTRESULT GetMute(LPCWSTR endpoint, BOOL* muted) override
    {
        SIM_LIBRARY_BEGIN(L"QZGetMute", L"%ls,%p", Text(endpoint).c_str(), muted)
        return Done(call, GetFlag(endpoint, Key(L"mute"), muted));
    }
    tagQZAUDENDPOINTRESULT SetMute(LPCWSTR endpoint, BOOL muted, const GUID* eventContext) override
    {
        SIM_LIBRARY_BEGIN(L"QZSetMute", L"%ls,%d,%ls", Text(endpoint).c_str(), muted, ContextText(eventContext).c_str())
        return Done(call, SetFlag(endpoint, Key(L"mute"), muted, eventContext));
    }

    tagQZAUDENDPOINTRESULT OpenOutputVolume(LPCWSTR input, void** handle) override
    {
        // Cleared ahead of everything else, so the caller's handle is null even if the call ends
        // before Register runs.
        ClearHandle(handle);
        SIM_LIBRARY_BEGIN(L"QZOpenMasterVolumeForTheOutputVolumeOfAudioInputEndpoint", L"%ls,%p", Text(input).c_str(),
                          handle)
        return Done(call, Open(input, HandleKind::OutputVolume, handle));
    }
    tagQZAUDENDPOINTRESULT OpenOutputMute(LPCWSTR input, void** handle) override
    {
        ClearHandle(handle);
        SIM_LIBRARY_BEGIN(L"QZOpenMuteForTheOutputVolumeOfAudioInputEndpoint", L"%ls,%p", Text(input).c_str(), handle)
        return Done(call, Open(input, HandleKind::OutputMute, handle));
    }
    tagQZAUDENDPOINTRESULT GetOutputVolume(void* handle, int channel, float* volume) override
    {
        SIM_LIBRARY_BEGIN(L"QZGetMasterVolumeForTheOutputVolumeOfAudioInputEndpoint", L"%p,%d,%p", handle, channel,
                          volume)
        ModelLock lock;
        std::wstring input;
        // The handle is turned into the input's id first, and the rest works as for a call by id.
        // The helper then takes the model lock a second time on this thread, so ModelLock has to
        // be re-entrant.
        if (DWORD refused = InputOf(handle, HandleKind::OutputVolume, &input))
            return Done(call, refused);
        return Done(call, GetLevel(input.c_str(), Key(L"outvolume"), volume));
    }
    tagQZAUDENDPOINTRESULT SetOutputVolume(void* handle, int channel, float volume, const GUID* eventContext) override
    {
        SIM_LIBRARY_BEGIN(L"QZSetMasterVolumeForTheOutputVolumeOfAudioInputEndpoint", L"%p,%d,%ls,%ls", handle,
                          channel, FloatText(volume).c_str(), ContextText(eventContext).c_str())
        ModelLock lock;
        std::wstring input;
        if (DWORD refused = InputOf(handle, HandleKind::OutputVolume, &input))
            return Done(call, refused);
        // SetLevel checks the endpoint again, so a live handle does not help once Core Audio no
        // longer knows its input: the result is then SIM_QZ_UNKNOWN_ENDPOINT.
        return Done(call, SetLevel(input.c_str(), Key(L"outvolume"), volume, eventContext));
    }
    tagQZAUDENDPOINTRESULT GetOutputMute(const void* handleOrInput, BOOL* muted) override
    {
        SIM_LIBRARY_BEGIN(L"QZGetMuteForTheOutputVolumeOfAudioInputEndpoint", L"%ls,%p",
                          MuteTargetText(handleOrInput).c_str(), muted)
        ModelLock lock;
        std::wstring input;
        if (DWORD refused = MuteTarget(handleOrInput, &input))
            return Done(call, refused);
        return Done(call, GetFlag(input.c_str(), Key(L"outmute"), muted));
    }
    tagQZAUDENDPOINTRESULT SetOutputMute(const void* handleOrInput, BOOL muted, const GUID* eventContext) override
    {
        SIM_LIBRARY_BEGIN(L"QZSetMuteForTheOutputVolumeOfAudioInputEndpoint", L"%ls,%d,%ls",
                          MuteTargetText(handleOrInput).c_str(), muted, ContextText(eventContext).c_str())
        ModelLock lock;
        std::wstring input;
        if (DWORD refused = MuteTarget(handleOrInput, &input))
            return Done(call, refused);
        return Done(call, SetFlag(input.c_str(), Key(L"outmute"), muted, eventContext));
    }
    tagQZAUDENDPOINTRESULT CloseOutputVolume(void* handle) override
    {
        return TakeBack(L"QZCloseMasterVolumeForTheOutputVolumeOfAudioInputEndpoint", handle, HandleKind::OutputVolume);
    }
    tagQZAUDENDPOINTRESULT CloseOutputMute(void* handle) override
    {
        return TakeBack(L"QZCloseMuteForTheOutputVolumeOfAudioInputEndpoint", handle, HandleKind::OutputMute);
    }

    tagQZAUDENDPOINTRESULT RegisterVolumeCallback(LPCWSTR endpoint, QZAUDVOLUMECALLBACK callback, LONG context,
                                                  void** handle) override
    {
        ClearHandle(handle);
        SIM_LIBRARY_BEGIN(L"QZRegisterVolumeCallback", L"%ls,%p,0x%lX,%p", Text(endpoint).c_str(),
                          reinterpret_cast<void*>(callback), context, handle)
        return Done(call, Register(endpoint, false, callback != nullptr, handle,
                                   {HandleKind::VolumeCallback, L"", QZPARTSUBTYPE_VOLUME, callback, nullptr, context}));
    }
    tagQZAUDENDPOINTRESULT RegisterControlChangeCallback(LPCWSTR input, tagQZPARTSUBTYPE part,
                                                         QZAUDCONTROLCHANGECALLBACK callback, LONG context,
                                                         void** handle) override
    {
        ClearHandle(handle);
        SIM_LIBRARY_BEGIN(L"QZRegisterControlChangeCallback", L"%ls,%lu,%p,0x%lX,%p", Text(input).c_str(),
                          static_cast<DWORD>(part), reinterpret_cast<void*>(callback), context, handle)
        bool valid = callback && (part == QZPARTSUBTYPE_VOLUME || part == QZPARTSUBTYPE_MUTE);
        // A null callback or any other part is refused inside Register, before the endpoint is
        // looked at. Announce uses just these two parts, so a registration for another would never
        // be called.
        return Done(call, Register(input, true, valid, handle,
                                   {HandleKind::ControlChangeCallback, L"", part, nullptr, callback, context}));
    }
    tagQZAUDENDPOINTRESULT UnregisterVolumeCallback(void* handle) override
    {
        return TakeBack(L"QZUnregisterVolumeCallback", handle, HandleKind::VolumeCallback);
    }
    tagQZAUDENDPOINTRESULT UnregisterControlChangeCallback(void* handle) override
    {
        return TakeBack(L"QZUnregisterControlChangeCallback", handle, HandleKind::ControlChangeCallback);
    }

private:
    // The input is judged before the output, and the two have different codes for an unknown id.
    // The output must be a render endpoint; a capture endpoint is refused there.
    static DWORD CheckMonitor(LPCWSTR input, LPCWSTR output)
    {
        if (DWORD refused = CheckEndpoint(input, true))
            return refused;
        if (!output)
            return SIM_QZ_BAD_ARGUMENT;
        return IsCoreAudioRenderEndpoint(output) ? 0 : DWORD(SIM_QZ_UNKNOWN_OUTPUT);
    }

    static DWORD GetLevel(LPCWSTR endpoint, const AudioKey& key, float* level)
    {
        ModelLock lock;
        // key.input demands an input endpoint for the playback keys, so "outvolume" on a render
        // endpoint is refused. On any refusal *level is left as it was.
        if (DWORD refused = CheckEndpoint(endpoint, key.input))
            return refused;
        if (!level)
            return SIM_QZ_BAD_ARGUMENT;
        *level = Read(Library().audio[endpoint], key);
        return 0;
    }
    static DWORD GetFlag(LPCWSTR endpoint, const AudioKey& key, BOOL* flag)
    {
        float value = 0.0f;
        // A null flag is passed on as a null level, so GetLevel refuses it after the endpoint
        // check and the order of the codes stays the same for levels and mutes. Result 0 therefore
        // implies that flag is not null.
        DWORD result = GetLevel(endpoint, key, flag ? &value : nullptr);
        if (result == 0)
            *flag = value != 0.0f ? TRUE : FALSE;
        return result;
    }
    // Levels run from 0.0 to 1.0; the change is announced with the caller's event context
    // (GUID_NULL without one).
    static DWORD SetLevel(LPCWSTR endpoint, const AudioKey& key, float level, const GUID* eventContext)
    {
        ModelLock lock;
        if (DWORD refused = CheckEndpoint(endpoint, key.input))
            return refused;
        // Written as a negated range so that NaN is refused too: both comparisons are false for
        // it, while a test for below 0 or above 1 would let it through. 0.0 and 1.0 themselves are
        // accepted.
        if (!key.isFlag && !(level >= 0.0f && level <= 1.0f))
            return SIM_QZ_BAD_ARGUMENT;
        // Stored before it is announced, because AnnounceVolume copies the stored values into its
        // record; the other way round it would report the old ones. Setting the value already in
        // place is announced as well.
        Store(Library().audio[endpoint], key, level);
        Announce(endpoint, key, eventContext ? *eventContext : GUID_NULL);
        return 0;
    }
    static DWORD SetFlag(LPCWSTR endpoint, const AudioKey& key, BOOL flag, const GUID* eventContext)
    {
        // Any non-zero BOOL becomes 1.0, so setting 5 reads back as TRUE.
        return SetLevel(endpoint, key, flag ? 1.0f : 0.0f, eventContext);
    }

    static DWORD Open(LPCWSTR input, HandleKind kind, void** handle)
    {
        // An open is a registration without a callback. The part and the context are fillers here,
        // as QueueCallbacks looks for callback kinds alone.
        return Register(input, true, true, handle, {kind, L"", QZPARTSUBTYPE_VOLUME, nullptr, nullptr, 0});
    }
    // Hands out a new handle of the record on the endpoint (an input when inputOnly);
    // BAD_ARGUMENT when the rest of the arguments are not valid.
    static DWORD Register(LPCWSTR endpoint, bool inputOnly, bool valid, void** handle, LibraryHandle record)
    {
        // The lock covers both the check and the insertion, so the endpoint cannot change in the
        // model between the two.
        ModelLock lock;
        if (!valid || !handle)
            return SIM_QZ_BAD_ARGUMENT;
        *handle = nullptr;
        if (DWORD refused = CheckEndpoint(endpoint, inputOnly))
            return refused;
        // The callers leave the endpoint to be filled in here, after CheckEndpoint has refused
        // null; building a wstring from a null pointer would be undefined. The record is a
        // by-value parameter, so it can be completed in place.
        record.endpoint = endpoint;
        *handle = Library().Add(record);
        return 0;
    }
    // A close or an unregister: the call named name takes back a live handle of the kind.
    static tagQZAUDENDPOINTRESULT TakeBack(const wchar_t* name, void* handle, HandleKind kind)
    {
        SIM_LIBRARY_BEGIN(name, L"%p", handle)
        ModelLock lock;
        // A handle of the wrong kind is refused and stays live. Taking the lock also makes an
        // unregister on another thread wait for a delivery that is under way.
        return Done(call, Library().Remove(handle, kind));
    }
    // The input endpoint of a live handle of the kind.
    static DWORD InputOf(const void* handle, HandleKind kind, std::wstring* input)
    {
        // The id is copied out, so the caller's string does not depend on the record's lifetime.
        LibraryHandle* record = Library().Find(handle, kind);
        if (!record)
            return SIM_QZ_BAD_HANDLE;
        *input = record->endpoint;
        return 0;
    }
    // A mute call names its input by the handle of a mute's open, or by the input's id in
    // the handle's place; a live handle of another kind is refused.
    static DWORD MuteTarget(const void* handleOrInput, std::wstring* input)
    {
        if (!handleOrInput)
            return SIM_QZ_BAD_ARGUMENT;
        // The map is asked before the pointer is read as text, because a live handle points to a
        // record and not to a string. Whatever is not in the map must be a null-terminated id;
        // GetFlag or SetFlag then checks that Core Audio knows it.
        if (Library().handles.count(handleOrInput))
            return InputOf(handleOrInput, HandleKind::OutputMute, input);
        *input = static_cast<LPCWSTR>(handleOrInput);
        return 0;
    }
    static std::wstring MuteTargetText(const void* handleOrInput)
    {
        // Makes the same distinction as MuteTarget, for the log. It takes the lock itself because
        // the mute calls build their log text before they lock.
        ModelLock lock;
        if (!handleOrInput)
            return L"NULL";
        if (Library().handles.count(handleOrInput)) {
            // A 64-bit address prints as 16 hex digits, 17 characters with the terminator, so 24
            // is enough.
            wchar_t text[24];
            swprintf(text, 24, L"%p", handleOrInput);
            return text;
        }
        return static_cast<LPCWSTR>(handleOrInput);
    }
};

EndpointLibrary g_facade;

} // namespace

bool LoadEndpointAudioStatement(const std::wstring& id, const Values& values, std::wstring* error)
{
    // Works on a copy that is written back after the last key has passed. A statement with a good
    // volume and a bad mute thus changes neither. Starting from the stored values lets a later
    // statement for the same id set one key and keep the others.
    EndpointAudio audio = Library().audio[id];
    for (const auto& entry : values.All()) {
        const AudioKey* key = FindAudioKey(entry.first);
        float value = 0.0f;
        if (!key) {
            *error = L"unknown key '" + entry.first + L"' for epaudio";
            return false;
        }
        if (!ParseFloat(entry.second, &value) || (!key->isFlag && !(value >= 0.0f && value <= 1.0f))) {
            *error = L"epaudio " + entry.first + L" is a number from 0 to 1";
            return false;
        }
        Store(audio, *key, value);
    }
    // The id is not checked against Core Audio, so a statement may come before the endpoint is
    // known; the values can be read once CheckEndpoint accepts the id. Nothing is announced, and
    // the lock is not taken here.
    Library().audio[id] = audio;
    return true;
}

void ResetEndpointLibrary()
{
    // Endpoints fall back to the defaults and the monitorings end, with no callback or broadcast.
    // The handles are not cleared: those handed out earlier stay live and counted until they are
    // closed, unregistered or dropped.
    Library().audio.clear();
    Library().monitors.clear();
}

} // namespace sim

using namespace sim;

extern "C" EndpointLibraryFacade* __cdecl SimEndpointLibraryFacade(void)
{
    // The one static object, the same pointer on each call; the caller must not delete it.
    return &g_facade;
}

extern "C" BOOL __cdecl SimSetEndpointAudio(const wchar_t* endpoint, const wchar_t* key, float value)
{
    return Guarded(FALSE, [&] {
        const AudioKey* found = key ? FindAudioKey(key) : nullptr;
        // The key and the range need no model state, so they are tested before the lock is taken.
        // The range applies to levels alone, and NaN fails it as in SetLevel.
        if (!found || (!found->isFlag && !(value >= 0.0f && value <= 1.0f)))
            return FALSE;
        ModelLock lock;
        if (CheckEndpoint(endpoint, found->input) != 0)
            return FALSE;
        Store(Library().audio[endpoint], *found, value);
        // Registered callbacks hear of this change as they do of one made through the library,
        // with GUID_NULL as its context.
        Announce(endpoint, *found, GUID_NULL);
        return TRUE;
    });
}

extern "C" BOOL __cdecl SimGetEndpointAudio(const wchar_t* endpoint, const wchar_t* key, float* value)
{
    return Guarded(FALSE, [&] {
        const AudioKey* found = key ? FindAudioKey(key) : nullptr;
        if (!found || !value)
            return FALSE;
        // As in the setter, an input's playback key on a render endpoint gives FALSE; *value is
        // then not written.
        ModelLock lock;
        if (CheckEndpoint(endpoint, found->input) != 0)
            return FALSE;
        *value = Read(Library().audio[endpoint], *found);
        return TRUE;
    });
}

extern "C" LONG __cdecl SimEndpointHandles(void)
{
    ModelLock lock;
    // Opened output volumes and output mutes together, without the callback registrations.
    return Library().Count(false);
}

extern "C" LONG __cdecl SimEndpointCallbacks(void)
{
    ModelLock lock;
    return Library().Count(true);
}

extern "C" LONG __cdecl SimDropEndpointCallbacks(void)
{
    ModelLock lock;
    // Returns how many were dropped. A later unregister with one of those handles gets
    // SIM_QZ_BAD_HANDLE.
    return Library().DropCallbacks();
}

extern "C" BOOL __cdecl SimInputMonitorActive(const wchar_t* input, const wchar_t* output)
{
    return Guarded(FALSE, [&] {
        if (!input || !output)
            return FALSE;
        ModelLock lock;
        // The ids are not checked against Core Audio, unlike in InputMonitorStatus: an unknown
        // pair simply reads as not running.
        return Monitored(input, output) ? TRUE : FALSE;
    });
}

extern "C" BOOL __cdecl SimSetInputMonitoring(const wchar_t* input, const wchar_t* output, BOOL on)
{
    return Guarded(FALSE, [&] {
        if (!input || !output)
            return FALSE;
        ModelLock lock;
        if (CheckEndpoint(input, true) != 0 || !IsCoreAudioRenderEndpoint(output))
            return FALSE;
        // Done for on and off alike: it ends the monitoring for off and prevents a second entry
        // for on. The entry added below has parameter 0, replacing whatever an earlier start gave.
        Forget(input, output);
        if (on)
            Library().monitors.push_back(InputMonitor{input, output, 0});
        AnnounceMonitoring();
        return TRUE;
    });
}
