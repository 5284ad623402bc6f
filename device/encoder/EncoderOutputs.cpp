// CEncoder: the outputs by display name, and the encoder that runs on each.
#include "device/encoder/Encoder.h"

#include <mmdeviceapi.h>
#include <propsys.h>

#include <cwchar>
#include <string>
#include <vector>

#include "device/coreaudio/EndpointProperty.h"
#include "device/libs/MonitorLibrary.h"
#include "device/moxel/ComRef.h"
#include "device/moxel/MoxelDevice.h"
#include "device/moxel/MoxelEndpoint.h"
#include "device/moxel/MoxelRealtimeEncoder.h"
#include "device/moxel/MoxelWalk.h"

namespace {

// Names are kept in buffers of this many characters, the terminator included.
const size_t kNameSize = 260;
// The monitoring library takes output names of at most this many characters.
const int kChannelNameLength = 255;

// The interface names of the maker's render endpoints, as Core Audio knows them.
std::vector<std::wstring> MakerInterfaceNames(IMMDeviceEnumerator* enumerator)
{
    // An empty list stands for a failed Create as well as for no endpoints; in both cases
    // IsDigitalOutput finds nothing to compare with and answers FALSE.
    std::vector<std::wstring> names;
    CMoxelEndpoint endpoints;
    if (!endpoints.Create())
        return names;
    // Each endpoint is opened a second time through Core Audio by its id, because the interface
    // name is read from Core Audio's property store. An endpoint that fails at one of these steps
    // is just left out of the list: the return leaves the lambda, not the function.
    MoxelWalk(endpoints, &CMoxelEndpoint::FindFirstRender, &CMoxelEndpoint::FindNextRender, [&](IUnknown* endpoint) {
        CTaskMem<WCHAR> id;
        CComRef<IMMDevice> device;
        CComRef<IPropertyStore> store;
        if (!CMoxelEndpoint::GetEndpointId(endpoint, id.put()) || FAILED(enumerator->GetDevice(id.get(), device.put())) ||
            !device || FAILED(device->OpenPropertyStore(STGM_READ, store.put())) || !store)
            return;
        wchar_t name[kNameSize];
        if (ReadStoreText(store.get(), kPKeyDeviceInterfaceFriendlyName, name, kNameSize))
            names.push_back(name);
    });
    return names;
}

} // namespace

// The monitor device's GUID doubles as the mode switch. While it is GUID_NULL the encoders are
// reached through the objects in m_ddlOutputs and m_dtsOutputs; with another value they are
// reached through CMonitorLibrary, by the texts in m_outputNames.
bool CEncoder::MonitoringMode() const
{
    return !IsEqualGUID(m_monitorDevice, GUID_NULL);
}

// Once m_outputNames holds something, its size is the answer for both encoders alike; the
// encoder's own list counts only while there are no names. With 3 names and 1 entry in
// m_ddlOutputs the result is 3.
DWORD CEncoder::GetDDLOutputCount()
{
    return m_outputNames.IsEmpty() ? static_cast<DWORD>(m_ddlOutputs.size())
                                   : static_cast<DWORD>(m_outputNames.GetSize());
}

DWORD CEncoder::GetDTSOutputCount()
{
    return m_outputNames.IsEmpty() ? static_cast<DWORD>(m_dtsOutputs.size())
                                   : static_cast<DWORD>(m_outputNames.GetSize());
}

BOOL CEncoder::GetDDLOutputName(int index, WCHAR* name, BOOL refresh)
{
    return GetOutputName(m_ddlOutputs, index, name, refresh);
}

BOOL CEncoder::GetDTSOutputName(int index, WCHAR* name, BOOL refresh)
{
    return GetOutputName(m_dtsOutputs, index, name, refresh);
}

