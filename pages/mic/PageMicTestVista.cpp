#include "pages/mic/PageMicTestVista.h"

#include <cwchar>

#include "device/coreaudio/EndpointProperty.h"
#include "device/libs/GlobalMonitor.h"
#include "device/moxel/MoxelEndpoint.h"
#include "device/moxel/MoxelMicSwitches.h"
#include "device/moxel/MoxelRecords.h"
#include "device/moxel/MoxelWalk.h"
#include "host/RegApi.h"
#include "pages/common/CallbackWnd.h"
#include "pages/mic/PageMicTest.h"
#include "resources/resource.h"

namespace {

const wchar_t kCommonKey[] = L"SOFTWARE\\Norvane Labs\\Common Prop Page";
const wchar_t kSelectedMicrophone[] = L"Selected Microphone";
// The microphone's endpoint id is appended, so several microphones keep separate saved mutes under
// one key.
const wchar_t kSavedMutePrefix[] = L"MicPlaybackMute_";
// Counts the terminator: 259 characters of text and the closing null.
const size_t kIdChars = 260;

// Copies at most 259 characters of text into a 260-character buffer.
void CopyText(wchar_t (&buffer)[260], LPCWSTR text)
{
    // The bounded search stops at 259, so the terminator lands at index 259 at the latest. A null
    // text counts as length 0 and gives an empty string.
    size_t length = text ? wcsnlen(text, kIdChars - 1) : 0;
    wmemcpy(buffer, text ? text : L"", length);
    buffer[length] = L'\0';
}

// The endpoint's id string into id (cut to fit); empty when it cannot be read.
void ReadEndpointId(IUnknown* endpoint, wchar_t (&id)[260])
{
    LPWSTR text = nullptr;
    id[0] = L'\0';
    if (CMoxelEndpoint::GetEndpointId(endpoint, &text))
        CopyText(id, text);
    // Runs after success and failure alike: freeing a null pointer does nothing.
    CoTaskMemFree(text);
}

// Tells whether a switch exists, not whether it is on: the effect must attach and its state must
// be readable, while the state itself is dropped.
template <class Switch>
BOOL OffersSwitch(IUnknown* device, IUnknown* endpoint)
{
    Switch effect;
    BOOL on = FALSE;
    BOOL offered = effect.Attach(device, endpoint) && SUCCEEDED(effect.IsEnabled(&on));
    effect.Detach();
    return offered;
}

} // namespace

IMPLEMENT_DYNCREATE(CPageMicTestVista, CPropertyPage)

BEGIN_MESSAGE_MAP(CPageMicTestVista, CPropertyPage)
    ON_WM_HSCROLL()
    ON_MESSAGE(WM_MICTEST_VOLUME, OnVolumeNotice)
    ON_MESSAGE(WM_MICTEST_CONTROL, OnControlChange)
    ON_REGISTERED_MESSAGE(CCallbackWndMicTestVista::s_uMonitorStatusMsg, OnMonitorStatus)
    ON_BN_CLICKED(IDC_MICTEST_MUTE, OnMuteClicked)
    ON_BN_CLICKED(IDC_MICTEST_MONITOR, OnToggleClicked)
    ON_CBN_SELCHANGE(IDC_MICTEST_MICROPHONE, OnMicrophoneChanged)
    ON_MESSAGE(WM_MICTEST_MONITOR_STATUS, OnMonitorStatus)
END_MESSAGE_MAP()

CPageMicTestVista::CPageMicTestVista()
    : CPropertyPage(IDD_MIC_TEST_VISTA),
      m_volumeCallback(&QZUnregisterVolumeCallback),
      m_outputVolume(&QZCloseMasterVolumeForTheOutputVolumeOfAudioInputEndpoint),
      m_outputMute(&QZCloseMuteForTheOutputVolumeOfAudioInputEndpoint),
      m_volumeChangeCallback(&QZUnregisterControlChangeCallback),
      m_muteChangeCallback(&QZUnregisterControlChangeCallback)
{
}

