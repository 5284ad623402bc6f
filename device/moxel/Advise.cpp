#include "device/moxel/Advise.h"

CAdvise::~CAdvise()
{
    UnadviseAll();
}

template <class AdviseCall>
DWORD CAdvise::AdviseWith(MoxelEventCallback callback, AdviseCall advise)
{
    if (!m_pNotifySource)
        return 0;
    CNotifySink* sink = new CNotifySink(callback);
    DWORD cookie = 0;
    if (FAILED(advise(&cookie, sink))) {
        // Release rather than delete: a server that took a reference before failing
        // drops it later, and the sink must still exist then.
        sink->Release();
        return 0;
    }
    // The record takes over the creation reference. One with cookie 0 leaves only through
    // UnadviseAll, since Unadvise rejects 0.
    m_records.Add(new Record{cookie, sink});
    return cookie;
}

DWORD CAdvise::Advise(MoxelEventCallback callback, void* context)
{
    return AdviseWith(callback, [&](DWORD* cookie, CNotifySink* sink) {
        return m_pNotifySource->Advise(context, cookie, sink);
    });
}

DWORD CAdvise::AdviseEx(DWORD value, MoxelEventCallback callback, void* context)
{
    return AdviseWith(callback, [&](DWORD* cookie, CNotifySink* sink) {
        return m_pNotifySource->AdviseEx(value, context, cookie, sink);
    });
}

BOOL CAdvise::Unadvise(DWORD cookie)
{
    if (!m_pNotifySource || cookie == 0)
        return FALSE;
    if (FAILED(m_pNotifySource->Unadvise(cookie)))
        return FALSE;
    for (INT_PTR i = 0; i < m_records.GetSize(); ++i) {
        Record* record = static_cast<Record*>(m_records[i]);
        if (record->cookie == cookie) {
            m_records.RemoveAt(i);
            record->sink->Release();
            delete record;
            return TRUE;
        }
    }
    // The source accepted the cookie, but no record here holds it.
    return FALSE;
}

BOOL CAdvise::UnadviseAll()
{
    for (INT_PTR i = 0; i < m_records.GetSize(); ++i) {
        Record* record = static_cast<Record*>(m_records[i]);
        // A sink the server keeps after refusing its unadvise forwards nothing from now on:
        // its callback's context (a page) may be gone by the time an event comes.
        if (!m_pNotifySource || FAILED(m_pNotifySource->Unadvise(record->cookie)))
            record->sink->SetCallback(nullptr);
        record->sink->Release();
        delete record;
    }
    m_records.RemoveAll();
    if (m_pNotifySource) {
        IMoxelNotifySource* source = m_pNotifySource;
        m_pNotifySource = nullptr;
        source->Release();
    }
    return TRUE;
}

DWORD CAdvise::EnableNotify(BOOL on, DWORD value)
{
    if (!m_pNotifySource || value == 0)
        return 0;
    if (on)
        m_pNotifySource->EnableNotify(value);
    else
        m_pNotifySource->DisableNotify(value);
    return 0;
}
