#include "pages/mic/PageMicTest.h"

#include <cwchar>
#include <vector>

#include "device/libs/GlobalMonitor.h"
#include "device/moxel/MoxelDevice.h"
#include "device/moxel/MoxelEfxLoopBack.h"
#include "device/moxel/MoxelEndpoint.h"
#include "device/moxel/MoxelIds.h"
#include "device/moxel/MoxelInterfaces.h"
#include "device/moxel/MoxelRecords.h"
#include "host/Launchers.h"
#include "host/RegApi.h"
#include "host/Rerouta.h"
#include "host/WideStrBuf.h"
#include "resources/resource.h"

namespace {

// The mixer library's line type of a microphone.
const DWORD kMicrophoneLineType = 5;
const wchar_t kMixerSettingsKey[] = L"SOFTWARE\\Norvane Labs\\Norvane Leisurix\\Mixer\\";
// Both saved values go through the registry rather than a member, so a stop from a later instance
// of the page can still restore what an earlier one changed.
const wchar_t kSavedMute[] = L"MicPlayback";
const wchar_t kSavedRecordIndex[] = L"MicRecordIndex";
const wchar_t kEngineFile[] = L"QZRRX2.exe";
// The session's "Config" while the engine runs it.
const DWORD kSessionRunning = 2;
const DWORD kSessionStopped = 0;
// Taken as "no value set" by IsEngineSessionActive, which treats it like 0.
const DWORD kNoStartUp = 65535;
// The engine's start and stop, each launch started without waiting for the one before.
const wchar_t* const kEngineStart[] = {L"/RegKey", nullptr, L"/Config"};
const wchar_t* const kEngineStop[] = {L"/UnRegKey", L"/u"};

// The caller keeps its own reference. The added one is taken before the assignment, so handing in
// the object already held cannot let its count reach zero in between.
void Keep(CComRef<IUnknown>& held, IUnknown* object)
{
    if (object)
        object->AddRef();
    held = CComRef<IUnknown>(object);
}

// Copies an id string, at most 259 characters of it.
void CopyId(wchar_t (&buffer)[260], LPCWSTR id)
{
    // A null id counts as empty. The limit of 259 leaves the last of the 260 elements for the
    // terminator, so a longer id is cut but still terminated.
    size_t length = id ? wcsnlen(id, 259) : 0;
    wmemcpy(buffer, id ? id : L"", length);
    buffer[length] = L'\0';
}

// A device text of the information record, converted from the system ANSI code page into
// name (260 characters); an empty text leaves name as it is.
template <size_t N>
void TakeDeviceName(const char (&field)[N], wchar_t (&name)[260])
{
    // One byte more than the field, so a text that fills all N bytes without a terminator still
    // fits with one.
    char text[N + 1];
    MoxelCopyText(field, text, sizeof(text));
    if (!text[0])
        return;
    CWideStrBuf wide(128);
    if (wide.Assign(text) > 0)
        CopyId(name, wide.m_data);
}

// The details structure of a selector's values or list texts, one entry per item.
template <class T>
MIXERCONTROLDETAILS SelectorDetails(DWORD controlId, std::vector<T>& entries)
{
    // The result points into entries, so the vector must stay alive and keep its size until the
    // mixer call is done. cbDetails is the size of one entry, not of the array: three
    // MIXERCONTROLDETAILS_BOOLEAN entries give cMultipleItems 3 and cbDetails 4.
    MIXERCONTROLDETAILS details = {};
    details.cbStruct = sizeof(details);
    details.dwControlID = controlId;
    details.cChannels = 1;
    details.cMultipleItems = static_cast<DWORD>(entries.size());
    details.cbDetails = sizeof(T);
    details.paDetails = entries.data();
    return details;
}

} // namespace

const GUID CPageMicTest::kVolumeContext = {0x1A457C1F, 0xBE34, 0x4F63, {0x97, 0x02, 0xA3, 0x00, 0x56, 0x96, 0x4A, 0xA0}};
// The callbacks compare with kVolumeContext only, so a mute written under this context still comes
// back to the page and refreshes the check box.
const GUID CPageMicTest::kMuteContext = {0xAFC427B7, 0x446E, 0x4216, {0xBA, 0x3F, 0xA1, 0x77, 0x75, 0xD6, 0x4C, 0xA2}};
// The message map holds the address of this variable, not its value, so the id that OnInitDialog
// registers takes effect although the map is built earlier.
UINT CPageMicTest::s_uMonitorStatusMsg = 0;

IMPLEMENT_DYNCREATE(CPageMicTest, CPropertyPage)

