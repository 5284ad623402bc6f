// CAdvise: the advise records of a feature wrapper, one per callback registered with the
// feature's notify source.
//
// Each record pairs the server's cookie with the sink that carries the callback, and holds
// the sink's creation reference. The notify source itself is found by the wrapper
// (CMoxelBase::Advise) and stays held until UnadviseAll. All of this is changed on the
// host's UI thread only; no lock guards it.
#pragma once

#include <windows.h>

#include "afxcoll.h"
#include "device/moxel/NotifySink.h"

class CAdvise {
public:
    CAdvise() = default;
    CAdvise(const CAdvise&) = delete;
    CAdvise& operator=(const CAdvise&) = delete;
    // Unadvises every record and releases the notify source.
    virtual ~CAdvise();

    // Registers the callback with the notify source (its slot 3). Returns the server's
    // cookie, which the server may leave at 0 even on success; 0 without a notify source
    // or when the server refuses, and then no record is kept.
    DWORD Advise(MoxelEventCallback callback, void* context);

    // FALSE for cookie 0, without a notify source, when the server refuses (the record
    // then stays, so UnadviseAll tries that cookie again) or when no record holds the
    // cookie. TRUE once the first record with the cookie is gone.
    BOOL Unadvise(DWORD cookie);

    // Unadvises every record in order, whatever the server answers, releases every sink
    // and the notify source. A sink whose unadvise the server refused (and which it may
    // still hold) forwards no event afterwards. TRUE.
    BOOL UnadviseAll();

    // As Advise, through the source's slot 4 with a leading value.
    DWORD AdviseEx(DWORD value, MoxelEventCallback callback, void* context);

    // Switches notification on (slot 6) or off (slot 7) for the value; nothing without a
    // notify source or for value 0. Returns 0.
    DWORD EnableNotify(BOOL on, DWORD value);

protected:
    struct Record {
        DWORD cookie;
        CNotifySink* sink;
    };

    // Creates the sink and hands it over through advise; keeps the record on success.
    template <class AdviseCall>
    DWORD AdviseWith(MoxelEventCallback callback, AdviseCall advise);

    IMoxelNotifySource* m_pNotifySource = nullptr;  // one reference
    CPtrArray m_records;                            // Record*, in the order of advising
};
