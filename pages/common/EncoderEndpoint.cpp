/*
 * Answers questions about audio endpoints through Core Audio: which status text describes an
 * encoding's output, and whether a changed endpoint matters to it. It also ties a window's
 * notification client to the enumerator it is registered with. Missing information is not reported
 * as an error but leads to a shorter text or a cautious yes.
 */
#include "pages/common/EncoderEndpoint.h"

#include <propsys.h>

#include "device/coreaudio/EndpointProperty.h"
#include "device/moxel/ComRef.h"
#include "device/moxel/MoxelEndpoint.h"

namespace {

const size_t kDisplayNameSize = 261;  // the description's 260 characters and the NUL
// The slots of a client's rings: the id in a posted message stays valid for 19 more.
const int kNotificationRing = 20;

CString Loaded(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

CString EncoderStatusText(IMMDeviceEnumerator* enumerator, IUnknown* endpoint, const EncoderStatusStrings& strings)
{
    if (!enumerator || !endpoint)
        return Loaded(strings.noEndpoint);
    // Loaded before the lookup so that each failure in the chain below can return it. The chain's
    // order is fixed, as each call needs the pointer or id obtained by the one before.
    CString text = Loaded(strings.first);
    CTaskMem<WCHAR> id;
    CComRef<IMMDevice> device;
    CComRef<IPropertyStore> store;
    if (!CMoxelEndpoint::GetEndpointId(endpoint, id.put()) || FAILED(enumerator->GetDevice(id.get(), device.put())) ||
        !device || FAILED(device->OpenPropertyStore(STGM_READ, store.put())) || !store)
        return text;
    wchar_t name[kDisplayNameSize] = L"";
    ReadStoreDisplayName(store.get(), name, kDisplayNameSize);
    return EncoderStatusTextFor(strings, name);
}

CString EncoderStatusTextFor(const EncoderStatusStrings& strings, LPCWSTR name)
{
    // With "A", "B" and the name "Out" the result is "A\n\nB\n\nOut". An empty name leaves the
    // trailing blank line in place.
    return Loaded(strings.first) + L"\n\n" + Loaded(strings.second) + L"\n\n" + name;
}

bool EndpointChangeConcernsEncoding(IMMDeviceEnumerator* enumerator, LPCWSTR id)
{
    CComRef<IMMDevice> device;
    if (!enumerator || !id || !*id || FAILED(enumerator->GetDevice(id, device.put())) || !device)
        return true;
    CComRef<IPropertyStore> store;
    if (FAILED(device->OpenPropertyStore(STGM_READ, store.put())) || !store)
        return false;
    DWORD formFactor = 0;
    // An unreadable form factor excludes nothing and leaves the decision to the data flow. For
    // example, 1 (speakers) returns false here, while 8 goes on to the next test.
    if (ReadStoreDword(store.get(), kPKeyAudioEndpointFormFactor, &formFactor) && !IsDigitalFormFactor(formFactor))
        return false;
    CComRef<IMMEndpoint> endpoint;
    EDataFlow flow = eRender;
    if (SUCCEEDED(device->QueryInterface(__uuidof(IMMEndpoint), reinterpret_cast<void**>(endpoint.put()))) &&
        endpoint && SUCCEEDED(endpoint->GetDataFlow(&flow)) && flow != eRender)
        return false;
    return true;
}

void CEndpointNotifications::Start(IMMDeviceEnumerator* enumerator, HWND window)
{
    if (m_client || !enumerator)
        return;
    // The caller keeps its own reference, so one is added for the member to hold until Stop.
    enumerator->AddRef();
    m_enumerator = CComRef<IMMDeviceEnumerator>(enumerator);
    m_client = CComRef<CMMNotificationClient>(new CMMNotificationClient(window, TRUE, kNotificationRing));
    m_enumerator->RegisterEndpointNotificationCallback(m_client.get());
}

void CEndpointNotifications::Stop()
{
    // Unregistering needs both objects, so it precedes the releases, and it goes to the same
    // enumerator that registered the client. With both members empty afterwards, a second Stop
    // does nothing and Start can register anew.
    if (m_client && m_enumerator)
        m_enumerator->UnregisterEndpointNotificationCallback(m_client.get());
    m_client.Reset();
    m_enumerator.Reset();
}