CPageMicTestVista::~CPageMicTestVista()
{
    Uninit();
}

// ---- Set-up by the effects page ----

void CPageMicTestVista::SetEndpointId(LPCWSTR renderId, LPCWSTR)
{
    CopyText(m_renderId, renderId);
}

// Takes a reference of the page's own on the host endpoint, then builds the list, which needs that
// endpoint to know the host's device. A null endpoint leaves the list empty.
int CPageMicTestVista::SetDevice(IUnknown*, IUnknown* endpoint)
{
    if (endpoint)
        endpoint->AddRef();
    m_hostEndpoint = CComRef<IUnknown>(endpoint);
    m_bLoopback = FALSE;
    BuildMicrophoneList();
    return 0;
}

// The order matters. The callbacks end first, so no notice is sent for a page being taken down.
// With m_currentMic cleared, StopAllMonitoring skips its refresh of the button. Monitoring must
// stop while the list and the host endpoint are still held, because the ids come from the list and
// the registry key from the endpoint.
void CPageMicTestVista::Uninit()
{
    CloseHandles();
    m_currentMic = nullptr;
    StopAllMonitoring();
    ReleaseMicrophones();
    m_hostEndpoint.Reset();
    m_hostDevice.Reset();
    m_enumerator.Reset();
    DestroyCallbackWnd(m_pCallbackWnd);
}

// One of the two effects is enough; the silencer is tried when the pitch shift is not offered.
BOOL CPageMicTestVista::HasMicEffect(IUnknown* device, IUnknown* endpoint)
{
    return OffersSwitch<CMoxelPitchShiftSW>(device, endpoint) || OffersSwitch<CMoxelSilencer>(device, endpoint);
}

// ---- The microphones ----

void CPageMicTestVista::ReleaseMicrophones()
{
    // This pointer is borrowed from the list, so it must not outlive the references released
    // below.
    m_currentMic = nullptr;
    for (INT_PTR i = 0; i < m_micEndpoints.GetSize(); ++i)
        static_cast<IUnknown*>(m_micEndpoints[i])->Release();
    m_micEndpoints.RemoveAll();
    m_micNames.RemoveAll();
}

void CPageMicTestVista::BuildMicrophoneList()
{
    ReleaseMicrophones();
    if (!m_hostEndpoint)
        return;
    CMoxelEndpoint endpoints;
    MoxelDeviceIds host = {};
    host.size = sizeof(host);
    if (!endpoints.Create())
        return;
    endpoints.SelectEndpoint(m_hostEndpoint.get(), &host);
    // The microphones of the host's own device that carry a microphone effect.
    MoxelWalk(endpoints, &CMoxelEndpoint::FindFirstCapture, &CMoxelEndpoint::FindNextCapture, [&](IUnknown* capture) {
        MoxelDeviceIds ids = {};
        ids.size = sizeof(ids);
        if (!endpoints.SelectEndpoint(capture, &ids) || !MoxelSameDevice(host, ids) || !HasMicEffect(nullptr, capture))
            return;
        wchar_t id[260], name[260] = {};
        ReadEndpointId(capture, id);
        GetDisplayName(id, name);
        // Added even when the lookup failed and left the name empty; leaving it out would shift
        // the later names against their endpoints.
        m_micNames.Add(CString(name));
        // The array holds bare pointers, so the reference that ReleaseMicrophones gives back is
        // taken here.
        capture->AddRef();
        m_micEndpoints.Add(capture);
    });
}

// Looks the microphone up by id with the system's device enumerator, which is created at first use
// and kept until Uninit. FALSE means that one of the steps failed.
BOOL CPageMicTestVista::GetDisplayName(LPCWSTR id, wchar_t (&name)[260])
{
    if (!m_enumerator && FAILED(CreateDeviceEnumerator(m_enumerator.put())))
        return FALSE;
    CComRef<IMMDevice> device;
    CComRef<IPropertyStore> store;
    if (!m_enumerator || FAILED(m_enumerator->GetDevice(id, device.put())) || !device ||
        FAILED(device->OpenPropertyStore(STGM_READ, store.put())) || !store)
        return FALSE;
    return ReadStoreText(store.get(), kPKeyDeviceDeviceDesc, name, kIdChars) ? TRUE : FALSE;
}

