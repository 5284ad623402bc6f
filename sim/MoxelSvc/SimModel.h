// The simulated server's in-memory model: nodes (devices and endpoints) with their
// features and values, the objects alive, advise records, faults and the call log.
//
// One model per process, guarded by one lock. Objects refer to their node by name and
// look it up on every call, so a reset leaves them alive but disconnected.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "device/moxel/MoxelInterfaces.h"
#include "sim/MoxelSvc/SimCoreAudio.h"
#include "sim/MoxelSvc/SimLibraries.h"
#include "sim/common/SimSupport.h"
#include "sim/common/SimText.h"

namespace sim {

// HRESULT of calls on objects whose node no longer exists.
const HRESULT kGone = HRESULT_FROM_WIN32(ERROR_DEVICE_NOT_CONNECTED);

struct FeatureKind {
    const wchar_t* name;
    const IID* iid;
    DWORD eventId;      // 0: the feature raises no event of its own
    // Allowed keys, blank-separated. "out#.mode" allows out0.mode, out1.mode, ...
    const wchar_t* keys;
    // Event code per changed key, ended by an entry without key; keys not listed raise no
    // event. NULL: every key raises the event with code 0.
    const struct EventCode* codes = nullptr;
};
struct EventCode {
    const wchar_t* key;
    DWORD code;
};
// The event code that codes gives a change of key (NULL codes: 0 for every key); false when
// the key raises no event.
bool EventCodeOf(const EventCode* codes, const std::wstring& key, DWORD* code);
// The event code a change of the kind's key raises; false when it raises none.
inline bool FeatureEventCode(const FeatureKind& kind, const std::wstring& key, DWORD* code)
{
    return EventCodeOf(kind.codes, key, code);
}
const FeatureKind* FindFeatureKind(const std::wstring& name);
const FeatureKind* FindFeatureKind(REFIID iid);

struct Feature {
    const FeatureKind* kind;
    Values values;
    Values defaults;
};

struct Node {
    bool isEndpoint = false;
    std::wstring name;
    Values fields;
    std::vector<Feature> features;

    Feature* FindFeature(const std::wstring& kind);
    Feature* FindFeature(REFIID iid);
};

class SimObject;

struct AdviseRecord {
    DWORD cookie;
    INotifySink* sink;  // one reference
    void* context;
};

struct Fault {
    std::wstring target;
    int slot;
    int kind;
    HRESULT hr;
    int count;  // -1: unlimited
    int index;  // -1: any
};

// The families of calls the stand-ins serve; each answers a switched call (SimSetCallSwitch)
// with what a real component of its kind gives for a failure.
enum class CallKind {
    DeviceServer,  // a device-server object's method (slot 0: QueryInterface)
    Library,       // a function of QZAudEp.dll, QZAudMon.dll or PortProbe.dll
    CoreAudio,     // a Core Audio object's method, its device topology's included
    MixerLibrary,  // an entry point of sndctlu.dll
    Winmm,         // a function of winmm's view
    Load,          // the start-up of a stand-in (a LoadLibrary that gives a NULL handle)
};

// The sweep's switch: every call that begins counts (its ordinal, from 1 after
// SimSetCallSwitch); in one mode the call of ordinal k fails, in the other every call from k
// on.
struct CallSwitch {
    int mode = 0;            // SIM_CALLS_PASS, SIM_CALL_FAILS, SIM_CALLS_FAIL_FROM
    LONG k = 0;
    LONG ordinal = 0;        // calls counted since the switch was set
    std::wstring switched;   // the logged text of call k, once it came
};

// One call as a stand-in begins it: its log entry, and whether the switch makes it fail with
// result (the call then does nothing else).
struct BegunCall {
    size_t entry;
    bool switched;
    HRESULT result;
};

// Whether a fault's or a count's target covers the object name: an empty target covers
// every object, "kind" every object of the kind, "kind@node" that object and the numbered
// parts "kind@node#I", and a full name its object.
bool TargetMatches(const std::wstring& target, const std::wstring& name);

class Model {
public:
    static Model& Get();

    // The lock guards everything below; it may be taken again on the same thread.
    void Lock() { m_lock.Lock(); }
    void Unlock() { m_lock.Unlock(); }

    Node* FindNode(const std::wstring& name);
    Node* FindNode(const std::wstring& name, bool isEndpoint);
    std::vector<Node*> Devices();

    // Applies scenario text; false with lastError set at the first bad line.
    bool Load(const std::wstring& text);

    // The live object under key, with a new reference, or a new one from create().
    template <class Create>
    IUnknown* Obtain(const std::wstring& key, Create create);
    void Forget(SimObject* object);  // on the object's last release
    SimObject* FindObject(IUnknown* anyInterface);

    // Queues the event for every sink advised on the object named name.
    int RaiseEvent(const std::wstring& name, DWORD eventId, DWORD code, DWORD value);
    // Queues the release of a sink reference that the server holds.
    void QueueRelease(INotifySink* sink, DWORD delayMs);

    // The first fault matching the call, used up by one; false when none matches.
    bool TakeFault(const std::wstring& name, int slot, int index, Fault* fault);

    // Every call of every stand-in begins here, under the model lock: it is logged in log
    // (the device server's, or Core Audio's) under name and slot with text, counted, and
    // switched when the sweep's switch says so (the log then marks it "[call K: switched]").
    // call names the function or method where name does not (winmm's and the mixer
    // library's calls are logged under their library's name).
    BegunCall BeginCall(CallKind kind, CallLog& log, const std::wstring& name, int slot, const std::wstring& text,
                        const std::wstring& call = std::wstring());


    std::vector<Node> nodes;
    std::map<std::wstring, SimObject*> live;  // by key
    std::map<std::wstring, std::vector<AdviseRecord>> advises;  // by object name
    std::vector<Fault> faults;
    CallLog log;
    CallSwitch callSwitch;  // kept by SimReset: a sweep sets its device up again mid-pass
    std::wstring lastError;
    DWORD nextCookie = 1;
    LONG heldSinks = 0;     // sink references the server holds
    LONG liveObjects = 0;   // server objects in existence
    LONG serverLocks = 0;   // IClassFactory::LockServer
    // The parts of the stand-ins beside the device server.
    CoreAudioPart coreAudio;  // SimCoreAudio.cpp
    LibraryPart libraries;    // SimLibraries.cpp

private:
    Model() = default;
    bool LoadLine(const std::wstring& line, std::wstring* error);

    RecursiveLock m_lock;
};

// The start-up of the stand-in of that file name, under the model lock: counted (and
// logged) as a call, which the sweep's switch may refuse; whether it loads (loads: whether
// it would without the switch).
bool LoadCounted(const std::wstring& file, bool loads);

// Holds the model lock for a scope.
using ModelLock = ScopedModelLock<Model>;

} // namespace sim
