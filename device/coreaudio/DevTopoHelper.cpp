#include "device/coreaudio/DevTopoHelper.h"

#include <cwchar>

#include "device/coreaudio/ControlChangeNotify.h"
#include "device/coreaudio/EndpointProperty.h"
#include "device/moxel/ComRef.h"

namespace {

// Notifications a receiver keeps before it reuses a record.
const int kNotifyRing = 20;

// The part's name equals partName, whole, letter case ignored; false when it cannot be
// read.
bool NameIs(IPart* part, const CString& partName)
{
    CTaskMem<WCHAR> name;
    if (FAILED(part->GetName(name.put())) || !name.get())
        return false;
    // For example, "mic" matches "Mic" but not "Mic Boost".
    return _wcsicmp(name.get(), partName) == 0;
}

} // namespace

CDevTopoHelper::~CDevTopoHelper()
{
    // Must come first, because it needs both the part and the receiver that the next two lines
    // release.
    UnregisterControlChange();
    ReleaseAndClear(m_pNotify);
    ReleaseAndClear(m_pPart);
}

BOOL CDevTopoHelper::GetAutoGainControl(LPCWSTR endpointId, CString partName, IAudioAutoGainControl** agc)
{
    // An empty name is refused here because AtSubunit would take it as a request for the first
    // subunit offering the interface.
    if (!agc || !endpointId || partName.IsEmpty())
        return FALSE;
    // The result is typed IUnknown but was obtained for exactly this iid, so the static_cast below
    // needs no further QueryInterface.
    IUnknown* found = Query(endpointId, partName, __uuidof(IAudioAutoGainControl));
    if (!found)
        return FALSE;
    *agc = static_cast<IAudioAutoGainControl*>(found);
    return TRUE;
}

BOOL CDevTopoHelper::GetMute(LPCWSTR endpointId, CString partName, IAudioMute** mute)
{
    if (!mute || !endpointId)
        return FALSE;
    IUnknown* found = Query(endpointId, partName, __uuidof(IAudioMute));
    if (!found)
        return FALSE;
    *mute = static_cast<IAudioMute*>(found);
    return TRUE;
}

BOOL CDevTopoHelper::GetInputSelector(LPCWSTR endpointId, IAudioInputSelector** selector)
{
    if (!selector || !endpointId)
        return FALSE;
    // The empty name selects AtSubunit's first-offered branch, which also switches the selector
    // before returning it.
    IUnknown* found = Query(endpointId, CString(), __uuidof(IAudioInputSelector));
    if (!found)
        return FALSE;
    *selector = static_cast<IAudioInputSelector*>(found);
    return TRUE;
}

IUnknown* CDevTopoHelper::Query(LPCWSTR endpointId, const CString& partName, REFIID iid)
{
    CComRef<IMMDevice> device;
    {
        CComRef<IMMDeviceEnumerator> enumerator;
        if (FAILED(CreateDeviceEnumerator(enumerator.put())) || !enumerator)
            return nullptr;
        if (FAILED(enumerator->GetDevice(endpointId, device.put())) || !device)
            return nullptr;
    }
    // Detach hands the device reference over; GetPartControl releases it whether or not it finds a
    // control.
    return GetPartControl(device.Detach(), partName, iid);
}

IUnknown* CDevTopoHelper::GetPartControl(IMMDevice* device, CString partName, REFIID iid)
{
    // Wrapping the pointer at once makes each return below release the caller's reference.
    CComRef<IMMDevice> endpoint(device);
    if (!endpoint)
        return nullptr;
    CComRef<IDeviceTopology> topology;
    HRESULT hr = endpoint->Activate(__uuidof(IDeviceTopology), CLSCTX_ALL, nullptr,
                                    reinterpret_cast<void**>(topology.put()));
    endpoint.Reset();
    if (FAILED(hr) || !topology)
        return nullptr;
    CComRef<IConnector> endpointSide;
    hr = topology->GetConnector(0, endpointSide.put());
    topology.Reset();
    if (FAILED(hr) || !endpointSide)
        return nullptr;
    CComRef<IConnector> adapterSide;
    hr = endpointSide->GetConnectedTo(adapterSide.put());
    endpointSide.Reset();
    if (FAILED(hr) || !adapterSide)
        return nullptr;
    CComRef<IPart> part;
    hr = adapterSide->QueryInterface(__uuidof(IPart), reinterpret_cast<void**>(part.put()));
    // In remains the value if the flow cannot be read, so the walk then follows the outgoing
    // parts.
    DataFlow flow = In;
    // The flow has to be read before adapterSide is released, as the part alone is passed on.
    if (SUCCEEDED(hr))
        adapterSide->GetDataFlow(&flow);
    adapterSide.Reset();
    if (FAILED(hr) || !part)
        return nullptr;
    return FindPart(part.get(), partName, iid, flow);
}

