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

namespace sim {

// HRESULT of calls on objects whose node no longer exists.
const HRESULT kGone = HRESULT_FROM_WIN32(ERROR_DEVICE_NOT_CONNECTED);

// Values of a node or feature, by lower-case key, as the scenario gave them.
class Values {
public:
    bool Has(const std::wstring& key) const { return m_map.count(key) != 0; }
    std::wstring Text(const std::wstring& key, const std::wstring& fallback = L"") const;
    DWORD Dword(const std::wstring& key, DWORD fallback = 0) const;
    std::vector<std::wstring> List(const std::wstring& key) const;
    void Set(const std::wstring& key, const std::wstring& value) { m_map[key] = value; }
    const std::map<std::wstring, std::wstring>& All() const { return m_map; }

private:
    std::map<std::wstring, std::wstring> m_map;
};

bool ParseDword(const std::wstring& text, DWORD* value);
bool ParseGuid(const std::wstring& text, GUID* guid);
std::string ToAnsi(const std::wstring& text);
std::wstring GuidText(REFGUID guid);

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
// The event code a change of key raises; false when it raises none.
bool FeatureEventCode(const FeatureKind& kind, const std::wstring& key, DWORD* code);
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

struct LogEntry {
    std::wstring name;
    int slot;
    std::wstring text;
};

bool TargetMatches(const std::wstring& target, const std::wstring& name);

class Model {
public:
    static Model& Get();

    // The lock guards everything below; it may be taken again on the same thread.
    void Lock() { EnterCriticalSection(&m_lock); }
    void Unlock() { LeaveCriticalSection(&m_lock); }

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

    size_t Log(const std::wstring& name, int slot, const std::wstring& text);
    void LogResult(size_t entry, HRESULT hr);

    std::vector<Node> nodes;
    std::map<std::wstring, SimObject*> live;  // by key
    std::map<std::wstring, std::vector<AdviseRecord>> advises;  // by object name
    std::vector<Fault> faults;
    std::vector<LogEntry> log;
    std::wstring lastError;
    DWORD nextCookie = 1;
    LONG heldSinks = 0;     // sink references the server holds
    LONG liveObjects = 0;   // server objects in existence
    LONG serverLocks = 0;   // IClassFactory::LockServer

private:
    Model();
    bool LoadLine(const std::wstring& line, std::wstring* error);

    CRITICAL_SECTION m_lock;
};

// Holds the model lock for a scope.
class ModelLock {
public:
    ModelLock() { Model::Get().Lock(); }
    ~ModelLock() { Model::Get().Unlock(); }
    ModelLock(const ModelLock&) = delete;
    ModelLock& operator=(const ModelLock&) = delete;
};

} // namespace sim
