// The Core Audio stand-in's COM objects: the device enumerator, endpoint devices and
// their property stores. They keep nothing but the endpoint id they stand for.
#pragma once

#include <windows.h>
#include <unknwn.h>

namespace casim {

// A new enumerator asked for the interface iid (E_NOINTERFACE for anything but IUnknown
// and IMMDeviceEnumerator).
HRESULT CreateEnumerator(REFIID iid, void** out);

} // namespace casim
