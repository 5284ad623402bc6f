/*
 * Walks the server's active endpoints, keeps the device of one chosen endpoint and restores
 * defaults across that device's endpoints. Create must succeed before the walks can return
 * anything. SetEndpoint is the centre: the device id, attach and restore operations pass through
 * it and so replace m_pDevice, and it carries the saved callback over to the new device.
 * RestoreDefaults needs an endpoint kept by AttachEndpoint; it restores the device first, then
 * uses the enumerator to find endpoints whose device has the same id string.
 */
#include "device/moxel/MoxelEndpoint.h"

#include "device/moxel/ComRef.h"

namespace {

// State mask of the walks: active endpoints; RestoreDefaults also takes unplugged ones.
const DWORD kActive = MOXEL_STATE_ACTIVE;
const DWORD kActiveOrUnplugged = MOXEL_STATE_ACTIVE | MOXEL_STATE_UNPLUGGED;

// A task-allocator string, freed on every way out.
class CTaskString {
public:
    ~CTaskString() { CoTaskMemFree(m_text); }
    LPWSTR* put()
    {
        // Frees an earlier string first, so the holder can be filled twice without a leak;
        // CoTaskMemFree ignores NULL.
        CoTaskMemFree(m_text);
        m_text = nullptr;
        return &m_text;
    }
    LPCWSTR get() const { return m_text; }

private:
    LPWSTR m_text = nullptr;
};

bool SameId(LPCWSTR a, LPCWSTR b)
{
    // A missing id matches nothing, not even another missing id, so a device without an id string
    // gets no endpoints restored.
    return a && b && wcscmp(a, b) == 0;
}

// The restore interface's slot 3 when the object answers it.
bool TryRestore(IUnknown* object, HRESULT& result)
{
    void* p = nullptr;
    if (FAILED(object->QueryInterface(IID_IMoxelRestore, &p)) || !p)
        return false;
    CComRef<IMoxelRestore> restore(static_cast<IMoxelRestore*>(p));
    // True means only that the interface was there: a failing RestoreDefaults still returns true
    // with its code in result, while an object without the interface leaves result as it was.
    result = restore->RestoreDefaults();
    return true;
}

} // namespace

CMoxelEndpoint::~CMoxelEndpoint()
{
    CMoxelEndpoint::Detach();
}

BOOL CMoxelEndpoint::Create()
{
    ReleaseAndClear(m_pEnum);
    void* p = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_MoxelEndpointEnum, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IMoxelEndpointEnum, &p);
    if (hr != S_OK) {
        // A success code other than S_OK may still come with a reference, which is dropped here.
        if (SUCCEEDED(hr) && p)
            static_cast<IUnknown*>(p)->Release();
        return FALSE;
    }
    m_pEnum = static_cast<IMoxelEndpointEnum*>(p);
    return m_pEnum != nullptr;
}

BOOL CMoxelEndpoint::Step(DWORD flow, IUnknown** endpoint)
{
    return m_pEnum->GetEndpoint(m_index, flow, kActive, endpoint) == S_OK;
}

BOOL CMoxelEndpoint::FindFirstRender(IUnknown** endpoint)
{
    m_index = 0;
    return m_pEnum ? Step(MOXEL_FLOW_RENDER, endpoint) : FALSE;
}

BOOL CMoxelEndpoint::FindNextRender(IUnknown** endpoint)
{
    if (!m_pEnum)
        return FALSE;
    // Render and capture walks share m_index: after FindFirstRender (0) and FindNextRender (1),
    // FindFirstCapture sets it back to 0, and the next FindNextRender asks for index 1 again.
    // Finish one walk before starting the other.
    ++m_index;
    return Step(MOXEL_FLOW_RENDER, endpoint);
}

BOOL CMoxelEndpoint::FindFirstCapture(IUnknown** endpoint)
{
    m_index = 0;
    return m_pEnum ? Step(MOXEL_FLOW_CAPTURE, endpoint) : FALSE;
}

BOOL CMoxelEndpoint::FindNextCapture(IUnknown** endpoint)
{
    if (!m_pEnum)
        return FALSE;
    ++m_index;
    return Step(MOXEL_FLOW_CAPTURE, endpoint);
}

BOOL CMoxelEndpoint::GetEndpointId(IUnknown* endpoint, LPWSTR* id)
{
    if (!endpoint)
        return FALSE;
    DWORD reserved = 0;
    return static_cast<IMoxelEndpoint*>(endpoint)->GetId(&reserved, id) == S_OK;
}

BOOL CMoxelEndpoint::GetEndpointNodeType(IUnknown* endpoint, GUID* nodeType)
{
    if (!endpoint)
        return FALSE;
    return static_cast<IMoxelEndpoint*>(endpoint)->GetNodeType(nodeType) == S_OK;
}

IUnknown* CMoxelEndpoint::SetEndpoint(IUnknown* endpoint)
{
    if (!endpoint)
        return nullptr;
    // The old device goes before the new one is asked for, so a failure below leaves no current
    // device; a NULL endpoint has already returned and changes nothing.
    ReleaseAndClear(m_pDevice);
    IMoxelEndpointDevice* device = nullptr;
    if (FAILED(static_cast<IMoxelEndpoint*>(endpoint)->GetDevice(&device)) || !device)
        return nullptr;
    m_pDevice = device;
    if (m_savedCallback) {
        // This cookie belongs to the earlier registration, so it is removed before Advise, which
        // then finds no saved cookie and moves the base to the new device if it differs.
        CMoxelBase::Unadvise(m_savedCookie);
        m_savedCookie = 0;
        m_savedCookie = Advise(m_savedCallback, m_savedContext);
    }
    return m_pDevice;
}