BEGIN_MESSAGE_MAP(CPageMicTest, CPropertyPage)
    ON_WM_HSCROLL()
    ON_MESSAGE(WM_MICTEST_VOLUME, OnVolumeNotice)
    ON_MESSAGE(WM_MICTEST_CONTROL, OnControlChange)
    ON_MESSAGE(MM_MIXM_CONTROL_CHANGE, OnMixerControlChange)
    ON_REGISTERED_MESSAGE(CPageMicTest::s_uMonitorStatusMsg, OnMonitorStatus)
    ON_BN_CLICKED(IDC_MICTEST_MUTE, OnMuteClicked)
    ON_BN_CLICKED(IDC_MICTEST_MONITOR, OnToggleClicked)
END_MESSAGE_MAP()

CPageMicTest::CPageMicTest()
    : CPropertyPage(IDD_MIC_TEST),
      m_volumeCallback(&QZUnregisterVolumeCallback),
      m_outputVolume(&QZCloseMasterVolumeForTheOutputVolumeOfAudioInputEndpoint),
      m_outputMute(&QZCloseMuteForTheOutputVolumeOfAudioInputEndpoint),
      m_volumeChangeCallback(&QZUnregisterControlChangeCallback),
      m_muteChangeCallback(&QZUnregisterControlChangeCallback)
{
}

CPageMicTest::~CPageMicTest()
{
    Uninit();
}

// ---- Set-up by the embedding page ----

void CPageMicTest::SetDevices(IUnknown* targetProduct, IUnknown* targetEndpoint)
{
    Keep(m_targetProduct, targetProduct);
    Keep(m_targetEndpoint, targetEndpoint);
}

void CPageMicTest::SetEndpointIds(LPCWSTR renderId, LPCWSTR captureId)
{
    CopyId(m_renderId, renderId);
    CopyId(m_captureId, captureId);
}

int CPageMicTest::SetEndpoints(IUnknown* hostDevice, IUnknown* hostEndpoint)
{
    Keep(m_hostDevice, hostDevice);
    Keep(m_hostEndpoint, hostEndpoint);
    // Asks the objects SetDevices stored, so it gives a true answer only after that call. The
    // result decides which mixer, line and callbacks the page uses from then on.
    m_bLoopback = LoopbackOffersMicEffect(m_targetProduct.get(), m_targetEndpoint.get());
    return 0;
}

void CPageMicTest::Uninit()
{
    if (!m_bLoopback && m_bMonitoring)
        StopMonitoring();
    if (m_recordTopology)
        m_recordTopology->FreeTopology(MIXER_KIND_RECORDING_SOURCE);
    m_recordMixer.Close();
    m_playbackMixer.Close();
    m_outputVolume.Reset();
    m_outputMute.Reset();
    if (m_playbackTopology)
        m_playbackTopology->FreeTopology(MIXER_KIND_PLAYBACK_SOURCE);
    m_volumeCallback.Reset();
    m_volumeChangeCallback.Reset();
    m_muteChangeCallback.Reset();
    // Callbacks of a registration the library kept reach no page from now on.
    m_callbackCookie.Revoke();
    m_recordTopology.reset();
    m_playbackTopology.reset();
    m_micLine = kNoLine;
    m_selector = RecordSelector();
    m_hostEndpoint.Reset();
    m_hostDevice.Reset();
    m_targetEndpoint.Reset();
    m_targetProduct.Reset();
}

void CPageMicTest::StopMonitoring()
{
    // RunToggle inverts the flag before anything else, so setting it here makes the call a stop
    // whatever the state was.
    m_bMonitoring = TRUE;
    RunToggle();
}

BOOL CPageMicTest::GetEndpointIdString(IUnknown* endpoint, LPWSTR buffer, UINT size)
{
    if (!buffer || size == 0)
        return FALSE;
    buffer[0] = L'\0';
    CTaskMem<wchar_t> id;
    if (!CMoxelEndpoint::GetEndpointId(endpoint, id.put()) || !id.get())
        return FALSE;
    // Room for the terminator is taken off after the cap: size 10 keeps 9 characters, size 1000
    // keeps 259, and size 1 keeps none, which still returns TRUE.
    size_t length = wcsnlen(id.get(), (size < 260 ? size : 260) - 1);
    wmemcpy(buffer, id.get(), length);
    buffer[length] = L'\0';
    return TRUE;
}

BOOL CPageMicTest::LoopbackOffersMicEffect(IUnknown* device, IUnknown* endpoint)
{
    // The device's answer, when a device is given, replaces the endpoint's.
    CMoxelEfxLoopBack loopBack;
    if (!loopBack.Attach(device, device ? nullptr : endpoint))
        return FALSE;
    BOOL offers = FALSE;
    for (const GUID* effect : {&IID_IMoxelSilencer, &IID_IMoxelPitchShift, &IID_IMoxelMicReverb}) {
        BOOL offered = FALSE;
        // One offered effect is enough. A query that fails counts as not offered and does not end
        // the loop.
        if (SUCCEEDED(loopBack.QueryEffect(effect, &offered)) && offered)
            offers = TRUE;
    }
    return offers;
}

