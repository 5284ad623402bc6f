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


    std::vector<Node> nodes;
    std::map<std::wstring, SimObject*> live;  // by key
    std::map<std::wstring, std::vector<AdviseRecord>> advises;  // by object name
    std::vector<Fault> faults;
    CallLog log;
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

// Holds the model lock for a scope.
using ModelLock = ScopedModelLock<Model>;

} // namespace sim