// ---- The window ----

void CPageMicTestVista::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_MICTEST_VOLUME, m_volume);
    DDX_Control(dx, IDC_MICTEST_MICROPHONE, m_microphones);
}

// The base call comes first because it runs DoDataExchange, which binds the slider and the combo
// box used below. The combo must be filled before SelectMicrophone reads its selection.
BOOL CPageMicTestVista::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    CreateCallbackWnd(m_pCallbackWnd, this);
    m_volume.SetRange(0, 100);
    FillMicrophoneCombo();
    SelectMicrophone();
    return TRUE;
}

void CPageMicTestVista::FillMicrophoneCombo()
{
    m_microphones.ResetContent();
    wchar_t remembered[260] = {};
    CRegApi(HKEY_CURRENT_USER).ReadString(kCommonKey, kSelectedMicrophone, L"", remembered, sizeof(remembered));
    // Without a match the first microphone is taken. With an empty list the later test is 0 < 0,
    // and the combo stays without a selection.
    int selection = 0;
    for (INT_PTR i = 0; i < m_micNames.GetSize(); ++i) {
        // Insertion at a given position does not sort, so the combo index remains the index into
        // m_micNames and m_micEndpoints.
        m_microphones.InsertString(int(i), m_micNames[i]);
        // The last of equal names wins.
        if (_wcsicmp(m_micNames[i], remembered) == 0)
            selection = int(i);
    }
    if (selection < m_microphones.GetCount())
        m_microphones.SetCurSel(selection);
}

void CPageMicTestVista::CloseHandles()
{
    m_outputVolume.Reset();
    m_outputMute.Reset();
    m_volumeCallback.Reset();
    m_volumeChangeCallback.Reset();
    m_muteChangeCallback.Reset();
    // Callbacks of a registration the library kept reach no page from now on, nor this one
    // for a microphone it no longer shows.
    m_callbackCookie.Revoke();
}

void CPageMicTestVista::SelectMicrophone()
{
    CloseHandles();
    m_currentMic = nullptr;
    // Before the combo has a window there is nothing to ask; CB_ERR is negative and fails the
    // range test below.
    int selection = m_microphones.GetSafeHwnd() ? m_microphones.GetCurSel() : CB_ERR;
    if (selection >= 0 && selection < m_micEndpoints.GetSize()) {
        m_currentMic = static_cast<IUnknown*>(m_micEndpoints[selection]);
        ReadEndpointId(m_currentMic, m_micId);
    }
    // Registered before the level is read, so a change made in between still arrives as a posted
    // message.
    if (m_currentMic)
        RegisterCallbacks();
    m_volumePercent = GetVolumePercent();
    m_volume.SetPos(m_volumePercent);
    if (m_hostEndpoint) {
        BOOL muted = FALSE;
        if (QZGetMute(m_micId, &muted) == QZAUDENDPOINTRESULT_OK)
            CheckDlgButton(IDC_MICTEST_MUTE, muted ? BST_CHECKED : BST_UNCHECKED);
    }
    RefreshMonitorState();
}

// Remembers the name rather than the index, which shifts when microphones come and go. Monitoring
// of the microphone left behind goes on; StopAllMonitoring reaches it later by walking the whole
// list.
void CPageMicTestVista::OnMicrophoneChanged()
{
    int selection = m_microphones.GetCurSel();
    CString name;
    if (selection >= 0 && selection < m_micNames.GetSize())
        name = m_micNames[selection];
    CRegApi(HKEY_CURRENT_USER).WriteString(kCommonKey, kSelectedMicrophone, name);
    SelectMicrophone();
}