// The index means different things in the two modes: a place in m_outputNames while monitoring,
// where list is ignored, and a place in list otherwise. The caller's buffer must hold kNameSize
// characters, because the code below fills it up to that size without being told its length.
BOOL CEncoder::GetOutputName(const OutputList& list, int index, WCHAR* name, BOOL refresh)
{
    if (!name)
        return FALSE;
    if (MonitoringMode()) {
        // Only index 0 rebuilds the names, so a caller that counts upwards from 0 with refresh set
        // gets one rebuild, and the later indexes refer to that same list.
        if (index == 0 && refresh)
            RefreshNames();
        if (index < 0 || index >= m_outputNames.GetSize())
            return FALSE;
        GetEndpointDisplayName(ChannelName(index), name);
        return TRUE;
    }
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return FALSE;
    IUnknown* output = list[static_cast<size_t>(index)];
    // With a host endpoint the list entries are handled as endpoints and named through Core Audio;
    // without one they are handled as devices and named by their own playback name.
    if (m_pHostEndpoint) {
        CTaskMem<WCHAR> id;
        if (!CMoxelEndpoint::GetEndpointId(output, id.put()))
            return FALSE;
        GetEndpointDisplayName(id.get(), name);
        return TRUE;
    }
    MoxelDeviceInfo info = {};
    if (!CMoxelDevice::GetDeviceInfo(output, &info) || MoxelTextEmpty(info.playbackName))
        return FALSE;
    MoxelTextToWide(info.playbackName, name, static_cast<int>(kNameSize));
    return TRUE;
}

// The stored name stays whole and only the returned copy is cut: of a 300-character name the first
// 255 characters come back.
CString CEncoder::ChannelName(int index) const
{
    const CString& name = m_outputNames[index];
    return name.GetLength() > kChannelNameLength ? CString(name.GetString(), kChannelNameLength) : name;
}

// The name written to scratch is thrown away. The call is made for its side effect: index 0 with
// refresh TRUE makes GetOutputName run RefreshNames. Outside monitoring mode that branch is not
// taken and the list stays empty.
void CEncoder::FillNamesIfEmpty()
{
    if (m_outputNames.IsEmpty()) {
        WCHAR scratch[kNameSize];
        GetDDLOutputName(0, scratch, TRUE);
    }
}

// The old names go first, so a failure further down leaves the list empty and the next
// FillNamesIfEmpty tries again. The entries are endpoint ids when Core Audio answers and playback
// names when it does not; GetEndpointDisplayName copes with both kinds.
void CEncoder::RefreshNames()
{
    m_outputNames.RemoveAll();
    CComRef<IMMDeviceEnumerator> enumerator;
    if (FAILED(CreateDeviceEnumerator(enumerator.put()))) {
        // Without Core Audio the outputs are the maker's devices, by name.
        CMoxelDevice devices;
        if (!devices.Create())
            return;
        MoxelWalk(devices, &CMoxelDevice::FindFirst, &CMoxelDevice::FindNext, [&](IUnknown* device) {
            MoxelDeviceInfo info = {};
            if (!CMoxelDevice::GetDeviceInfo(device, &info) || MoxelTextEmpty(info.playbackName))
                return;
            WCHAR name[kNameSize];
            MoxelTextToWide(info.playbackName, name, static_cast<int>(kNameSize));
            m_outputNames.Add(name);
        });
        return;
    }
    CComRef<IMMDeviceCollection> endpoints;
    UINT count = 0;
    if (FAILED(enumerator->EnumAudioEndpoints(eRender, DEVICE_STATE_ACTIVE, endpoints.put())) || !endpoints ||
        FAILED(endpoints->GetCount(&count)))
        return;
    for (UINT i = 0; i < count; ++i) {
        CComRef<IMMDevice> endpoint;
        // One endpoint that cannot be opened is passed over, so it does not cost the list the
        // others.
        if (FAILED(endpoints->Item(i, endpoint.put())) || !endpoint)
            continue;
        WCHAR scratch[kNameSize] = L"";
        if (!IsDigitalOutput(endpoint.get(), scratch))
            continue;
        CTaskMem<WCHAR> id;
        // The id is stored rather than the display name, since the same text is later passed to
        // the monitoring library as the output; GetOutputName looks up the display name when it is
        // asked for.
        if (SUCCEEDED(endpoint->GetId(id.put())) && id.get())
            m_outputNames.Add(id.get());
    }
}

