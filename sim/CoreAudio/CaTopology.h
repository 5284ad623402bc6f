// The Core Audio stand-in's device-topology objects: the topology of an endpoint, its
// parts (connectors and subunits), part lists, control interfaces and controls. Each keeps
// only what names it (the endpoint's id, a local id, a list's direction, a control's
// index) and asks the simulator model for every answer.
#pragma once

#include <windows.h>

namespace casim {

// IMMDevice::Activate of the endpoint id for iid: the topology object for IDeviceTopology;
// what the model refuses is returned and no object is made.
HRESULT ActivateOnEndpoint(LPCWSTR id, REFIID iid, void** out);

} // namespace casim
