// CEncoder: construction, set-up and the discovery of the outputs (Init and its probes).
#include "device/encoder/Encoder.h"

#include <cstdio>

#include "device/encoder/PortProbeLibrary.h"
#include "device/libs/QZAudEpApi.h"
#include "device/moxel/ComRef.h"
#include "device/moxel/MoxelDevice.h"
#include "device/moxel/MoxelEndpoint.h"
#include "device/moxel/MoxelRealtimeEncoder.h"
#include "device/moxel/MoxelUpmix.h"
#include "device/moxel/MoxelWalk.h"
#include "device/speakers/SpkConfig2.h"

namespace {

// 1 when every wanted encoder was found, else the flags found.
DWORD ResultRule(DWORD found, DWORD wanted)
{
    // With 16 wanted, finding 48 gives 1 and finding only 32 gives 32, so a nonzero result other
    // than 1 tells the caller what exists instead. A wanted of 0 would give 1, which is why Init
    // turns it away first.
    return (found & wanted) == wanted ? 1 : found;
}

// Whether a candidate's identification record names the host's hardware. The bus types
// must agree; USB compares vendor and product, PCI also the subsystem and the low 16 bits
// of the further id at byte 28, HD Audio all of that id; other buses never match.
bool SameHardware(const MoxelDeviceIds& host, const MoxelDeviceIds& candidate)
{
    if (host.bus != candidate.bus || host.vendorId != candidate.vendorId || host.productId != candidate.productId)
        return false;
    switch (host.bus) {
    case MOXEL_BUS_USB:
        return true;
    case MOXEL_BUS_PCI:
        // Only the low word counts here: 0x00010A02 and 0x00020A02 agree on PCI but would differ
        // on HD Audio.
        return host.subsystemId == candidate.subsystemId &&
               LOWORD(host.revisionId) == LOWORD(candidate.revisionId);
    case MOXEL_BUS_HDAUDIO:
        return host.subsystemId == candidate.subsystemId && host.revisionId == candidate.revisionId;
    default:
        return false;
    }
}

MoxelDeviceIds EmptyIds()
{
    MoxelDeviceIds ids = {};
    ids.size = sizeof(ids);
    return ids;
}

void Keep(IUnknown*& slot, IUnknown* object)
{
    // The new reference is taken before the old one is released, so keeping the object that the
    // slot already holds cannot destroy it in between. A null object just empties the slot.
    if (object)
        object->AddRef();
    ReleaseAndClear(slot);
    slot = object;
}

// The output appended to a list, with a reference of the list's own.
void Append(std::vector<IUnknown*>& list, IUnknown* output)
{
    output->AddRef();
    list.push_back(output);
}

} // namespace

CEncoder::CEncoder() = default;

CEncoder::~CEncoder()
{
    CEncoder::Reset();
}

void CEncoder::ClearOutputLists()
{
    for (OutputList* list : {&m_ddlOutputs, &m_dtsOutputs}) {
        // Each entry carries the reference Append took, and the vector would not give it back by
        // itself. An output on both lists holds two references and is released once for each.
        for (IUnknown* output : *list)
            output->Release();
        list->clear();
    }
}

BOOL CEncoder::Reset()
{
    ClearOutputLists();
    m_outputNames.RemoveAll();
    delete m_pSpkConfig;
    m_pSpkConfig = nullptr;
    ReleaseAndClear(m_pHostDevice);
    ReleaseAndClear(m_pHostEndpoint);
    ReleaseAndClear(m_pNeoPCDevice);
    ReleaseAndClear(m_pNeoPCEndpoint);
    m_deviceKey.Empty();
    return TRUE;
}

BOOL CEncoder::SetDevices(IUnknown* device, IUnknown* endpoint)
{
    // This test comes before Reset, so a call with two nulls leaves the present model as it was.
    if (!device && !endpoint)
        return FALSE;
    // Reset drops the model's own references before Keep takes new ones, so the caller must hold
    // its references throughout the call.
    Reset();
    Keep(m_pHostDevice, device);
    Keep(m_pHostEndpoint, endpoint);
    return TRUE;
}