CString CPageMicTest::GetBusTag(IUnknown* hostEndpoint, IUnknown* hostDevice, bool* known)
{
    MoxelDeviceIds ids = {};
    ids.size = sizeof(ids);
    BOOL read = FALSE;
    if (hostEndpoint) {
        CMoxelEndpoint endpoints;
        read = endpoints.SelectEndpoint(hostEndpoint, &ids);
    } else if (hostDevice) {
        read = SUCCEEDED(static_cast<IMoxelDevice*>(hostDevice)->GetIds(&ids));
    }
    CString tag;
    if (known)
        *known = read != FALSE;
    if (!read)
        return tag;
    if (ids.bus == MOXEL_BUS_USB)
        tag.Format(L"USB%x", ids.productId);
    else if (ids.bus == MOXEL_BUS_PCI)
        tag.Format(L"PCI%x", ids.subsystemId);
    else if (ids.bus == MOXEL_BUS_HDAUDIO)
        tag.Format(L"HDA%x", ids.subsystemId);
    return tag;
}

CString CPageMicTest::GetMixerSettingsKey(IUnknown* hostEndpoint, IUnknown* hostDevice)
{
    // With an empty tag the key is the bare prefix, so devices without a tag share one set of
    // saved values.
    return CString(kMixerSettingsKey) + GetBusTag(hostEndpoint, hostDevice);
}

// ---- The redirection engine ----

void CPageMicTest::SetEngineSession(BOOL start, LPCWSTR recordName, LPCWSTR playbackName)
{
    ReroutaSetHostDevice(recordName);
    DWORD config = 0;
    ReroutaGetSessionConfig(recordName, &config);
    ReroutaSetOutputDevice(playbackName);
    ReroutaSetSessionConfig(recordName, start ? kSessionRunning : kSessionStopped);
}

void CPageMicTest::RunEngineSession(BOOL start, LPCWSTR recordName, LPCWSTR playbackName)
{
    // The settings are written before the first launch because no launch is awaited, and the
    // started program may look at them at once.
    SetEngineSession(start, recordName, playbackName);
    if (start)
        for (const wchar_t* parameters : kEngineStart)
            LaunchModuleFile(nullptr, kEngineFile, parameters);
    else
        for (const wchar_t* parameters : kEngineStop)
            LaunchModuleFile(nullptr, kEngineFile, parameters);
}

BOOL CPageMicTest::IsEngineSessionActive(LPCWSTR session)
{
    DWORD startUp = ReroutaGetStartUp();
    DWORD config = 0;
    // Both values must agree. StartUp 1 with Config 2 is active; StartUp 0 with Config 2 is not,
    // so a session setting left at 2 is not enough by itself.
    return startUp != kNoStartUp && startUp != 0 && ReroutaGetSessionConfig(session, &config) &&
           config == kSessionRunning;
}

// ---- The library's callbacks ----

tagQZAUDENDPOINTRESULT WINAPI CPageMicTest::ControlChangeCallback(const QZAUDCONTROLCHANGERECORD* record,
                                                                  LONG context)
{
    if (record && !IsEqualGUID(record->eventContext, kVolumeContext))
        CCallbackCookie::Post(context, WM_MICTEST_CONTROL, WPARAM(record->subtype), 0);
    return QZAUDENDPOINTRESULT_OK;
}

tagQZAUDENDPOINTRESULT WINAPI CPageMicTest::VolumeCallback(const QZAUDVOLUMERECORD* record, LONG context)
{
    if (record && !IsEqualGUID(record->eventContext, kVolumeContext))
        CCallbackCookie::Post(context, WM_MICTEST_VOLUME, WPARAM(record->muted),
                              LPARAM(int(record->masterVolume * 100.0 + 0.5)));
    return QZAUDENDPOINTRESULT_OK;
}

// ---- The window ----

void CPageMicTest::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_MICTEST_VOLUME, m_volume);
}

