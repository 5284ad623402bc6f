// The maker's device enumerator object as a source of device events. On a system without
// Core Audio the encoder pages hear of a change of monitoring status (event 2058) only
// through it: a bare wrapper carries the object and advises the page's callback on it.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include "device/moxel/Advise.h"
#include "device/moxel/ComRef.h"

class CMoxelBase;

class CDeviceEventSource {
public:
    CDeviceEventSource() = default;
    // Stop.
    ~CDeviceEventSource();
    CDeviceEventSource(const CDeviceEventSource&) = delete;
    CDeviceEventSource& operator=(const CDeviceEventSource&) = delete;

    // Creates the object (in-process) and, when the server answers S_OK, advises callback
    // with context on it through the carrier. A source already started is stopped first.
    // FALSE when the object cannot be created; TRUE also when the server refuses the advise.
    BOOL Start(MoxelEventCallback callback, void* context);
    // Unadvises, lets the carrier go and releases the object; nothing when not started.
    void Stop();
    bool Started() const { return m_object.get() != nullptr; }

private:
    CComRef<IUnknown> m_object;
    CMoxelBase* m_pCarrier = nullptr;  // owned
    DWORD m_cookie = 0;
};