// An endpoint passes when its form factor is digital and its interface name equals that of one of
// the maker's own render endpoints. The display name is read before these tests, so the buffer may
// be filled even when the answer is FALSE.
BOOL CEncoder::IsDigitalOutput(IMMDevice* endpoint, WCHAR* name)
{
    CComRef<IMMDeviceEnumerator> enumerator;
    if (!endpoint || FAILED(CreateDeviceEnumerator(enumerator.put())))
        return FALSE;
    std::vector<std::wstring> makerNames = MakerInterfaceNames(enumerator.get());
    CComRef<IPropertyStore> store;
    if (FAILED(endpoint->OpenPropertyStore(STGM_READ, store.put())) || !store)
        return FALSE;
    if (name)
        ReadStoreDisplayName(store.get(), name, kNameSize);
    DWORD formFactor = 0;
    if (!ReadStoreDword(store.get(), kPKeyAudioEndpointFormFactor, &formFactor) || !IsDigitalFormFactor(formFactor))
        return FALSE;
    wchar_t interfaceName[kNameSize];
    if (!ReadStoreText(store.get(), kPKeyDeviceInterfaceFriendlyName, interfaceName, kNameSize))
        return FALSE;
    for (const std::wstring& maker : makerNames)
        if (maker == interfaceName)  // exact: letter case counts
            return TRUE;
    return FALSE;
}

BOOL CEncoder::GetEndpointDisplayName(LPCWSTR id, WCHAR* name)
{
    if (!name)
        return FALSE;
    CComRef<IMMDeviceEnumerator> enumerator;
    // Without an enumerator RefreshNames has stored playback names, so the text passed as id can
    // be shown as it is. wcsncpy writes no terminator when the source fills the whole count, hence
    // the explicit one in the last place.
    if (FAILED(CreateDeviceEnumerator(enumerator.put()))) {
        wcsncpy(name, id ? id : L"", kNameSize - 1);
        name[kNameSize - 1] = L'\0';
        return TRUE;
    }
    CComRef<IMMDevice> device;
    CComRef<IPropertyStore> store;
    if (!id || FAILED(enumerator->GetDevice(id, device.put())) || !device ||
        FAILED(device->OpenPropertyStore(STGM_READ, store.put())) || !store)
        return FALSE;
    ReadStoreDisplayName(store.get(), name, kNameSize);
    return TRUE;
}

// The return value depends on the mode. For device outputs it is TRUE only when at least one
// encoder is on; in monitoring mode it is TRUE whenever the library answered, even if *flags stays
// 0 because nothing is encoding.
BOOL CEncoder::GetEncoderState(int index, DWORD* flags, BOOL* monitoring)
{
    if (!flags)
        return FALSE;
    *flags = 0;
    if (!MonitoringMode()) {
        // The same index is tried in both lists, each with its own range check, so an index beyond
        // one list can still find an encoder in the other, and both flags may end up set.
        if (index >= 0 && static_cast<size_t>(index) < m_ddlOutputs.size()) {
            IUnknown* output = m_ddlOutputs[static_cast<size_t>(index)];
            CMoxelDolbyDigitalLive ddl;
            BOOL on = FALSE;
            if (ddl.Attach(AsDevice(output), AsEndpoint(output)) && SUCCEEDED(ddl.IsEnabled(&on)) && on)
                *flags |= ENCODER_DDL;
        }
        if (index >= 0 && static_cast<size_t>(index) < m_dtsOutputs.size()) {
            IUnknown* output = m_dtsOutputs[static_cast<size_t>(index)];
            CMoxelDTSInteractive dtsi;
            BOOL on = FALSE;
            if (dtsi.Attach(AsDevice(output), AsEndpoint(output)) && SUCCEEDED(dtsi.IsEnabled(&on)) && on)
                *flags |= ENCODER_DTSI;
        }
        if (monitoring)
            *monitoring = FALSE;
        return *flags != 0;
    }
    // This may be the first call that needs the names, and the range check below would turn down
    // every index while the list is empty.
    FillNamesIfEmpty();
    if (monitoring)
        *monitoring = TRUE;
    if (index < 0 || index >= m_outputNames.GetSize())
        return FALSE;
    BOOL active = FALSE;
    tagQZAUDENCODING encoding = {};
    encoding.size = sizeof(encoding);
    DWORD result = CMonitorLibrary::Status(m_monitorDevice, ChannelName(index), &active, &encoding);
    // An active encoding whose encoder is neither of the two known GUIDs leaves *flags at 0, while
    // the call still counts as successful.
    if (result == QZAUDENDPOINTRESULT_OK && active) {
        if (IsEqualGUID(encoding.encoder, QZAUDENCODER_DOLBY_DIGITAL_LIVE))
            *flags = ENCODER_DDL;
        else if (IsEqualGUID(encoding.encoder, QZAUDENCODER_DTS_INTERACTIVE))
            *flags = ENCODER_DTSI;
    }
    return result == QZAUDENDPOINTRESULT_OK;
}
