// CControlChangeNotify: a receiver of Core Audio control-change notifications of one
// topology part, which posts each to a window.
//
// Core Audio calls OnNotify on a thread of its own; the receiver keeps what the
// notification says (the sender's process id and its event context) in a record and posts
// WM_CONTROL_CHANGE_NOTIFY (wParam: the value given at construction, lParam: the record)
// to the target window. The records live in a ring: a record stays valid until its slot
// is used again (ring size - 1 notifications later), until Reset or until the receiver is
// destroyed. Receivers of the message copy what they need at once and never free it.
// CDevTopoHelper creates it with a ring of 20; no window of the module handles the message.
#pragma once

#include "device/coreaudio/DeviceTopology.h"

#include <vector>

enum : UINT {
    // (the value given at construction; const ControlChangeRecord*)
    WM_CONTROL_CHANGE_NOTIFY = 0x20400,
};

struct ControlChangeRecord {
    DWORD senderProcessId;
    GUID eventContext;  // GUID_NULL when the notification carried none
};

class CControlChangeNotify : public IControlChangeNotify {
public:
    // Reference count 1. A ring size below 1 is taken as 1.
    CControlChangeNotify(HWND target, WPARAM value, int ringSize);
    CControlChangeNotify(const CControlChangeNotify&) = delete;
    CControlChangeNotify& operator=(const CControlChangeNotify&) = delete;

    // IUnknown and IControlChangeNotify only. The last Release deletes the receiver with
    // every record it still holds.
    STDMETHOD(QueryInterface)(REFIID iid, void** out) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    // Keeps the notification in the next slot of the ring and posts it; S_OK whatever
    // happens to the message.
    STDMETHOD(OnNotify)(DWORD senderProcessId, LPCGUID eventContext) override;

    // Deletes every record and starts the ring again at slot 0; the ring keeps its size.
    // S_OK.
    virtual HRESULT Reset();

private:
    virtual ~CControlChangeNotify();

    LONG m_refs = 1;
    HWND m_target;
    WPARAM m_value;
    std::vector<ControlChangeRecord*> m_ring;  // owned, NULL while empty
    LONG m_counter = 0;                        // notifications stored so far
};
