// CMMNotificationClient: the module's receiver of Windows Core Audio endpoint
// notifications.
//
// Core Audio calls the client on threads of its own; the client does no work there but
// turns every notification into one message for its target window (posted, or sent when
// the post flag is FALSE), so that the reaction runs on the window's thread. A posted
// message carries only two values, so the client keeps the device id of each notification
// in a ring of slots (and the key of a property notification in a second ring, filled
// independently): the id pointer in a message stays valid until its slot is used again,
// for the next ring size - 1 notifications, and the key pointer until the next ring size
// - 1 property notifications have come. Receivers copy what they need at once and never
// free the pointers.
//
// Every window that uses a client creates it with (its own window, TRUE, 20), registers it
// with its Core Audio enumerator, and unregisters and releases it while it is destroyed.
#pragma once

#include <windows.h>
#include <mmdeviceapi.h>

#include <memory>
#include <vector>

#include "classlib/afxstr.h"

// The messages, with (wParam, lParam):
enum : UINT {
    // (the new default endpoint's id, "" when there is none; the role, ERole)
    WM_ENDPOINT_DEFAULT_CHANGED = WM_USER + 10000,
    // (the endpoint's id; 0)
    WM_ENDPOINT_ADDED = WM_USER + 10001,
    WM_ENDPOINT_REMOVED = WM_USER + 10002,
    // (the endpoint's id; its new state, DEVICE_STATE_ bits)
    WM_ENDPOINT_STATE_CHANGED = WM_USER + 10003,
    // (the endpoint's id; const PROPERTYKEY* of the property changed)
    WM_ENDPOINT_PROPERTY_CHANGED = WM_USER + 10004,
};

class CMMNotificationClient : public IMMNotificationClient {
public:
    // Reference count 1. A ring size below 1 is taken as 1.
    CMMNotificationClient(HWND target, BOOL post, int ringSize);
    CMMNotificationClient(const CMMNotificationClient&) = delete;
    CMMNotificationClient& operator=(const CMMNotificationClient&) = delete;

    // IUnknown: IUnknown and IMMNotificationClient only. The last Release deletes the
    // client with every string and key it still holds.
    STDMETHOD(QueryInterface)(REFIID iid, void** out) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    // IMMNotificationClient: each keeps what the message carries and forwards it; S_OK
    // whatever happens to the message.
    STDMETHOD(OnDeviceStateChanged)(LPCWSTR deviceId, DWORD newState) override;
    STDMETHOD(OnDeviceAdded)(LPCWSTR deviceId) override;
    STDMETHOD(OnDeviceRemoved)(LPCWSTR deviceId) override;
    STDMETHOD(OnDefaultDeviceChanged)(EDataFlow flow, ERole role, LPCWSTR defaultDeviceId) override;
    STDMETHOD(OnPropertyValueChanged)(LPCWSTR deviceId, const PROPERTYKEY key) override;

    // Replaces the target, the post flag and the ring size (below 1: 1). The rings take
    // the new size at once: slots beyond it are let go, and the next slot of each ring is
    // counted within the new size. S_OK.
    virtual HRESULT SetTarget(HWND target, BOOL post, int ringSize);
    // Empties both rings and starts them again at slot 0. S_OK.
    virtual HRESULT Reset();

private:
    virtual ~CMMNotificationClient();

    // The id kept in the next string slot; the pointer to its characters.
    LPCWSTR KeepId(LPCWSTR deviceId);
    // A copy of the key kept in the next key slot.
    const PROPERTYKEY* KeepKey(const PROPERTYKEY& key);
    void Deliver(UINT message, WPARAM wParam, LPARAM lParam);
    void ResizeRings(int ringSize);
    static int Slot(LONG* position, int ringSize);

    LONG m_refs = 1;
    HWND m_target;
    BOOL m_post;
    int m_ringSize = 1;
    // Each slot's string lives at a fixed place, so resizing the ring moves no text.
    std::vector<std::unique_ptr<CString>> m_strings;
    LONG m_stringPosition = 0;
    std::vector<PROPERTYKEY*> m_keys;  // owned copies, NULL while empty
    LONG m_keyPosition = 0;
};