void CPageMicTestVista::RegisterCallbacks()
{
    if (!m_micId[0])
        return;
    const LONG context = m_callbackCookie.Issue(this);
    QZRegisterVolumeCallback(m_micId, &CPageMicTest::VolumeCallback, context, m_volumeCallback.put());
    if (m_bLoopback) {
        QZRegisterControlChangeCallback(m_micId, QZPARTSUBTYPE_VOLUME, &CPageMicTest::ControlChangeCallback, context,
                                        m_volumeChangeCallback.put());
        QZRegisterControlChangeCallback(m_micId, QZPARTSUBTYPE_MUTE, &CPageMicTest::ControlChangeCallback, context,
                                        m_muteChangeCallback.put());
    }
}

// ---- Level and mute ----

// The page registers CPageMicTest's callbacks, which post that page's messages.
static_assert(CPageMicTestVista::WM_MICTEST_VOLUME == CPageMicTest::WM_MICTEST_VOLUME &&
                  CPageMicTestVista::WM_MICTEST_CONTROL == CPageMicTest::WM_MICTEST_CONTROL,
              "the callbacks' messages are the same for both pages");

// Gives 0 without a host endpoint or when the read fails. The added half percent rounds instead of
// cutting: 0.737 becomes 0.742 and then 74, the figure VolumeCallback would post.
int CPageMicTestVista::GetVolumePercent()
{
    float volume = 0.0f;
    if (!m_hostEndpoint || QZGetMasterVolume(m_micId, 1, &volume) != QZAUDENDPOINTRESULT_OK)
        return 0;
    return int((volume + 0.005) * 100);
}

// The slider is recognised by its window handle. Its 0 to 100 becomes 0.0 to 1.0, so 37 is written
// as 0.37, marked with the context value by which the callbacks skip the page's own writes.
void CPageMicTestVista::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    if (bar && bar->GetSafeHwnd() == m_volume.GetSafeHwnd()) {
        m_volumePercent = m_volume.GetPos();
        if (m_hostEndpoint)
            QZSetMasterVolume(m_micId, 1, static_cast<float>(m_volumePercent) / 100.0f, &CPageMicTest::kVolumeContext);
    }
    CPropertyPage::OnHScroll(code, pos, bar);
}

void CPageMicTestVista::OnMuteClicked()
{
    if (m_hostEndpoint)
        QZSetMute(m_micId, IsDlgButtonChecked(IDC_MICTEST_MUTE) == BST_CHECKED ? TRUE : FALSE,
                  &CPageMicTest::kMuteContext);
}

// Setting the slider's position sends no scroll message, so showing a level does not write it
// back.
LRESULT CPageMicTestVista::OnVolumeNotice(WPARAM muted, LPARAM percent)
{
    if (m_hostEndpoint) {
        m_volumePercent = int(percent);
        m_volume.SetPos(m_volumePercent);
    }
    CheckDlgButton(IDC_MICTEST_MUTE, muted ? BST_CHECKED : BST_UNCHECKED);
    return 0;
}

LRESULT CPageMicTestVista::OnControlChange(WPARAM part, LPARAM)
{
    if (part == QZPARTSUBTYPE_VOLUME) {
        m_volumePercent = GetVolumePercent();
        m_volume.SetPos(m_volumePercent);
    } else if (part == QZPARTSUBTYPE_MUTE && m_outputMute) {
        BOOL muted = FALSE;
        if (QZGetMuteForTheOutputVolumeOfAudioInputEndpoint(m_outputMute.get(), &muted) == QZAUDENDPOINTRESULT_OK)
            CheckDlgButton(IDC_MICTEST_MUTE, muted ? BST_CHECKED : BST_UNCHECKED);
    }
    return 0;
}

// ---- Monitoring ----

LRESULT CPageMicTestVista::OnMonitorStatus(WPARAM, LPARAM)
{
    RefreshMonitorState();
    return 0;
}

