// The device-topology part of the Core Audio model: for an endpoint id, the graph of the
// adapter's parts that the endpoint's connector is joined to (scenario statements
// "topology" and "part" of sim/CoreAudioSim.h), and the control-change receivers that
// callers registered on its parts. Guarded by the model lock.
#pragma once

#include "device/coreaudio/DeviceTopology.h"

#include <string>
#include <vector>

#include "sim/common/SimText.h"

namespace sim {

// A connector or subunit: its statement's values (name, flow, to, and the controls of a
// subunit: agc, mute, selector), which the controls' setters change.
struct CaPart {
    UINT localId;
    bool connector;
    Values values;
};

struct CaTopology {
    std::wstring endpoint;
    Values fields;  // adapter
    std::vector<CaPart> parts;

    CaPart* Find(UINT localId);
    // The adapter-side connector: the part adapter=, else the first part; NULL for none.
    CaPart* Adapter();
};

struct CaControlSink {
    std::wstring endpoint;
    UINT part;
    IControlChangeNotify* notify;  // one reference
};

struct CaTopologyPart {
    std::vector<CaTopology> topologies;
    std::vector<CaControlSink> sinks;

    CaTopology* Find(const std::wstring& endpoint);
    // Empties the part; the receivers it held are handed to the caller to release.
    void Clear(std::vector<IUnknown*>* held);
};

// The statements of the part; LoadTopologyStatement applies one (under the model lock).
bool IsTopologyStatement(const std::wstring& statement);
bool LoadTopologyStatement(const std::vector<std::wstring>& words, std::wstring* error);

} // namespace sim
