#include "device/coreaudio/MMNotificationClient.h"

#include <cwchar>

namespace {

// Characters a slot holds for an id, NUL included, before it needs room of its own: well
// above the length of a Core Audio endpoint id ("{0.0.0.00000000}.{GUID}", 55 characters).
const size_t kIdRoom = 128;

} // namespace

CMMNotificationClient::Slot::Slot() : id(new wchar_t[kIdRoom]), room(kIdRoom), key{}
{
    id[0] = L'\0';
}

LPCWSTR CMMNotificationClient::Slot::KeepId(LPCWSTR deviceId)
{
    const wchar_t* text = deviceId ? deviceId : L"";
    size_t length = wcslen(text);
    if (length >= room) {
        std::unique_ptr<wchar_t[]> larger(new wchar_t[length + 1]);
        outgrown.push_back(std::move(id));
        id = std::move(larger);
        room = length + 1;
    }
    wmemcpy(id.get(), text, length + 1);
    return id.get();
}

CMMNotificationClient::CMMNotificationClient(HWND target, BOOL post, int ringSize) : m_target(target), m_post(post)
{
    ResizeRings(ringSize);
}

CMMNotificationClient::~CMMNotificationClient() = default;

void CMMNotificationClient::ResizeRings(int ringSize)
{
    const size_t size = static_cast<size_t>(ringSize < 1 ? 1 : ringSize);
    // A ring larger than the slots made: new slots, and a table of them all.
    if (size > m_slots.size()) {
        while (m_slots.size() < size)
            m_slots.push_back(std::make_unique<Slot>());
        std::unique_ptr<Slot*[]> table(new Slot*[size]);
        for (size_t i = 0; i < size; ++i)
            table[i] = m_slots[i].get();
        m_tables.push_back(std::move(table));
        InterlockedExchangePointer(&m_table, m_tables.back().get());
    }
    InterlockedExchange(&m_ringSize, static_cast<LONG>(size));
}

CMMNotificationClient::Slot& CMMNotificationClient::Take(LONG* position)
{
    // The size before the table (see m_ringSize); two notifications arriving at once still
    // take two slots.
    const ULONG size = static_cast<ULONG>(InterlockedCompareExchange(&m_ringSize, 0, 0));
    auto* table = static_cast<Slot* const*>(InterlockedCompareExchangePointer(&m_table, nullptr, nullptr));
    LONG taken = InterlockedIncrement(position) - 1;
    return *table[static_cast<ULONG>(taken) % size];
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
    LPCWSTR id = Take(&m_stringPosition).KeepId(deviceId);
    Deliver(WM_ENDPOINT_STATE_CHANGED, reinterpret_cast<WPARAM>(id), static_cast<LPARAM>(newState));
    return S_OK;
}

HRESULT CMMNotificationClient::OnDeviceAdded(LPCWSTR deviceId)
{
    LPCWSTR id = Take(&m_stringPosition).KeepId(deviceId);
    Deliver(WM_ENDPOINT_ADDED, reinterpret_cast<WPARAM>(id), 0);
    return S_OK;
}

HRESULT CMMNotificationClient::OnDeviceRemoved(LPCWSTR deviceId)
{
    LPCWSTR id = Take(&m_stringPosition).KeepId(deviceId);
    Deliver(WM_ENDPOINT_REMOVED, reinterpret_cast<WPARAM>(id), 0);
    return S_OK;
}

HRESULT CMMNotificationClient::OnDefaultDeviceChanged(EDataFlow, ERole role, LPCWSTR defaultDeviceId)
{
    LPCWSTR id = Take(&m_stringPosition).KeepId(defaultDeviceId);
    Deliver(WM_ENDPOINT_DEFAULT_CHANGED, reinterpret_cast<WPARAM>(id), static_cast<LPARAM>(role));
    return S_OK;
}

HRESULT CMMNotificationClient::OnPropertyValueChanged(LPCWSTR deviceId, const PROPERTYKEY key)
{
    LPCWSTR id = Take(&m_stringPosition).KeepId(deviceId);
    PROPERTYKEY& kept = Take(&m_keyPosition).key;
    kept = key;
    Deliver(WM_ENDPOINT_PROPERTY_CHANGED, reinterpret_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&kept));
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
    for (const std::unique_ptr<Slot>& slot : m_slots) {
        slot->id[0] = L'\0';
        slot->key = PROPERTYKEY{};
    }
    InterlockedExchange(&m_stringPosition, 0);
    InterlockedExchange(&m_keyPosition, 0);
    return S_OK;
}