BOOL CMoxelEndpoint::SelectEndpoint(IUnknown* endpoint, MoxelDeviceIds* ids)
{
    if (!SetEndpoint(endpoint))
        return FALSE;
    return m_pDevice->GetIds(ids) == S_OK;
}

HRESULT CMoxelEndpoint::GetDeviceId(IUnknown* endpoint, LPWSTR* id)
{
    if (!SetEndpoint(endpoint))
        return E_FAIL;
    DWORD reserved = 0;
    return m_pDevice->GetId(&reserved, id);
}

BOOL CMoxelEndpoint::AttachEndpoint(IUnknown* endpoint)
{
    if (!endpoint)
        return FALSE;
    if (m_pEndpoint) {
        // Only the base is detached, so the enumerator and the saved callback survive; SetEndpoint
        // below registers that callback on the new device.
        CMoxelBase::Detach();
        ReleaseAndClear(m_pEndpoint);
    }
    endpoint->AddRef();
    m_pEndpoint = endpoint;
    return SetEndpoint(endpoint) != nullptr;
}

BOOL CMoxelEndpoint::QueryDevice(IUnknown* endpoint, DWORD* value)
{
    if (!m_pDevice && !SetEndpoint(endpoint))
        return FALSE;
    IUnknown* p = nullptr;
    if (FAILED(m_pDevice->GetFeature(IID_IMoxelDeviceQuery, &p)) || !p)
        return FALSE;
    CComRef<IMoxelDeviceQuery> query(static_cast<IMoxelDeviceQuery*>(p));
    return SUCCEEDED(query->Query(value));
}

BOOL CMoxelEndpoint::Detach()
{
    ReleaseAndClear(m_pDevice);
    ReleaseAndClear(m_pEndpoint);
    ReleaseAndClear(m_pEnum);
    // Cleared so that a later SetEndpoint does not register the old callback again.
    m_savedCookie = 0;
    m_savedCallback = nullptr;
    m_savedContext = nullptr;
    return CMoxelBase::Detach();
}

DWORD CMoxelEndpoint::Advise(MoxelEventCallback callback, void* context)
{
    if (!m_pDevice)
        return 0;
    if (m_savedCookie)
        Unadvise(m_savedCookie);
    // The current device becomes the attached object, with a reference of its own. A
    // notify source belongs to the device it came from: the old device's goes with it
    // (with whatever is still advised there), and the base asks the new one for its own.
    if (m_pUnknown != m_pDevice) {
        CMoxelBase::Detach();
        m_pUnknown = m_pDevice;
        CMoxelBase::Attach(nullptr, nullptr);
    }
    DWORD cookie = CMoxelBase::Advise(callback, context);
    m_savedCallback = callback;
    m_savedContext = context;
    m_savedCookie = cookie;
    return cookie;
}

BOOL CMoxelEndpoint::Unadvise(DWORD cookie)
{
    if (cookie == m_savedCookie)
        m_savedCookie = 0;
    return CMoxelBase::Unadvise(cookie);
}

HRESULT CMoxelEndpoint::RestoreEndpointsOf(LPCWSTR deviceId, DWORD flow, bool firstOnly, HRESULT result)
{
    for (DWORD index = 0;; ++index) {
        CComRef<IUnknown> endpoint;
        if (m_pEnum->GetEndpoint(index, flow, kActiveOrUnplugged, endpoint.put()) != S_OK)
            break;
        if (!endpoint)
            continue;
        CComRef<IMoxelEndpointDevice> device;
        if (FAILED(static_cast<IMoxelEndpoint*>(endpoint.get())->GetDevice(device.put())) || !device)
            continue;
        CTaskString id;
        DWORD reserved = 0;
        if (FAILED(device->GetId(&reserved, id.put())) || !SameId(id.get(), deviceId))
            continue;
        // With firstOnly the walk ends at the first endpoint that answers the restore interface,
        // even if its restore failed; a matching endpoint without that interface does not end it.
        if (TryRestore(endpoint.get(), result) && firstOnly)
            break;
    }
    return result;
}

HRESULT CMoxelEndpoint::RestoreDefaults()
{
    if (!m_pEndpoint)
        return E_FAIL;
    HRESULT result = E_FAIL;
    if (SetEndpoint(m_pEndpoint))
        TryRestore(m_pDevice, result);

    CTaskString deviceId;
    if (FAILED(GetDeviceId(m_pEndpoint, deviceId.put())) || !m_pEnum)
        return result;
    // The last object that answers decides the return value: if the device gives S_OK, the render
    // endpoint E_FAIL and no capture endpoint answers, the result is E_FAIL.
    result = RestoreEndpointsOf(deviceId.get(), MOXEL_FLOW_RENDER, true, result);
    return RestoreEndpointsOf(deviceId.get(), MOXEL_FLOW_CAPTURE, false, result);
}