BOOL CEncoder::GetNeoPCDevices(IUnknown** device, IUnknown** endpoint)
{
    // On FALSE neither out pointer is written; callers that release them afterwards have to start
    // them at null.
    if ((!device && !endpoint) || (!m_pNeoPCDevice && !m_pNeoPCEndpoint))
        return FALSE;
    if (device) {
        *device = m_pNeoPCDevice;
        if (*device)
            (*device)->AddRef();
    }
    if (endpoint) {
        *endpoint = m_pNeoPCEndpoint;
        if (*endpoint)
            (*endpoint)->AddRef();
    }
    return TRUE;
}

DWORD CEncoder::Init(DWORD wanted)
{
    // Monitoring mode gathers its output names at the first request after a discovery.
    m_outputNames.RemoveAll();
    if (wanted == 0)
        return 0;

    MoxelDeviceIds host = EmptyIds();
    // The endpoint wins when the host gave both objects, and the device key is then not filled in.
    // A host whose hardware cannot be identified ends the discovery with 0.
    if (m_pHostEndpoint) {
        CMoxelEndpoint endpoints;
        if (!endpoints.SelectEndpoint(m_pHostEndpoint, &host))
            return 0;
    } else if (m_pHostDevice) {
        auto* device = static_cast<IMoxelDevice*>(m_pHostDevice);
        if (FAILED(device->GetIds(&host)))
            return 0;
        MoxelDeviceInfo info = {};
        info.size = sizeof(info);
        if (FAILED(device->GetInfo(&info)) || MoxelTextEmpty(info.playbackName))
            return 0;
        // One character more than the record's field, which leaves room for a terminator after a
        // name that fills the field.
        char name[sizeof(info.playbackName) + 1];
        MoxelCopyText(info.playbackName, name, sizeof(name));
        m_deviceKey = CString(name);  // the thread's ANSI code page
    } else {
        return 0;
    }

    // The output probe must run before ProbeMonitoring, which offers DTS Interactive only if this
    // step has recorded a Neo:PC output.
    DWORD probed = m_pHostEndpoint ? ProbeEndpoints(host, wanted) : ProbeDevices(host, wanted);
    DWORD monitored = ProbeMonitoring(host, wanted);
    if (monitored == 0) {
        if (probed == 0)
            return 0;
        // In device mode the speaker list is optional: encoders found on the outputs are reported
        // even when it does not attach.
        if (AttachSpeakerList())
            FindFiveSpeakerMode();
        // ProbeMonitoring may have set the GUID before it found no usable encoder; clearing it
        // marks the model as being in device mode.
        m_monitorDevice = GUID_NULL;
        return probed;
    }
    if (!AttachSpeakerList())
        return 0;
    FindFiveSpeakerMode();
    // Monitoring mode counts only with a five-speaker mode; index 0 is a valid find, so the test
    // is for a negative value.
    return m_fiveSpeakerMode < 0 ? 0 : monitored;
}

bool CEncoder::AttachSpeakerList()
{
    // A list kept from an earlier discovery is attached again rather than replaced.
    if (!m_pSpkConfig)
        m_pSpkConfig = new CSpkConfig2;
    if (m_pSpkConfig->Attach(m_pHostDevice, m_pHostEndpoint))
        return true;
    // Without a speaker list there is nothing to save or select.
    delete m_pSpkConfig;
    m_pSpkConfig = nullptr;
    return false;
}

