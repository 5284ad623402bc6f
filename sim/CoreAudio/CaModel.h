// The Core Audio stand-in's model: endpoints with their properties, faults, the call log
// and the count of live objects; one per process, guarded by one lock (which may be taken
// again on the same thread). Objects name their endpoint by id and look it up on every
// call.
#pragma once

#include <windows.h>
#include <propidl.h>

#include <string>
#include <vector>

#include "sim/common/SimSupport.h"
#include "sim/common/SimText.h"

namespace casim {

using sim::Values;

// HRESULT for an endpoint or default endpoint that is not there (E_NOTFOUND).
const HRESULT kNotFound = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);

// A property the stand-in can serve: its scenario name, its key, the keys of its
// statement and how its value is built from them.
struct PropertyKind {
    const wchar_t* name;
    const PROPERTYKEY* key;
    const wchar_t* keys;
    HRESULT (*fill)(const Values& values, PROPVARIANT* value);
};
const PropertyKind* FindPropertyKind(const std::wstring& name);
const PropertyKind* FindPropertyKind(const PROPERTYKEY& key);

struct Property {
    const PropertyKind* kind;
    Values values;
};

struct Endpoint {
    std::wstring id;
    Values fields;  // flow, state
    std::vector<Property> properties;

    Property* FindProperty(const PROPERTYKEY& key);
};

struct Fault {
    std::wstring call;
    std::wstring target;  // endpoint id, empty for any
    HRESULT hr;
    int count;            // -1: unlimited
};

class Model {
public:
    static Model& Get();

    void Lock() { m_lock.Lock(); }
    void Unlock() { m_lock.Unlock(); }

    Endpoint* FindEndpoint(const std::wstring& id);
    bool Load(const std::wstring& text);
    // The first fault for the call on the endpoint, used up by one; false when none.
    bool TakeFault(const std::wstring& call, const std::wstring& id, HRESULT* hr);

    std::vector<Endpoint> endpoints;
    std::vector<Fault> faults;
    sim::CallLog log;  // entries name the call; they have no slot
    std::wstring lastError;
    LONG liveObjects = 0;
    LONG serverLocks = 0;

private:
    Model() = default;
    bool LoadLine(const std::wstring& line, std::wstring* error);

    sim::RecursiveLock m_lock;
};

using ModelLock = sim::ScopedModelLock<Model>;

// One logged call: logs it with its arguments and looks for a fault for it. Methods
// return through Return so that the log shows the result.
class Call {
public:
    Call(const wchar_t* name, const std::wstring& id, const std::wstring& arguments);
    bool Faulted() const { return m_faulted; }
    HRESULT FaultResult() const { return m_hr; }
    HRESULT Return(HRESULT hr);

private:
    bool m_faulted = false;
    HRESULT m_hr = S_OK;
    size_t m_entry;
};

} // namespace casim
