// CMoxelEndpoint: the device server's endpoint enumerator, and the device of one endpoint
// at a time.
//
// Walks give the endpoints of one flow that are active, in the server's order; a step
// counts only when the server answers exactly S_OK, so S_FALSE (past the last endpoint)
// and every other code end a walk. The endpoints given out belong to the caller.
//
// The "current device" is the device of the endpoint last given to SetEndpoint (or one of
// the operations built on it). Advise registers the callback on the current device and
// is repeated by itself whenever SetEndpoint changes that device.
#pragma once

#include "device/moxel/MoxelBase.h"

class CMoxelEndpoint : public CMoxelBase {
public:
    CMoxelEndpoint() = default;
    ~CMoxelEndpoint() override;

    // Creates the endpoint enumerator; TRUE only on S_OK.
    BOOL Create();

    BOOL FindFirstRender(IUnknown** endpoint);
    BOOL FindNextRender(IUnknown** endpoint);
    BOOL FindFirstCapture(IUnknown** endpoint);
    BOOL FindNextCapture(IUnknown** endpoint);

    // The endpoint's id string (CoTaskMemFree); TRUE only on S_OK.
    static BOOL GetEndpointId(IUnknown* endpoint, LPWSTR* id);
    // The endpoint's node type; TRUE only on S_OK.
    static BOOL GetEndpointNodeType(IUnknown* endpoint, GUID* nodeType);

    // Makes the endpoint's device current and returns it (the wrapper keeps the
    // reference); NULL for a NULL endpoint or when the endpoint gives no device.
    IUnknown* SetEndpoint(IUnknown* endpoint);
    // The identification record of the endpoint's device; TRUE only on S_OK.
    BOOL SelectEndpoint(IUnknown* endpoint, MoxelDeviceIds* ids);
    // The id string of the endpoint's device (CoTaskMemFree); E_FAIL without a device.
    HRESULT GetDeviceId(IUnknown* endpoint, LPWSTR* id);
    // Keeps the endpoint (with a reference) for RestoreDefaults and makes its device
    // current; TRUE when it has one.
    BOOL AttachEndpoint(IUnknown* endpoint);
    // Asks the device-level query feature of the endpoint's device; TRUE when the query
    // succeeds.
    BOOL QueryDevice(IUnknown* endpoint, DWORD* value);

    BOOL Detach() override;
    // Registers the callback on the current device; 0 without one.
    DWORD Advise(MoxelEventCallback callback, void* context) override;
    BOOL Unadvise(DWORD cookie) override;
    // Restores the defaults of the kept endpoint's device and of its endpoints: the first
    // render endpoint of that device and every capture endpoint of it. E_FAIL without a
    // kept endpoint.
    HRESULT RestoreDefaults() override;

private:
    BOOL Step(DWORD flow, IUnknown** endpoint);
    HRESULT RestoreEndpointsOf(LPCWSTR deviceId, DWORD flow, bool firstOnly, HRESULT result);

    IMoxelEndpointEnum* m_pEnum = nullptr;        // one reference
    IUnknown* m_pEndpoint = nullptr;              // kept by AttachEndpoint, one reference
    IMoxelEndpointDevice* m_pDevice = nullptr;    // the current device, one reference
    DWORD m_index = 0;
    // The last advise, repeated when the current device changes.
    DWORD m_savedCookie = 0;
    MoxelEventCallback m_savedCallback = nullptr;
    void* m_savedContext = nullptr;
};
