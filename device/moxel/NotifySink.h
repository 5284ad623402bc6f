// CNotifySink: the sink the module hands to a notify source; it forwards each device event
// to a plain callback.
#pragma once

#include <windows.h>

#include "device/moxel/MoxelInterfaces.h"

// A page's device-event callback. eventId is the server's event class, code a status code,
// value an event value, context what was given to Advise (pages give themselves). Called
// on a thread of the device server's choosing.
typedef HRESULT(WINAPI* MoxelEventCallback)(DWORD eventId, DWORD code, DWORD value, void* context);

class CNotifySink : public INotifySink {
public:
    // The sink starts with one reference, which belongs to its creator.
    CNotifySink() = default;
    explicit CNotifySink(MoxelEventCallback callback) : m_callback(callback) {}

    // May be called while the server delivers an event on its own thread.
    void SetCallback(MoxelEventCallback callback)
    {
        InterlockedExchangePointer(reinterpret_cast<PVOID volatile*>(&m_callback), reinterpret_cast<PVOID>(callback));
    }

    // IUnknown and INotifySink answer; the reference count changes atomically because the
    // server takes and drops references from its own threads. Release deletes at 0.
    STDMETHOD(QueryInterface)(REFIID iid, void** out) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    // Calls the callback with the same arguments and returns its result; E_FAIL while no
    // callback is set.
    STDMETHOD(OnNotify)(DWORD eventId, DWORD code, DWORD value, void* context) override;

    // Number of sinks that exist in the process, for diagnostics: it shows whether a sink
    // that the server still holds is still alive.
    static LONG LiveCount();

protected:
    // Only Release deletes a sink: the server may still hold references to it.
    virtual ~CNotifySink();

private:
    MoxelEventCallback m_callback = nullptr;
    LONG m_refs = 1;
    // Counts this sink into LiveCount for as long as it exists.
    struct Live {
        Live();
        ~Live();
    } m_live;
};