BOOL CPageMicTest::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches m_volume to its control. The slider calls
    // further down depend on that.
    CPropertyPage::OnInitDialog();
    s_uMonitorStatusMsg = ::RegisterWindowMessageW(QZAUDEP_INPUT_MONITOR_MESSAGE);
    if (m_targetProduct)
        OpenRecordMixer();
    // Registered only now that the window exists, since the callbacks post to its handle.
    RegisterCallbacks();
    // These handles reach the playback side of the capture endpoint. If one does not open, reading
    // the level gives 0 or leaves the check box as it is, and writing does nothing.
    if (m_bLoopback && m_targetEndpoint) {
        QZOpenMasterVolumeForTheOutputVolumeOfAudioInputEndpoint(m_captureId, m_outputVolume.put());
        QZOpenMuteForTheOutputVolumeOfAudioInputEndpoint(m_captureId, m_outputMute.put());
    }
    // In endpoint mode the playback mixer stays closed and its topology null.
    if (!m_hostEndpoint)
        OpenPlaybackMixer();
    if (!m_bLoopback && !EndpointMode()) {
        m_volume.SetRange(0, 100);
        CMixerTopology* topology = LevelTopology();
        // The slider is disabled when the recording line has no volume control, because
        // SetVolumePercent would then have nothing to write to.
        EnableItem(IDC_MICTEST_VOLUME,
                   topology && topology->FindControlByType(LevelKind(), LevelLine(), MIXER_CTRL_LINE_VOLUME));
    }
    // Comes after the handles and mixers are opened, because the level and the mute are read
    // through them.
    m_volumePercent = GetVolumePercent();
    m_volume.SetPos(m_volumePercent);
    RefreshMute();
    ShowItem(IDC_MICTEST_MONITOR, !m_bLoopback);
    if (!m_bLoopback) {
        if (!EndpointMode())
            ShowItem(IDC_MICTEST_MUTE, FALSE);
        RefreshMonitorState();
    }
    return TRUE;
}

// ---- Mixers ----

CMixerTopology* CPageMicTest::LevelTopology() const
{
    return m_bLoopback ? m_playbackTopology.get() : m_recordTopology.get();
}

DWORD CPageMicTest::LevelKind() const
{
    return m_bLoopback ? MIXER_KIND_PLAYBACK_SOURCE : MIXER_KIND_RECORDING_SOURCE;
}

UINT CPageMicTest::LevelLine() const
{
    return m_bLoopback ? m_micLine : 0;
}

BOOL CPageMicTest::OpenMixer(IUnknown* object, bool recording, DWORD kind, std::unique_ptr<CMixerTopology>& topology,
                             CMixerHandle& mixer, wchar_t (&name)[260])
{
    // Made even when no device matches later, so after this call the topology pointer is set and
    // can be used without a check.
    if (!topology)
        topology = std::make_unique<CMixerTopology>();
    topology->Init(object);
    MoxelDeviceInfo info = {};
    if (CMoxelDevice::GetDeviceInfo(object, &info)) {
        if (recording)
            TakeDeviceName(info.recordingName, name);
        else
            TakeDeviceName(info.playbackName, name);
    }
    // Only the device of that name is opened: another device's mixer would report this
    // one's changes and hand out its recording source.
    if (name[0] && topology->SelectDeviceByName(name, 0)) {
        topology->LoadTopology(kind);
        mixer.Open(topology->GetDeviceIndex(), GetSafeHwnd(), MIXER_OBJECTF_MIXER);
    }
    // TRUE does not mean that a device was found. Callers learn that from the mixer handle, which
    // stays closed without a match.
    return TRUE;
}

BOOL CPageMicTest::OpenRecordMixer()
{
    OpenMixer(m_targetProduct.get(), true, MIXER_KIND_RECORDING_SOURCE, m_recordTopology, m_recordMixer,
              m_recordName);
    FindRecordSelector();
    return TRUE;
}

BOOL CPageMicTest::OpenPlaybackMixer()
{
    OpenMixer(m_hostDevice.get(), false, MIXER_KIND_PLAYBACK_SOURCE, m_playbackTopology, m_playbackMixer,
              m_playbackName);
    // The microphone is the last playback source line of its type; without one there is
    // none (another line's level and mute are not the microphone's).
    m_micLine = kNoLine;
    // A null line ends the loop, and a match does not, so the last one wins: line types 1, 5, 3, 5
    // leave m_micLine at 3.
    for (UINT i = 0; MixerLine* line = m_playbackTopology->GetLine(MIXER_KIND_PLAYBACK_SOURCE, i); ++i)
        if (line->info.lineType == kMicrophoneLineType)
            m_micLine = i;
    return TRUE;
}