DWORD CEncoder::ProbeEndpoints(const MoxelDeviceIds& host, DWORD wanted)
{
    CMoxelEndpoint endpoints;
    if (!m_pHostEndpoint || !endpoints.Create())
        return 0;
    // Emptied only once the enumerator exists, so that a repeated discovery does not append the
    // same outputs twice.
    ClearOutputLists();
    DWORD found = 0;
    MoxelWalk(endpoints, &CMoxelEndpoint::FindFirstRender, &CMoxelEndpoint::FindNextRender, [&](IUnknown* candidate) {
        // The host's node type is compared even when it cannot be read; it then reads as
        // GUID_NULL, never as what the memory held before.
        GUID hostType = GUID_NULL;
        static_cast<IMoxelEndpoint*>(m_pHostEndpoint)->GetNodeType(&hostType);
        GUID type = GUID_NULL;
        // A candidate is skipped only when its type was read and differs; one whose type cannot be
        // read still goes on to the hardware comparison.
        if (SUCCEEDED(static_cast<IMoxelEndpoint*>(candidate)->GetNodeType(&type)) && !IsEqualGUID(hostType, type))
            return;
        MoxelDeviceIds ids = EmptyIds();
        if (endpoints.SelectEndpoint(candidate, &ids) && SameHardware(host, ids))
            found = ProbeOutput(nullptr, candidate);
    });
    return ResultRule(found, wanted);
}

DWORD CEncoder::ProbeDevices(const MoxelDeviceIds& host, DWORD wanted)
{
    CMoxelDevice devices;
    if (!devices.Create())
        return 0;
    ClearOutputLists();
    DWORD found = 0;
    MoxelWalk(devices, &CMoxelDevice::FindFirst, &CMoxelDevice::FindNext, [&](IUnknown* candidate) {
        MoxelDeviceIds ids = EmptyIds();
        if (static_cast<IMoxelDevice*>(candidate)->GetIds(&ids) != S_OK || !SameHardware(host, ids))
            return;
        DWORD result = ProbeOutput(candidate, nullptr);
        // The devices of an HD Audio controller each carry a part of its outputs.
        found = host.bus == MOXEL_BUS_HDAUDIO ? (found | result) : result;
    });
    return ResultRule(found, wanted);
}

DWORD CEncoder::ProbeOutput(IUnknown* device, IUnknown* endpoint)
{
    // Callers pass exactly one of the two objects, and that one is what the lists and the Neo:PC
    // slot keep.
    IUnknown* output = device ? device : endpoint;
    DWORD result = 0;
    {
        CMoxelDolbyDigitalLive ddl;
        if (ddl.Attach(device, endpoint)) {
            result |= ENCODER_DDL;
            Append(m_ddlOutputs, output);
        }
    }
    {
        CMoxelDTSInteractive dtsi;
        if (dtsi.Attach(device, endpoint)) {
            result |= ENCODER_DTSI;
            Append(m_dtsOutputs, output);
        }
    }
    // Upmixing adds no flag to the result. An output without the feature keeps the encoders
    // already found, and only the Neo:PC slot stays unset.
    CMoxelUpmix upmix;
    if (!upmix.Attach(device, endpoint))
        return result;
    // There is no count to ask for, so the walk ends at the first index that fails or yields no
    // object, or once Neo:PC is found.
    for (UINT index = 0;; ++index) {
        IUnknown* object = nullptr;
        if (FAILED(upmix.EnumMode(index, &object)))
            break;
        CComRef<IUnknown> mode(object);
        if (!mode)
            break;
        DWORD type = 0;
        if (SUCCEEDED(static_cast<IMoxelUpmixMode*>(mode.get())->GetType(&type)) && type == MOXEL_UPMIX_NEOPC) {
            // Keep replaces the earlier object, so with several such outputs the last one probed
            // is remembered.
            Keep(device ? m_pNeoPCDevice : m_pNeoPCEndpoint, output);
            break;
        }
    }
    return result;
}

