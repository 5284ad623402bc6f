/*
 * Turns Core Audio endpoint callbacks into window messages whose pointers refer to memory the
 * client owns. Each handler first stores its id through KeepId, and a property change also its key
 * through KeepKey, and only then calls Deliver. Slot picks ring positions from interlocked
 * counters. ResizeRings and Reset free or empty what those pointers refer to, so receivers must be
 * done with them by then.
 */
#include "device/coreaudio/MMNotificationClient.h"

CMMNotificationClient::CMMNotificationClient(HWND target, BOOL post, int ringSize) : m_target(target), m_post(post)
{
    ResizeRings(ringSize);
}

CMMNotificationClient::~CMMNotificationClient()
{
    for (PROPERTYKEY* key : m_keys)
        delete key;
}

void CMMNotificationClient::ResizeRings(int ringSize)
{
    // The position counters are not restarted: with a counter at 27, the next slot is 7 in a ring
    // of 20 and 2 in a ring of 5.
    m_ringSize = ringSize < 1 ? 1 : ringSize;
    size_t size = static_cast<size_t>(m_ringSize);
    while (m_strings.size() < size)
        m_strings.push_back(std::make_unique<CString>());
    m_strings.resize(size);
    // The vector holds plain pointers, so keys beyond the new size are deleted before resize drops
    // them; going from 20 to 5 deletes slots 5 to 19.
    for (size_t i = size; i < m_keys.size(); ++i)
        delete m_keys[i];
    m_keys.resize(size, nullptr);
}

int CMMNotificationClient::Slot(LONG* position, int ringSize)
{
    // Two notifications arriving at once still take two slots.
    LONG taken = InterlockedIncrement(position) - 1;
    // The unsigned casts keep the index within 0 to ringSize - 1 after the counter has wrapped
    // below zero, where a signed remainder could be negative.
    return static_cast<int>(static_cast<ULONG>(taken) % static_cast<ULONG>(ringSize));
}

HRESULT CMMNotificationClient::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, __uuidof(IMMNotificationClient))) {
        *out = static_cast<IMMNotificationClient*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG CMMNotificationClient::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_refs));
}

ULONG CMMNotificationClient::Release()
{
    LONG refs = InterlockedDecrement(&m_refs);
    if (refs == 0)
        delete this;
    return static_cast<ULONG>(refs);
}

LPCWSTR CMMNotificationClient::KeepId(LPCWSTR deviceId)
{
    CString& slot = *m_strings[static_cast<size_t>(Slot(&m_stringPosition, m_ringSize))];
    // A null id is kept as an empty string, so the message still carries a pointer to text.
    slot = deviceId ? deviceId : L"";
    return slot.GetString();
}

const PROPERTYKEY* CMMNotificationClient::KeepKey(const PROPERTYKEY& key)
{
    PROPERTYKEY* copy = new PROPERTYKEY(key);
    PROPERTYKEY*& slot = m_keys[static_cast<size_t>(Slot(&m_keyPosition, m_ringSize))];
    // This ends the life of the key handed out one full turn of the ring earlier.
    delete slot;
    slot = copy;
    return copy;
}

void CMMNotificationClient::Deliver(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A window that is gone, or a queue that is full, loses the message; Core Audio is
    // not told.
    if (m_post)
        PostMessageW(m_target, message, wParam, lParam);
    else
        SendMessageW(m_target, message, wParam, lParam);
}

HRESULT CMMNotificationClient::OnDeviceStateChanged(LPCWSTR deviceId, DWORD newState)
{
    Deliver(WM_ENDPOINT_STATE_CHANGED, reinterpret_cast<WPARAM>(KeepId(deviceId)), static_cast<LPARAM>(newState));
    return S_OK;
}

HRESULT CMMNotificationClient::OnDeviceAdded(LPCWSTR deviceId)
{
    Deliver(WM_ENDPOINT_ADDED, reinterpret_cast<WPARAM>(KeepId(deviceId)), 0);
    return S_OK;
}

HRESULT CMMNotificationClient::OnDeviceRemoved(LPCWSTR deviceId)
{
    Deliver(WM_ENDPOINT_REMOVED, reinterpret_cast<WPARAM>(KeepId(deviceId)), 0);
    return S_OK;
}

HRESULT CMMNotificationClient::OnDefaultDeviceChanged(EDataFlow, ERole role, LPCWSTR defaultDeviceId)
{
    Deliver(WM_ENDPOINT_DEFAULT_CHANGED, reinterpret_cast<WPARAM>(KeepId(defaultDeviceId)),
            static_cast<LPARAM>(role));
    return S_OK;
}

HRESULT CMMNotificationClient::OnPropertyValueChanged(LPCWSTR deviceId, const PROPERTYKEY key)
{
    LPCWSTR id = KeepId(deviceId);
    const PROPERTYKEY* copy = KeepKey(key);
    Deliver(WM_ENDPOINT_PROPERTY_CHANGED, reinterpret_cast<WPARAM>(id), reinterpret_cast<LPARAM>(copy));
    return S_OK;
}

HRESULT CMMNotificationClient::SetTarget(HWND target, BOOL post, int ringSize)
{
    m_target = target;
    m_post = post;
    ResizeRings(ringSize);
    return S_OK;
}

HRESULT CMMNotificationClient::Reset()
{
    for (auto& slot : m_strings)
        slot->Empty();
    for (PROPERTYKEY*& key : m_keys) {
        // The slot must become null as well, because KeepKey, ResizeRings and the destructor
        // delete whatever it holds.
        delete key;
        key = nullptr;
    }
    m_stringPosition = 0;
    m_keyPosition = 0;
    return S_OK;
}