void CPageMicTest::FindRecordSelector()
{
    m_selector = RecordSelector();
    if (!m_recordMixer)
        return;
    const WinmmApi& winmm = Winmm();
    const HMIXEROBJ object = m_recordMixer.object();
    MIXERCAPSW caps = {};
    if (winmm.mixerGetDevCapsW(reinterpret_cast<UINT_PTR>(m_recordMixer.get()), &caps, sizeof(caps)) !=
        MMSYSERR_NOERROR)
        return;
    for (DWORD d = 0; d < caps.cDestinations; ++d) {
        MIXERLINEW line = {};
        line.cbStruct = sizeof(line);
        line.dwDestination = d;
        if (winmm.mixerGetLineInfoW(object, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_DESTINATION) !=
                MMSYSERR_NOERROR ||
            line.dwComponentType != MIXERLINE_COMPONENTTYPE_DST_WAVEIN)
            continue;
        MIXERCONTROLW control = {};
        DWORD type = 0;
        for (DWORD wanted : {DWORD(MIXERCONTROL_CONTROLTYPE_MUX), DWORD(MIXERCONTROL_CONTROLTYPE_MIXER)}) {
            MIXERLINECONTROLSW controls = {};
            controls.cbStruct = sizeof(controls);
            controls.dwLineID = line.dwLineID;
            controls.dwControlType = wanted;
            controls.cControls = 1;
            controls.cbmxctrl = sizeof(control);
            controls.pamxctrl = &control;
            if (winmm.mixerGetLineControlsW(object, &controls, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE) ==
                MMSYSERR_NOERROR) {
                type = wanted;
                break;
            }
        }
        if (!type)
            continue;
        RecordSelector found;
        found.controlType = type;
        found.controlId = control.dwControlID;
        // A count beyond what the selector can hold leaves it without items.
        found.count = SelectorItemCount(line, control);
        std::vector<MIXERCONTROLDETAILS_LISTTEXTW> items(found.count);
        MIXERCONTROLDETAILS details = SelectorDetails(found.controlId, items);
        if (found.count &&
            winmm.mixerGetControlDetailsW(object, &details, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_LISTTEXT) ==
                MMSYSERR_NOERROR) {
            for (DWORD i = 0; i < found.count && found.micIndex == kNoItem; ++i) {
                MIXERLINEW source = {};
                source.cbStruct = sizeof(source);
                source.dwLineID = items[i].dwParam1;
                if (winmm.mixerGetLineInfoW(object, &source, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_LINEID) ==
                        MMSYSERR_NOERROR &&
                    source.dwComponentType == MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE)
                    found.micIndex = i;
            }
            for (DWORD i = 0; i < found.count && found.micIndex == kNoItem; ++i)
                if (_wcsicmp(WinmmName(items[i].szName).c_str(), L"Microphone") == 0)
                    found.micIndex = i;
        }
        // A later wave-in destination replaces what an earlier one gave.
        m_recordDestination = line;
        m_selector = found;
    }
}

BOOL CPageMicTest::SelectRecordSource(BOOL start, DWORD* saved)
{
    const RecordSelector& selector = m_selector;
    // The range check on micIndex also covers kNoItem, so a selector without a microphone is
    // refused before anything is read or written.
    if (!m_recordMixer || selector.count == 0 || selector.micIndex >= selector.count ||
        (selector.controlType != MIXERCONTROL_CONTROLTYPE_MUX && selector.controlType != MIXERCONTROL_CONTROLTYPE_MIXER))
        return FALSE;
    const WinmmApi& winmm = Winmm();
    std::vector<MIXERCONTROLDETAILS_BOOLEAN> states(selector.count);
    MIXERCONTROLDETAILS details = SelectorDetails(selector.controlId, states);
    if (winmm.mixerGetControlDetailsW(m_recordMixer.object(), &details,
                                      MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE) != MMSYSERR_NOERROR)
        return FALSE;
    DWORD current = kNoItem;
    for (DWORD i = 0; i < selector.count && current == kNoItem; ++i)
        if (states[i].fValue == 1)
            current = i;
    DWORD target = kNoItem;
    // With items 0 line, 1 microphone, 2 mix and item 2 selected, a start saves 2 and selects 1. A
    // stop that still finds 1 selected goes back to 2; one that finds 0 leaves it alone and
    // returns FALSE.
    if (start) {
        target = selector.micIndex;
        *saved = current;
    } else if (current == selector.micIndex) {
        // The user chose another source meanwhile: that choice stays.
        target = *saved;
    }
    // Catches a stop with nothing to restore, where target is kNoItem, and a saved index beyond
    // the present list, before it is used to index states.
    if (target >= selector.count)
        return FALSE;
    // This type lets several sources be on at once, so all are cleared and the target ends up as
    // the only one.
    if (selector.controlType == MIXERCONTROL_CONTROLTYPE_MIXER)
        for (MIXERCONTROLDETAILS_BOOLEAN& state : states)
            state.fValue = 0;
    states[target].fValue = 1;
    return winmm.mixerSetControlDetails(m_recordMixer.object(), &details,
                                        MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE) == MMSYSERR_NOERROR;
}

