// CMMNotificationClient: the module's receiver of Windows Core Audio endpoint
// notifications.
//
// Core Audio calls the client on threads of its own; the client does no work there but
// turns every notification into one message for its target window (posted, or sent when
// the post flag is FALSE), so that the reaction runs on the window's thread. A posted
// message carries only two values, so the client keeps the device id of each notification
// in a ring of slots (and the key of a property notification in a second ring, filled
// independently): the id pointer in a message holds its id until its slot is used again,
// for the next ring size - 1 notifications, and the key pointer its key until the next
// ring size - 1 property notifications have come. After that they read a newer
// notification's id and key: the slots live as long as the client, so a message handled
// late never reads memory that was let go. Receivers copy what they need at once and
// never free the pointers.
//
// Every window that uses a client creates it with (its own window, TRUE, 20), registers it
// with its Core Audio enumerator, and unregisters and releases it while it is destroyed.
#pragma once

#include <windows.h>
#include <mmdeviceapi.h>

#include <memory>
#include <vector>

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

    // Replaces the target, the post flag and the ring size (below 1: 1). Safe while the
    // client is registered: the storage of a larger ring is in place before the new size
    // is used, and slots beyond a smaller one are kept for messages still queued; the next
    // slot of each ring is counted within the new size. S_OK.
    virtual HRESULT SetTarget(HWND target, BOOL post, int ringSize);
    // Empties both rings (ids read "", keys read as zeros) and starts them again at slot
    // 0. S_OK.
    virtual HRESULT Reset();

private:
    // One slot of the rings, made once and kept until the client goes: a message still
    // queued when its slot is used again reads the newer notification's id or key, never
    // memory that was let go. The id ring and the key ring take their slots from one table
    // but count their positions apart.
    struct Slot {
        Slot();
        // Copies deviceId (NULL: "") into the slot's text; the text's characters.
        LPCWSTR KeepId(LPCWSTR deviceId);

        std::unique_ptr<wchar_t[]> id;  // room characters, NUL-terminated
        size_t room;
        // Texts this slot outgrew (an id longer than its room), kept for the messages that
        // still point at them.
        std::vector<std::unique_ptr<wchar_t[]>> outgrown;
        PROPERTYKEY key;
    };

    virtual ~CMMNotificationClient();

    // The slot a notification takes next in the ring counted by position.
    Slot& Take(LONG* position);
    void Deliver(UINT message, WPARAM wParam, LPARAM lParam);
    void ResizeRings(int ringSize);

    LONG m_refs = 1;
    HWND m_target;
    BOOL m_post;
    // Published after the table that holds it: a notification reads the size first, then
    // the table, and always finds at least that many slots there.
    volatile LONG m_ringSize = 0;
    PVOID volatile m_table = nullptr;  // Slot* const*
    // Every table made, the one in use last; each holds at least as many slots as the one
    // before. Earlier tables stay for a notification that read one just before it was
    // replaced.
    std::vector<std::unique_ptr<Slot*[]>> m_tables;
    // Owner of every slot; the table in use lists them all.
    std::vector<std::unique_ptr<Slot>> m_slots;
    LONG m_stringPosition = 0;
    LONG m_keyPosition = 0;
};
