// CDevTopoHelper: finds a control interface of a named part in the Windows Core Audio
// device topology of an endpoint.
//
// The search starts at the adapter-side connector that the endpoint's connector 0 is
// joined to and walks towards the hardware: through the incoming parts for a capture
// endpoint (adapter-side data flow Out), through the outgoing parts otherwise. The control
// found is the one of the first subunit in walk order that offers the interface and either
// bears the part name itself or leads, further along the walk, to a connector of that name
// (names compared whole, letter case ignored). At every level the first connector met ends
// that level: the search goes through it, or, when it looks for a connector, takes it or
// gives up.
//
// Each part is walked at most once per query and interface looked for (the control, and
// the connector of the name that a subunit offering the control must lead to): a part
// reached again, by a loop or by a second path to it, is a dead end. A part reached again
// on a graph without loops was found wanting the first time, so the dead end changes
// nothing of what is found; it ends the loops, and keeps the cost of a query in step with
// the number of parts. A part whose local id cannot be read is a dead end too.
//
// The object lives for one query on the caller's stack and keeps, with one reference, the
// part at which its last successful search ended (the found part). Every other interface,
// list and name obtained during a search is let go before the query returns, on every
// path; the returned control carries one reference for the caller and stays usable after
// the object is destroyed. The calling thread has COM initialised; nothing is shown or
// logged.
#pragma once

#include "device/coreaudio/DeviceTopology.h"

#include <mmdeviceapi.h>

#include <set>

#include "classlib/afxstr.h"

class CControlChangeNotify;

class CDevTopoHelper {
public:
    CDevTopoHelper() = default;
    // Unregisters and releases the control-change receiver, then releases the found part.
    virtual ~CDevTopoHelper();
    CDevTopoHelper(const CDevTopoHelper&) = delete;
    CDevTopoHelper& operator=(const CDevTopoHelper&) = delete;

    // The automatic gain control of the part named partName, for the endpoint of that
    // Core Audio id. TRUE with *agc holding one reference for the caller; FALSE with *agc
    // untouched when an argument is NULL or empty, or no such control is found.
    BOOL GetAutoGainControl(LPCWSTR endpointId, CString partName, IAudioAutoGainControl** agc);
    // The same search for a mute control; an empty partName takes the first subunit in
    // walk order that offers one. Called by nothing in the module.
    BOOL GetMute(LPCWSTR endpointId, CString partName, IAudioMute** mute);
    // The first input selector in walk order, set to the part it was reached from before
    // it is returned. Called by nothing in the module.
    BOOL GetInputSelector(LPCWSTR endpointId, IAudioInputSelector** selector);

    // The body of the three queries: takes over the caller's reference on device and
    // returns the iid interface of the part (one reference for the caller), or NULL.
    IUnknown* GetPartControl(IMMDevice* device, CString partName, REFIID iid);
    // The search from part (borrowed) along flow, as a query of its own; the iid interface
    // found, or NULL.
    IUnknown* FindPart(IPart* part, const CString& partName, REFIID iid, DataFlow flow);

    // Registers a new receiver (a ring of 20) on the found part for the part's first
    // control interface, posting to target with value; post is not used (the receiver
    // always posts). FALSE without a found part or when the part refuses. Called by nothing
    // in the module.
    BOOL RegisterControlChange(HWND target, BOOL post, WPARAM value);
    // Unregisters and releases the receiver when both it and a found part exist; 0.
    int UnregisterControlChange();

private:
    // Query for the three public operations: the device of the endpoint, then
    // GetPartControl.
    IUnknown* Query(LPCWSTR endpointId, const CString& partName, REFIID iid);
    // The search onward from part, within the current query.
    IUnknown* Walk(IPart* part, const CString& partName, REFIID iid, DataFlow flow);
    // The search continuing at a subunit of the list; *done when it ends the list.
    IUnknown* AtSubunit(IPart* subunit, UINT fromLocalId, const CString& partName, REFIID iid, DataFlow flow,
                        bool* done);
    // Replaces the found part with part (a reference of its own).
    void SetFoundPart(IPart* part);

    CControlChangeNotify* m_pNotify = nullptr;  // one reference
    IPart* m_pPart = nullptr;                   // the found part, one reference
    // The local ids of the parts walked in the current query: by the search for a
    // connector, and by the search for the control.
    std::set<UINT> m_walkedForConnector;
    std::set<UINT> m_walkedForControl;
};