void CPageMicTest::RegisterCallbacks()
{
    const LONG context = m_callbackCookie.Issue(this);
    if (m_bLoopback) {
        QZRegisterControlChangeCallback(m_captureId, QZPARTSUBTYPE_VOLUME, &ControlChangeCallback, context,
                                        m_volumeChangeCallback.put());
        QZRegisterControlChangeCallback(m_captureId, QZPARTSUBTYPE_MUTE, &ControlChangeCallback, context,
                                        m_muteChangeCallback.put());
    } else {
        QZRegisterVolumeCallback(m_captureId, &VolumeCallback, context, m_volumeCallback.put());
    }
}

// ---- Level and mute ----

int CPageMicTest::GetVolumePercent()
{
    if (EndpointMode()) {
        float volume = 0.0f;
        bool read = false;
        if (!m_bLoopback)
            read = QZGetMasterVolume(m_captureId, 1, &volume) == QZAUDENDPOINTRESULT_OK;
        else if (m_outputVolume)
            read = QZGetMasterVolumeForTheOutputVolumeOfAudioInputEndpoint(m_outputVolume.get(), 1, &volume) ==
                   QZAUDENDPOINTRESULT_OK;
        // Adding 0.005 before scaling rounds to the nearest percent: 0.297 gives 30.2 and so 30. A
        // failed read shows as 0.
        return read ? int((volume + 0.005) * 100) : 0;
    }
    CMixerTopology* topology = LevelTopology();
    MixerCtrlInfo* control = topology ? topology->FindControlByType(LevelKind(), LevelLine(), MIXER_CTRL_LINE_VOLUME)
                                      : nullptr;
    // A control without a range has no percentage.
    if (!control || control->maximum == 0)
        return 0;
    // Rounded to the nearest percent, which makes up for the rounding down in SetVolumePercent: 75
    // percent of 65535 is written as 49151, which reads as 74.9996 and shows as 75 again.
    return int(double(control->value) * 100.0 / double(control->maximum) + 0.5);
}

void CPageMicTest::SetVolumePercent(int percent)
{
    if (EndpointMode()) {
        float volume = static_cast<float>(percent) / 100.0f;
        if (!m_bLoopback)
            QZSetMasterVolume(m_captureId, 1, volume, &kVolumeContext);
        else if (m_outputVolume)
            QZSetMasterVolumeForTheOutputVolumeOfAudioInputEndpoint(m_outputVolume.get(), 1, volume, &kVolumeContext);
        return;
    }
    CMixerTopology* topology = LevelTopology();
    MixerCtrlInfo* control = topology ? topology->FindControlByType(LevelKind(), LevelLine(), MIXER_CTRL_LINE_VOLUME)
                                      : nullptr;
    // The product is formed in 64 bits, since a large maximum times 100 would not fit in a DWORD.
    // Negative percentages are ignored.
    if (control && percent >= 0)
        topology->SetVolume(LevelKind(), LevelLine(), DWORD(ULONGLONG(control->maximum) * ULONGLONG(percent) / 100));
}

void CPageMicTest::RefreshMute()
{
    if (EndpointMode()) {
        BOOL muted = FALSE;
        bool read = false;
        if (!m_bLoopback)
            read = QZGetMute(m_captureId, &muted) == QZAUDENDPOINTRESULT_OK;
        else if (m_outputMute)
            read = QZGetMuteForTheOutputVolumeOfAudioInputEndpoint(m_outputMute.get(), &muted) == QZAUDENDPOINTRESULT_OK;
        if (read)
            SetCheck(IDC_MICTEST_MUTE, muted ? BST_CHECKED : BST_UNCHECKED);
        return;
    }
    CMixerTopology* topology = LevelTopology();
    if (MixerCtrlInfo* mute = topology ? topology->FindControlByType(LevelKind(), LevelLine(), MIXER_CTRL_MUTE) : nullptr)
        SetCheck(IDC_MICTEST_MUTE, mute->value == 1 ? BST_CHECKED : BST_UNCHECKED);
}

void CPageMicTest::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    if (bar && bar->GetSafeHwnd() == m_volume.GetSafeHwnd()) {
        // The position is read from the slider because the pos argument is meaningful only for the
        // thumb codes, not for line or page steps.
        m_volumePercent = m_volume.GetPos();
        SetVolumePercent(m_volumePercent);
    }
    CPropertyPage::OnHScroll(code, pos, bar);
}

void CPageMicTest::OnMuteClicked()
{
    UINT on = GetCheck(IDC_MICTEST_MUTE);
    if (EndpointMode()) {
        BOOL mute = on == BST_CHECKED ? TRUE : FALSE;
        if (!m_bLoopback)
            QZSetMute(m_captureId, mute, &kMuteContext);
        else if (m_outputMute)
            QZSetMuteForTheOutputVolumeOfAudioInputEndpoint(m_outputMute.get(), mute, &kMuteContext);
        return;
    }
    if (CMixerTopology* topology = LevelTopology())
        topology->SetMute(LevelKind(), LevelLine(), on != BST_UNCHECKED);
}