DWORD CEncoder::ProbeMonitoring(const MoxelDeviceIds& host, DWORD wanted)
{
    if (host.bus != MOXEL_BUS_PCI)
        return 0;
    char id[16];
    // The low word becomes four upper-case hexadecimal digits with leading zeros: 0x00010A02 gives
    // "0A02".
    snprintf(id, sizeof(id), "%04X", static_cast<unsigned>(LOWORD(host.revisionId)));
    PortProbeMatch match(id);
    if (IsEqualGUID(match.guid, GUID_NULL))
        return 0;
    m_monitorDevice = match.guid;
    tagQZAUDENCODERCOLLECTION encoders = {};
    if (QZGetAvailableAudioEncoders(m_monitorDevice, &encoders) != QZAUDENDPOINTRESULT_OK)
        return 0;
    DWORD found = 0;
    // The collection holds room for QZAUD_MAX_ENCODERS; a larger count is not believed.
    DWORD count = encoders.count < QZAUD_MAX_ENCODERS ? encoders.count : QZAUD_MAX_ENCODERS;
    for (DWORD i = 0; i < count; ++i) {
        const GUID& encoder = encoders.encoders[i];
        if (IsEqualGUID(encoder, QZAUDENCODER_DOLBY_DIGITAL_LIVE)) {
            QZGetRecommendedDefaultBufferingLatencyOfAudioEncoder(encoder, &m_ddlLatency);
            found |= ENCODER_DDL;
        } else if (IsEqualGUID(encoder, QZAUDENCODER_DTS_INTERACTIVE)) {
            QZGetRecommendedDefaultBufferingLatencyOfAudioEncoder(encoder, &m_dtsLatency);
            // DTS Interactive is offered only with an output that upmixes with DTS Neo:PC.
            IUnknown* device = nullptr;
            IUnknown* endpoint = nullptr;
            // The call serves only as a test for a Neo:PC output, so the references it adds are
            // given back at once.
            if (GetNeoPCDevices(&device, &endpoint)) {
                ReleaseAndClear(device);
                ReleaseAndClear(endpoint);
                found |= ENCODER_DTSI;
            }
        }
    }
    return ResultRule(found, wanted);
}

// ---- The speaker list ----

HRESULT CEncoder::ModeCount(UINT* count)
{
    // These four calls must choose the same interface, because an index from one is passed to
    // another: FindFiveSpeakerMode counts with ModeCount and reads each record with ModeInfo.
    // Without a speaker list they all fail.
    if (!m_pSpkConfig)
        return E_FAIL;
    return m_pSpkConfig->m_pExtended ? m_pSpkConfig->GetRawModeCount(count) : m_pSpkConfig->GetModeCount(count);
}

HRESULT CEncoder::ModeInfo(UINT index, SpeakerModeInfo* record)
{
    if (!m_pSpkConfig)
        return E_FAIL;
    return m_pSpkConfig->m_pExtended ? m_pSpkConfig->GetRawModeInfo(index, record)
                                     : m_pSpkConfig->GetModeInfo(static_cast<int>(index), record);
}

HRESULT CEncoder::CurrentMode(UINT* index)
{
    if (!m_pSpkConfig)
        return E_FAIL;
    return m_pSpkConfig->m_pExtended ? m_pSpkConfig->GetRawCurrentModeIndex(index)
                                     : m_pSpkConfig->GetCurrentModeIndex(index);
}

HRESULT CEncoder::SelectMode(UINT index)
{
    if (!m_pSpkConfig)
        return E_FAIL;
    return m_pSpkConfig->m_pExtended ? m_pSpkConfig->SetRawMode(index, 0)
                                     : m_pSpkConfig->SetMode(static_cast<int>(index), 0);
}

void CEncoder::FindFiveSpeakerMode()
{
    // Starting from -1 keeps an index of an earlier list from surviving when the new one has no
    // such mode or cannot be counted.
    m_fiveSpeakerMode = -1;
    UINT count = 0;
    if (FAILED(ModeCount(&count)))
        count = 0;
    for (UINT i = 0; i < count; ++i) {
        SpeakerModeInfo record = {};
        // The first match wins: modes with 2, 5, 5 and 6 speakers give index 1. A record that
        // cannot be read is passed over without ending the search.
        if (SUCCEEDED(ModeInfo(i, &record)) && record.speakers == 5) {
            m_fiveSpeakerMode = static_cast<int>(i);
            break;
        }
    }
    UINT current = 0;
    // When the current mode cannot be read, the index known before is kept.
    if (SUCCEEDED(CurrentMode(&current)))
        m_currentSpeakerMode = static_cast<int>(current);
}