// Takes the state from the monitor instead of the page's flag; a failed query counts as off. This
// corrects the button after a failed switch or a change made elsewhere.
void CPageMicTestVista::RefreshMonitorState()
{
    BOOL active = FALSE;
    m_bMonitoring = m_hostEndpoint && InputEndpointMonitor().GetStatus(m_micId, m_renderId, &active) && active;
    SetToggleCaption();
}

void CPageMicTestVista::SetToggleCaption()
{
    CPageMicTest::ShowMonitorCaption(*this, m_bMonitoring);
}

CString CPageMicTestVista::MixerSettingsKey() const
{
    return CPageMicTest::GetMixerSettingsKey(m_hostEndpoint.get(), m_hostDevice.get());
}

void CPageMicTestVista::OnToggleClicked()
{
    m_bMonitoring = !m_bMonitoring;
    SetToggleCaption();
    if (!m_hostEndpoint)
        return;
    // While the microphone is heard through the speakers its own output is muted; the mute
    // it had is kept per microphone and comes back afterwards. A mute that has not come back
    // stays saved: a start then mutes again without saving the mute monitoring left.
    const CRegApi registry(HKEY_CURRENT_USER);
    const CString key = MixerSettingsKey();
    const BOOL starting = m_bMonitoring;
    if (starting) {
        if (!m_savedMutes.count(m_micId)) {
            BOOL muted = FALSE;
            QZGetMuteForTheOutputVolumeOfAudioInputEndpoint(m_micId, &muted);
            registry.WriteDword(key, CString(kSavedMutePrefix) + m_micId, muted ? 1 : 0);
            m_savedMutes.insert(m_micId);
        }
        QZSetMuteForTheOutputVolumeOfAudioInputEndpoint(m_micId, TRUE, &CPageMicTest::kMuteContext);
    } else {
        GiveSavedMuteBack(registry, key, m_micId);
    }
    if (InputEndpointMonitor().Switch(m_bMonitoring, m_micId, m_renderId))
        return;
    RefreshMonitorState();
    // A start that did not happen gives the output its mute back; left muted, the next
    // start would keep that mute as the one to restore, and the one it had would be lost.
    if (starting && !m_bMonitoring)
        GiveSavedMuteBack(registry, key, m_micId);
}

BOOL CPageMicTestVista::GiveSavedMuteBack(const CRegApi& registry, const CString& key, LPCWSTR id)
{
    const DWORD saved = registry.ReadDword(key, CString(kSavedMutePrefix) + id, 0);
    if (QZSetMuteForTheOutputVolumeOfAudioInputEndpoint(id, saved != 0 ? TRUE : FALSE, &CPageMicTest::kMuteContext) !=
        QZAUDENDPOINTRESULT_OK)
        return FALSE;
    m_savedMutes.erase(id);
    return TRUE;
}

BOOL CPageMicTestVista::StopAllMonitoring()
{
    const CRegApi registry(HKEY_CURRENT_USER);
    const CString key = MixerSettingsKey();
    const CGlobalMonitor monitor = InputEndpointMonitor();
    BOOL all = TRUE;
    for (INT_PTR i = 0; i < m_micEndpoints.GetSize(); ++i) {
        wchar_t id[260];
        ReadEndpointId(static_cast<IUnknown*>(m_micEndpoints[i]), id);
        BOOL active = FALSE;
        if (!id[0] || !monitor.GetStatus(id, m_renderId, &active)) {
            all = FALSE;  // whether that microphone is monitored cannot be told
            continue;
        }
        if (!active) {
            // A mute that an earlier stop could not give back is given back now.
            if (m_savedMutes.count(id) && !GiveSavedMuteBack(registry, key, id))
                all = FALSE;
            continue;
        }
        // Its mute first: a microphone that cannot have its mute back stays monitored, so that
        // the next stop gives it back.
        if (!GiveSavedMuteBack(registry, key, id) || !monitor.Switch(FALSE, id, m_renderId))
            all = FALSE;
    }
    if (m_currentMic)
        RefreshMonitorState();
    return all;
}