LRESULT CPageMicTest::OnVolumeNotice(WPARAM muted, LPARAM percent)
{
    // In mixer mode the slider follows the mixer's own notices instead, so only the mute is taken
    // from this message.
    if (EndpointMode()) {
        m_volumePercent = int(percent);
        m_volume.SetPos(m_volumePercent);
    }
    SetCheck(IDC_MICTEST_MUTE, muted ? BST_CHECKED : BST_UNCHECKED);
    return 0;
}

LRESULT CPageMicTest::OnControlChange(WPARAM part, LPARAM)
{
    // The message names only the part that changed, so the present value is read here; several
    // queued messages all end at the latest state.
    if (part == QZPARTSUBTYPE_VOLUME) {
        m_volumePercent = GetVolumePercent();
        m_volume.SetPos(m_volumePercent);
    } else if (part == QZPARTSUBTYPE_MUTE) {
        RefreshMute();
    }
    return 0;
}

void CPageMicTest::DrainMixerNotices(HMIXER mixer, DWORD controlId)
{
    MSG msg;
    while (::PeekMessageW(&msg, GetSafeHwnd(), MM_MIXM_CONTROL_CHANGE, MM_MIXM_CONTROL_CHANGE, PM_REMOVE)) {
        // Another mixer's notice, or this control's again, is dropped.
        if (reinterpret_cast<HMIXER>(msg.wParam) != mixer || DWORD(msg.lParam) == controlId)
            continue;
        ::DispatchMessageW(&msg);
        // One dispatch is enough: it enters OnMixerControlChange again, which drains the rest of
        // the queue for its own control.
        break;
    }
}

LRESULT CPageMicTest::OnMixerControlChange(WPARAM mixerParam, LPARAM controlParam)
{
    HMIXER mixer = reinterpret_cast<HMIXER>(mixerParam);
    DWORD controlId = DWORD(controlParam);
    CMixerTopology* topology = nullptr;
    // With the loop-back the page shows the playback line, so notices from the recording mixer are
    // not followed then.
    if (!m_bLoopback && m_recordMixer && mixer == m_recordMixer.get())
        topology = m_recordTopology.get();
    else if (m_playbackMixer && mixer == m_playbackMixer.get())
        topology = m_playbackTopology.get();
    if (!topology)
        return 0;
    // Drained before the control is read, so that a single read stands for all the dropped notices
    // of this control.
    DrainMixerNotices(mixer, controlId);

    // The library's record of the control replaces the cached one; a record whose value is
    // 0 keeps the cached extra value.
    MixerCtrlInfo fresh = {};
    if (!topology->GetChangedControl(controlId, &fresh))
        return 0;
    // Points at the topology's own entry, so the assignment below updates the cache itself.
    MixerCtrlInfo* cached = topology->FindControlById(controlId, nullptr, nullptr, nullptr);
    if (!cached)
        return 0;
    if (fresh.value == 0)
        fresh.extra = cached->extra;
    *cached = fresh;
    // GetVolumePercent and RefreshMute look the control up in the cache, so they must run after it
    // was updated. They read the page's line even when the notice came from a control of another
    // line.
    if (fresh.type == MIXER_CTRL_LINE_VOLUME) {
        m_volumePercent = GetVolumePercent();
        m_volume.SetPos(m_volumePercent);
    } else if (fresh.type == MIXER_CTRL_MUTE) {
        RefreshMute();
    }
    return 0;
}

// ---- Monitoring ----

LRESULT CPageMicTest::OnMonitorStatus(WPARAM, LPARAM)
{
    RefreshMonitorState();
    return 0;
}

void CPageMicTest::RefreshMonitorState()
{
    if (EndpointMode()) {
        BOOL active = FALSE;
        // A failed status query counts as not monitoring.
        m_bMonitoring =
            QZGetGlobalMonitorAudioInputEndpointStatus(m_captureId, m_renderId, &active) == QZAUDENDPOINTRESULT_OK &&
            active;
    } else {
        m_bMonitoring = IsEngineSessionActive(m_recordName);
    }
    SetToggleCaption();
}

void CPageMicTest::SetToggleCaption()
{
    ShowMonitorCaption(*this, m_bMonitoring);
}

