// The part of the simulator model behind the maker's libraries (sim/LibrarySim.h): the
// ASIO devices, the monitorings running and the stand-ins that must not load. Guarded by
// the model lock.
#pragma once

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "device/libs/QZAudMonApi.h"
#include "sim/common/SimText.h"

namespace sim {

struct AsioDevice {
    std::wstring name;
    Values fields;  // guid, id, value, encoders, latencies
};

struct MonitorSession {
    GUID device;
    std::wstring output;
    tagQZAUDENCODING encoding;
};

struct LibraryPart {
    std::vector<AsioDevice> asio;
    std::vector<MonitorSession> sessions;
    std::set<std::wstring> refused;  // file names in lower case

    void Clear()
    {
        asio.clear();
        sessions.clear();
        refused.clear();
    }
};

// The scenario statement "asio <name> key=value ..."; false with error set when refused.
bool LoadAsioStatement(const std::wstring& name, const Values& values, std::wstring* error);

} // namespace sim
