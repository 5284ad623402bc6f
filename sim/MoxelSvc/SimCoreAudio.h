// The Core Audio part of the simulator model: the foreign endpoints and what Core Audio
// knows of the device server's endpoints (flow, state, properties), faults, the call log
// of the Core Audio calls, the live count of the stand-in's objects, the "installed"
// switch and the registered notification clients. Guarded by the model lock.
#pragma once

#include <windows.h>
#include <mmdeviceapi.h>
#include <propidl.h>

#include <functional>
#include <string>
#include <vector>

#include "sim/MoxelSvc/SimDeviceTopology.h"
#include "sim/common/SimSupport.h"
#include "sim/common/SimText.h"

namespace sim {

// A property the stand-in can serve: its scenario name, its key, the keys of its
// statement and how its value is built from them.
struct CaPropertyKind {
    const wchar_t* name;
    const PROPERTYKEY* key;
    const wchar_t* keys;
    HRESULT (*fill)(const Values& values, PROPVARIANT* value);
};

struct CaProperty {
    const CaPropertyKind* kind;
    Values values;
};

// A Core Audio statement's endpoint: a foreign one, or what the scenario says of an
// endpoint of the device server with that id.
struct CaEndpoint {
    std::wstring id;
    Values fields;  // flow, state
    std::vector<CaProperty> properties;

    CaProperty* FindProperty(const PROPERTYKEY& key);
};

struct CaFault {
    std::wstring call;
    std::wstring target;  // endpoint id, empty for any
    HRESULT hr;
    int count;            // -1: unlimited
};

struct CoreAudioPart {
    std::vector<CaEndpoint> endpoints;
    std::vector<CaFault> faults;
    CallLog log;  // entries name the call; they have no slot
    std::wstring lastError;
    LONG liveObjects = 0;
    LONG serverLocks = 0;
    bool installed = true;
    std::vector<IMMNotificationClient*> clients;  // one reference each
    CaTopologyPart topology;                        // SimDeviceTopology.cpp

    // Empties the part; the clients and receivers it held are handed to the caller to
    // release (outside the model lock).
    void Clear(std::vector<IUnknown*>* held);
};

} // namespace sim

namespace sim {

struct Node;

// The id string of an endpoint of the device server ("{sim}.<name>" unless the scenario
// gives one), which is also its Core Audio id.
std::wstring EndpointIdOf(const Node& endpoint);

// Whether a render endpoint of that id is known to Core Audio (under the model lock).
bool IsCoreAudioRenderEndpoint(const std::wstring& id);
// The flow of the endpoint of that id as Core Audio sees it; false when Core Audio does not
// know it (under the model lock).
bool CoreAudioEndpointFlow(const std::wstring& id, EDataFlow* flow);

// Empties the Core Audio part and releases the clients it held (CaSimReset, SimReset).
void ResetCoreAudio();

// For the topology's calls (SimDeviceTopology.cpp): a call of the stand-in, logged as
// "<name>(<arguments>)" with its result; a fault injected for name whose target covers
// target (the target itself, or "<target>#<anything>") answers instead of body.
HRESULT CaLoggedCall(const wchar_t* name, const std::wstring& target, const std::wstring& arguments,
                     const std::function<HRESULT()>& body);
// Whether Core Audio knows an endpoint of that id, and its flow (under the model lock).
bool FindCoreAudioEndpoint(const std::wstring& id, EDataFlow* flow);

} // namespace sim
