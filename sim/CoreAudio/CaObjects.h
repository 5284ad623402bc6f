// The Core Audio stand-in's COM objects: the device enumerator, endpoint collections,
// endpoint devices and their property stores. They keep nothing but what names them (an
// endpoint id, a collection's flow and state mask) and ask the simulator model for every
// answer; an enumerator also knows the endpoint objects it has handed out that are still
// held, so that an endpoint is one object to its callers.
#pragma once

#include <windows.h>
#include <unknwn.h>

namespace casim {

// A new enumerator asked for the interface iid; what the model refuses (no Core Audio,
// another interface, an injected fault) is returned and no object is made.
HRESULT CreateEnumerator(REFIID iid, void** out);

} // namespace casim
