/*
 * Implements COM reference counting for a sink that starts at one reference, keeps a process-wide
 * count of live sinks, and passes each event to the callback set at that moment.
 */
#include "device/moxel/NotifySink.h"

namespace {
LONG g_liveSinks = 0;
}

CNotifySink::Live::Live()
{
    InterlockedIncrement(&g_liveSinks);
}

CNotifySink::Live::~Live()
{
    InterlockedDecrement(&g_liveSinks);
}

CNotifySink::~CNotifySink() = default;

LONG CNotifySink::LiveCount()
{
    // Exchanging 0 for 0 never changes the counter; it is an atomic read.
    return InterlockedCompareExchange(&g_liveSinks, 0, 0);
}

HRESULT CNotifySink::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_INotifySink)) {
        *out = static_cast<INotifySink*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG CNotifySink::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_refs));
}

ULONG CNotifySink::Release()
{
    LONG refs = InterlockedDecrement(&m_refs);
    if (refs == 0)
        delete this;
    // The local copy is returned because m_refs may be gone by now.
    return static_cast<ULONG>(refs);
}

HRESULT CNotifySink::OnNotify(DWORD eventId, DWORD code, DWORD value, void* context)
{
    auto callback = reinterpret_cast<MoxelEventCallback>(
        InterlockedCompareExchangePointer(reinterpret_cast<PVOID volatile*>(&m_callback), nullptr, nullptr));
    // Tested on one atomic load, so a concurrent SetCallback(NULL) cannot clear it before the
    // call.
    if (!callback)
        return E_FAIL;
    return callback(eventId, code, value, context);
}
