/*
 * Turns each callback into a heap record that the ring owns, while the posted message carries only
 * a borrowed pointer to it. The counter picks the slot, so storing a record frees the one stored a
 * full ring earlier, and Reset and the destructor free the rest.
 */
#include "device/coreaudio/ControlChangeNotify.h"

CControlChangeNotify::CControlChangeNotify(HWND target, WPARAM value, int ringSize)
    : m_target(target), m_value(value), m_ring(static_cast<size_t>(ringSize < 1 ? 1 : ringSize), nullptr)
{
}

CControlChangeNotify::~CControlChangeNotify()
{
    for (ControlChangeRecord* record : m_ring)
        delete record;
}

HRESULT CControlChangeNotify::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, __uuidof(IControlChangeNotify))) {
        *out = static_cast<IControlChangeNotify*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG CControlChangeNotify::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_refs));
}

ULONG CControlChangeNotify::Release()
{
    // The count stays in a local because no member may be read once delete this has run.
    LONG refs = InterlockedDecrement(&m_refs);
    if (refs == 0)
        delete this;
    return static_cast<ULONG>(refs);
}

HRESULT CControlChangeNotify::OnNotify(DWORD senderProcessId, LPCGUID eventContext)
{
    auto* record = new ControlChangeRecord{senderProcessId, eventContext ? *eventContext : GUID_NULL};
    // Two notifications arriving at once still take two slots.
    LONG taken = InterlockedIncrement(&m_counter) - 1;
    // With a ring of 20, the notifications numbered 0 and 20 both land in slot 0, so the second
    // frees the record of the first.
    ControlChangeRecord*& slot = m_ring[static_cast<ULONG>(taken) % m_ring.size()];
    delete slot;
    slot = record;
    // A window that is gone, or a queue that is full, loses the message.
    PostMessageW(m_target, WM_CONTROL_CHANGE_NOTIFY, m_value, reinterpret_cast<LPARAM>(record));
    return S_OK;
}

HRESULT CControlChangeNotify::Reset()
{
    // Iterating by reference lets the slot itself be set to nullptr; otherwise the next OnNotify
    // would delete the same record again.
    for (ControlChangeRecord*& record : m_ring) {
        delete record;
        record = nullptr;
    }
    m_counter = 0;
    return S_OK;
}