IUnknown* CDevTopoHelper::FindPart(IPart* part, const CString& partName, REFIID iid, DataFlow flow)
{
    m_walkedForConnector.clear();
    m_walkedForControl.clear();
    IUnknown* found = Walk(part, partName, iid, flow);
    m_walkedForConnector.clear();
    m_walkedForControl.clear();
    return found;
}

IUnknown* CDevTopoHelper::Walk(IPart* part, const CString& partName, REFIID iid, DataFlow flow)
{
    // Walked already in this query, by the search for the same interface: a dead end.
    UINT localId = 0;
    std::set<UINT>& walked = IsEqualIID(iid, __uuidof(IConnector)) ? m_walkedForConnector : m_walkedForControl;
    if (FAILED(part->GetLocalId(&localId)) || !walked.insert(localId).second)
        return nullptr;
    CComRef<IPartsList> list;
    // A capture endpoint's data flows out of the adapter: the walk goes against it.
    HRESULT hr = flow == Out ? part->EnumPartsIncoming(list.put()) : part->EnumPartsOutgoing(list.put());
    if (FAILED(hr) || !list)
        return nullptr;
    UINT count = 0;
    if (FAILED(list->GetCount(&count)))
        count = 0;
    for (UINT i = 0; i < count; ++i) {
        CComRef<IPart> next;
        if (FAILED(list->GetPart(i, next.put())) || !next)
            continue;
        PartType type = Connector;
        if (FAILED(next->GetPartType(&type)))
            return nullptr;
        if (type == Connector) {
            if (IsEqualIID(iid, __uuidof(IConnector))) {
                // The connector looked for is the first one met, or none.
                if (!NameIs(next.get(), partName))
                    return nullptr;
                SetFoundPart(next.get());
                IUnknown* connector = nullptr;
                next->QueryInterface(__uuidof(IConnector), reinterpret_cast<void**>(&connector));
                return connector;
            }
            CComRef<IConnector> connector;
            if (FAILED(next->QueryInterface(__uuidof(IConnector), reinterpret_cast<void**>(connector.put()))))
                return nullptr;
            connector.Reset();
            return Walk(next.get(), partName, iid, flow);
        }
        if (type == Subunit) {
            bool done = false;
            IUnknown* found = AtSubunit(next.get(), localId, partName, iid, flow, &done);
            if (done || found)
                return found;
        }
    }
    return nullptr;
}

IUnknown* CDevTopoHelper::AtSubunit(IPart* subunit, UINT fromLocalId, const CString& partName, REFIID iid,
                                    DataFlow flow, bool* done)
{
    CComRef<IUnknown> control;
    if (FAILED(subunit->Activate(CLSCTX_ALL, iid, reinterpret_cast<void**>(control.put()))))
        control.Reset();
    if (control && partName.IsEmpty()) {
        if (IsEqualIID(iid, __uuidof(IAudioInputSelector))) {
            auto* selector = static_cast<IAudioInputSelector*>(control.get());
            selector->SetSelection(fromLocalId, &GUID_NULL);
            UINT selected = 0;
            selector->GetSelection(&selected);
        }
        *done = true;
        return control.Detach();
    }
    if (control) {
        IUnknown* connector = Walk(subunit, partName, __uuidof(IConnector), flow);
        if (connector) {
            connector->Release();
            SetFoundPart(subunit);
            *done = true;
            return control.Detach();
        }
    }
    if (NameIs(subunit, partName)) {
        // A subunit that bears the name ends the search, with its control or without one.
        SetFoundPart(subunit);
        *done = true;
        return control.Detach();
    }
    control.Reset();
    return Walk(subunit, partName, iid, flow);
}

void CDevTopoHelper::SetFoundPart(IPart* part)
{
    // AddRef comes before the release because part may be the very object m_pPart holds, and its
    // last reference could otherwise go.
    part->AddRef();
    ReleaseAndClear(m_pPart);
    m_pPart = part;
}

BOOL CDevTopoHelper::RegisterControlChange(HWND target, BOOL, WPARAM value)
{
    if (!m_pPart)
        return FALSE;
    // The previous receiver is withdrawn first, since the next line overwrites the only pointer to
    // it kept here.
    UnregisterControlChange();
    m_pNotify = new CControlChangeNotify(target, value, kNotifyRing);
    // Stays GUID_NULL when the part has no readable control interface; registration is attempted
    // all the same.
    GUID controlIid = GUID_NULL;
    CComRef<IControlInterface> control;
    if (SUCCEEDED(m_pPart->GetControlInterface(0, control.put())) && control &&
        FAILED(control->GetIID(&controlIid)))
        controlIid = GUID_NULL;
    control.Reset();
    return SUCCEEDED(m_pPart->RegisterControlChangeCallback(controlIid, m_pNotify)) ? TRUE : FALSE;
}

int CDevTopoHelper::UnregisterControlChange()
{
    if (m_pPart && m_pNotify) {
        // Our reference is released only after this call, so the receiver still exists while the
        // part lets go of it.
        m_pPart->UnregisterControlChangeCallback(m_pNotify);
        ReleaseAndClear(m_pNotify);
    }
    return 0;
}
