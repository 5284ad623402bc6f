// What the encoder pages and dialogs read through Windows Core Audio about the endpoint
// that an encoding plays on, and about endpoints that Core Audio reports as changed.
#pragma once

#include <windows.h>
#include <mmdeviceapi.h>

#include "classlib/afxstr.h"
#include "device/coreaudio/MMNotificationClient.h"
#include "device/moxel/ComRef.h"

// The strings of a status text: the first line, the one before the output's name, and the
// text used when no output endpoint is known.
struct EncoderStatusStrings {
    UINT first;
    UINT second;
    UINT noEndpoint;
};

// The status text of an encoding that plays on the maker's endpoint `endpoint`: the first
// string, "\n\n", the second string, "\n\n" and the endpoint's display name (its
// description and " (interface name)"; nothing when it has no description). Only the first
// string when Core Audio cannot open the endpoint or its properties; the no-endpoint string
// without an endpoint or without Core Audio (enumerator NULL).
CString EncoderStatusText(IMMDeviceEnumerator* enumerator, IUnknown* endpoint, const EncoderStatusStrings& strings);
// The status text of an encoding that plays on the output of display name `name`: the first
// string, "\n\n", the second string, "\n\n" and the name, five lines at least. The strings
// come from the resource module.
CString EncoderStatusTextFor(const EncoderStatusStrings& strings, LPCWSTR name);

// Whether a Core Audio notification about the endpoint `id` may concern an output that
// carries an encoded stream, so that the window refreshes: false for an endpoint Core Audio
// finds whose properties cannot be opened, whose form factor reads as anything but a digital
// output (7, 8, 9), or whose data flow reads as capture; true otherwise, also for an empty
// id, an id Core Audio does not find (a removed endpoint) and without Core Audio.
bool EndpointChangeConcernsEncoding(IMMDeviceEnumerator* enumerator, LPCWSTR id);

// The endpoint-notification client of one window, registered with the window's Core Audio
// enumerator: the window then receives WM_ENDPOINT_ADDED ... WM_ENDPOINT_PROPERTY_CHANGED.
class CEndpointNotifications {
public:
    CEndpointNotifications() = default;
    ~CEndpointNotifications() { Stop(); }
    CEndpointNotifications(const CEndpointNotifications&) = delete;
    CEndpointNotifications& operator=(const CEndpointNotifications&) = delete;

    // Creates the client for window (posting, ring size 20) and registers it, once; without
    // an enumerator (no Core Audio) there is none.
    void Start(IMMDeviceEnumerator* enumerator, HWND window);
    // Unregisters and releases the client; nothing when there is none.
    void Stop();
    bool Started() const { return m_client.get() != nullptr; }

private:
    CComRef<IMMDeviceEnumerator> m_enumerator;
    CComRef<CMMNotificationClient> m_client;
};