void CPageMicTest::ShowMonitorCaption(CWnd& page, BOOL monitoring)
{
    if (!page.GetSafeHwnd())
        return;
    CString caption;
    caption.LoadString(monitoring ? IDS_MICTEST_STOP : IDS_MICTEST_START);
    page.SetDlgItemText(IDC_MICTEST_MONITOR, caption);
}

void CPageMicTest::OnToggleClicked()
{
    RunToggle();
}

void CPageMicTest::RunToggle()
{
    // The flag is flipped first, and from here on it means the wanted state: TRUE for a start,
    // FALSE for a stop. The caption follows at once and is corrected below if an endpoint switch
    // fails.
    m_bMonitoring = !m_bMonitoring;
    SetToggleCaption();
    const CRegApi registry(HKEY_CURRENT_USER);
    const CString key = GetMixerSettingsKey(m_hostEndpoint.get(), m_hostDevice.get());

    if (EndpointMode()) {
        // Monitoring plays the microphone through the speakers: its own playback is muted
        // meanwhile and gets its former state back afterwards.
        const BOOL starting = m_bMonitoring;
        BOOL muted = FALSE;
        if (starting) {
            QZGetMuteForTheOutputVolumeOfAudioInputEndpoint(m_captureId, &muted);
            registry.WriteDword(key, kSavedMute, muted ? 1 : 0);
            QZSetMuteForTheOutputVolumeOfAudioInputEndpoint(m_captureId, TRUE, &kMuteContext);
        } else {
            // With no saved value the default 0 ends the monitoring with the playback unmuted.
            DWORD saved = registry.ReadDword(key, kSavedMute, 0);
            QZSetMuteForTheOutputVolumeOfAudioInputEndpoint(m_captureId, saved != 0 ? TRUE : FALSE, &kMuteContext);
        }
        if (InputEndpointMonitor().Switch(m_bMonitoring, m_captureId, m_renderId))
            return;
        // The flag is read back from the library instead of being flipped back, so a stop that
        // failed keeps showing monitoring as on while it still runs.
        RefreshMonitorState();
        // A start that did not happen gives the output its mute back; left muted, the next
        // start would keep that mute as the one to restore, and the one it had would be lost.
        if (starting && !m_bMonitoring)
            QZSetMuteForTheOutputVolumeOfAudioInputEndpoint(m_captureId, muted, &kMuteContext);
        return;
    }

    // The mute is saved before it is forced on. An output that was already muted stores 1 and is
    // therefore still muted after the stop.
    if (m_playbackTopology) {
        if (m_bMonitoring) {
            BOOL muted = FALSE;
            m_playbackTopology->GetMute(MIXER_KIND_PLAYBACK_SOURCE, m_micLine, &muted);
            registry.WriteDword(key, kSavedMute, muted ? 1 : 0);
            m_playbackTopology->SetMute(MIXER_KIND_PLAYBACK_SOURCE, m_micLine, TRUE);
        } else {
            DWORD saved = registry.ReadDword(key, kSavedMute, 0);
            m_playbackTopology->SetMute(MIXER_KIND_PLAYBACK_SOURCE, m_micLine, saved != 0);
        }
    }
    if (m_bMonitoring) {
        // Starts as kNoItem, so when SelectRecordSource fails before it has read the selection,
        // 65535 is stored and the later stop restores nothing.
        DWORD saved = kNoItem;
        SelectRecordSource(TRUE, &saved);
        registry.WriteDword(key, kSavedRecordIndex, saved);
    } else {
        DWORD saved = registry.ReadDword(key, kSavedRecordIndex, kNoItem);
        SelectRecordSource(FALSE, &saved);
    }
    // Comes last, after mute and recording source are set. Both names were filled in by OpenMixer,
    // and the recording name also identifies the session that RefreshMonitorState asks about.
    RunEngineSession(m_bMonitoring, m_recordName, m_playbackName);
}

// ---- Small members ----

void CPageMicTest::ShowItem(int id, BOOL show)
{
    ::ShowWindow(::GetDlgItem(GetSafeHwnd(), id), show ? SW_SHOW : SW_HIDE);
}

void CPageMicTest::EnableItem(int id, BOOL enable)
{
    ::EnableWindow(::GetDlgItem(GetSafeHwnd(), id), enable);
}

// State is reduced to checked or unchecked. BM_SETCHECK raises no click notice, so showing a
// change made elsewhere does not run OnMuteClicked and write it back.
void CPageMicTest::SetCheck(int id, UINT state)
{
    ::SendDlgItemMessageW(GetSafeHwnd(), id, BM_SETCHECK, state != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
}

UINT CPageMicTest::GetCheck(int id) const
{
    // A control that does not exist reads as 0, which is BST_UNCHECKED.
    return UINT(::SendDlgItemMessageW(GetSafeHwnd(), id, BM_GETCHECK, 0, 0));
}
