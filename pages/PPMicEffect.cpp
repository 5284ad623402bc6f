#include "pages/PPMicEffect.h"

#include <propsys.h>
#include <shellapi.h>

#include <algorithm>
#include <cwchar>

#include "device/coreaudio/EndpointProperty.h"
#include "device/moxel/DeviceUtil.h"
#include "device/moxel/MoxelDevice.h"
#include "device/moxel/MoxelEndpoint.h"
#include "device/moxel/MoxelFeature.h"
#include "device/moxel/MoxelIds.h"
#include "device/moxel/MoxelInterfaces.h"
#include "device/moxel/MoxelRecords.h"
#include "host/UILanguage.h"
#include "pages/common/PageHelp.h"
#include "resources/resource.h"

namespace {

// Size in characters, terminator included, to which the endpoint id buffers are filled; those
// arrays must be at least this long.
const size_t kIdChars = 260;
// The parameters the device expects before it lists the presets.
const DWORD kPresetParameters[6] = {1, 0, 0, 1, 0, 0};
// The Core Audio form factor of a microphone.
const DWORD kFormFactorMicrophone = 4;
// How far above the silencer's place in the template a sub-page starts once the silencer
// has moved up into the link's place, and how far below the reverb's top the test starts.
const int kAboveSilencer = 14;
const int kBelowReverb = 80;

// Records handed out by NewRecord and not yet given back to FreeRecord. It is one count for the
// whole module, shared by all instances of the page.
LONG g_presetRecords = 0;

// Copies the record to the heap for a list item, which owns the copy through its item data. It has
// to come back through FreeRecord, or the count and the memory are both off.
MoxelVoxmorphPresetRecord* NewRecord(const MoxelVoxmorphPresetRecord& record)
{
    InterlockedIncrement(&g_presetRecords);
    return new MoxelVoxmorphPresetRecord(record);
}

// Accepts null, which the teardown relies on: OnDestroy sets an item's pointer to null before
// freeing its record, so a later deletion of that item brings null here.
void FreeRecord(void* record)
{
    if (!record)
        return;
    delete static_cast<MoxelVoxmorphPresetRecord*>(record);
    InterlockedDecrement(&g_presetRecords);
}

// Adds the reference that held will own, so the caller keeps its own. Taking it before the
// assignment also keeps the object alive when held already refers to it.
void Keep(CComRef<IUnknown>& held, IUnknown* object)
{
    if (object)
        object->AddRef();
    held = CComRef<IUnknown>(object);
}

// The size field is filled in before the record goes to a call that receives ids. A call that
// writes nothing leaves defined zeros for the comparison that follows.
MoxelDeviceIds EmptyIds()
{
    MoxelDeviceIds ids = {};
    ids.size = sizeof(ids);
    return ids;
}

} // namespace

IMPLEMENT_DYNCREATE(CPPMicEffect, CPropertyPage)

BEGIN_MESSAGE_MAP(CPPMicEffect, CPropertyPage)
    ON_WM_DELETEITEM()
    ON_BN_CLICKED(IDC_MICFX_SILENCER, OnSilencerClicked)
    ON_BN_CLICKED(IDC_MICFX_PITCHSHIFT, OnPitchShiftClicked)
    ON_CBN_SELCHANGE(IDC_MICFX_PRESETS, OnPresetChanged)
    ON_COMMAND(ID_DEFAULT_HELP, OnHelp)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_WM_HELPINFO()
    ON_MESSAGE(WM_MICFX_SILENCER, OnSilencerEvent)
    ON_MESSAGE(WM_MICFX_PITCHSHIFT, OnPitchShiftEvent)
    ON_MESSAGE(WM_MICFX_PRESETS, OnPresetEvent)
    ON_WM_DESTROY()
    ON_MESSAGE(WM_ENDPOINT_ADDED, OnEndpointChanged)
    ON_MESSAGE(WM_ENDPOINT_REMOVED, OnEndpointChanged)
    ON_MESSAGE(WM_ENDPOINT_STATE_CHANGED, OnEndpointChanged)
END_MESSAGE_MAP()

CPPMicEffect::CPPMicEffect() : CPropertyPage(IDD_PP_MIC_EFFECT) {}

CPPMicEffect::~CPPMicEffect()
{
    Uninit();
}

LONG CPPMicEffect::PresetRecordsHeld()
{
    return g_presetRecords;
}

// ---- The target ----

BOOL CPPMicEffect::HasMicEffect(IUnknown* device, IUnknown* endpoint)
{
    // An effect counts when it can be attached and its state can be read, whether it is on or off:
    // the value in this variable is not looked at. Each probe object has its own scope, so it is
    // gone before the next effect is tried.
    BOOL on = FALSE;
    {
        CMoxelPitchShiftSW pitchShift;
        if (pitchShift.Attach(device, endpoint) && SUCCEEDED(pitchShift.IsEnabled(&on)))
            return TRUE;
    }
    {
        CMoxelSilencer silencer;
        if (silencer.Attach(device, endpoint) && SUCCEEDED(silencer.IsEnabled(&on)))
            return TRUE;
    }
    // The reverb is asked last and is shut down again before the answer is returned, since this is
    // a probe and the page has its own m_ambrix.
    CPageMicAmbrix reverb;
    BOOL carries = reverb.Init(device, endpoint);
    reverb.Uninit();
    return carries;
}

void CPPMicEffect::ReleaseTarget()
{
    m_bPresetsAttached = FALSE;
    m_bLinkShown = FALSE;
    m_targetProduct.Reset();
    m_targetEndpoint.Reset();
    // Detaching drops the callbacks: the next layout advises on the new target.
    m_advises.Forget();
    m_silencer.Detach();
    m_pitchShift.Detach();
    m_presets.Detach();
}

// Sets at most one of m_targetEndpoint and m_targetProduct, or neither when nothing fits. The
// first match in enumeration order wins, and when an endpoint is given the device is not
// considered.
void CPPMicEffect::FindMicTarget(IUnknown* device, IUnknown* endpoint)
{
    ReleaseTarget();
    if (endpoint) {
        // A capture endpoint of the same hardware that carries an effect.
        CopyEndpointId(endpoint, m_hostEndpointId, kIdChars);
        CMoxelEndpoint endpoints;
        MoxelDeviceIds hostIds = EmptyIds();
        endpoints.SelectEndpoint(endpoint, &hostIds);
        if (!endpoints.Create())
            return;
        IUnknown* found = nullptr;
        for (BOOL more = endpoints.FindFirstCapture(&found); more; more = endpoints.FindNextCapture(&found)) {
            // The wrapper takes over the reference in found, so a rejected endpoint is released at
            // the end of its turn.
            CComRef<IUnknown> capture(found);
            found = nullptr;
            MoxelDeviceIds ids = EmptyIds();
            endpoints.SelectEndpoint(capture.get(), &ids);
            // The ids are compared first, so effects are probed only on endpoints of the same
            // hardware.
            if (!MoxelSameDevice(hostIds, ids) || !HasMicEffect(nullptr, capture.get()))
                continue;
            CTaskMem<WCHAR> id;
            // An endpoint whose id cannot be read is still taken as the target, with an empty id.
            m_targetEndpointId[0] = L'\0';
            if (CMoxelEndpoint::GetEndpointId(capture.get(), id.put()) && id.get()) {
                // wcsncpy writes no terminator when the source fills the count. Of a 300-character
                // id the first 259 are kept at indexes 0 to 258, and the next line ends the text
                // at index 259.
                wcsncpy(m_targetEndpointId, id.get(), kIdChars - 1);
                m_targetEndpointId[kIdChars - 1] = L'\0';
            }
            m_targetEndpoint = std::move(capture);
            return;
        }
        // An endpoint search without a match ends here and does not fall back to the device.
        return;
    }
    if (!device)
        return;
    // A microphone product of the same hardware: a recording-side name and no playback side.
    MoxelDeviceInfo info = {};
    CMoxelDevice::GetDeviceInfo(device, &info);
    MoxelDeviceIds deviceIds = EmptyIds();
    // The cast makes no QueryInterface call, so the device passed in must really be an
    // IMoxelDevice pointer.
    static_cast<IMoxelDevice*>(device)->GetIds(&deviceIds);
    CIProductEnum products;
    if (!products.Create())
        return;
    IUnknown* found = nullptr;
    for (BOOL more = products.GetFirst(&found); more; more = products.GetNext(&found)) {
        CComRef<IUnknown> product(found);
        found = nullptr;
        MoxelDeviceInfo productInfo = {};
        MoxelDeviceIds productIds = EmptyIds();
        if (!CMoxelDevice::GetDeviceInfo(product.get(), &productInfo))
            continue;
        static_cast<IMoxelDevice*>(product.get())->GetIds(&productIds);
        // A product with both names, or with no recording name, is dropped before its ids are
        // compared. The effect probe, which attaches objects, comes last.
        if (MoxelTextEmpty(productInfo.recordingName) || !MoxelTextEmpty(productInfo.playbackName) ||
            !MoxelSameDevice(deviceIds, productIds) || !HasMicEffect(product.get(), nullptr))
            continue;
        m_targetProduct = std::move(product);
        return;
    }
}

// Returns FALSE when there is neither a target nor a usable reverb. The reverb is given the target
// found above, or two nulls when the search failed, and may keep the page alive by itself.
BOOL CPPMicEffect::Init(IUnknown* device, IUnknown* endpoint)
{
    FindMicTarget(device, endpoint);
    IUnknown* product = m_targetProduct.get();
    IUnknown* capture = m_targetEndpoint.get();
    m_bAmbrixUsable = m_ambrix.Init(product, capture);
    if (!product && !capture && !m_bAmbrixUsable)
        return FALSE;
    m_bLoopbackEffects = CPageMicTest::LoopbackOffersMicEffect(product, capture);

    // One of three test sub-pages is chosen and remembered in m_testPage: loopback if the target
    // offers it, else by endpoint, else by device. UpdateLayout later creates just the chosen one.
    if (m_bLoopbackEffects) {
        m_test.SetDevices(product, capture);
        m_test.SetEndpointIds(m_hostEndpointId, m_targetEndpointId);
        m_test.SetEndpoints(device, endpoint);
        m_testPage = TestPage::Loopback;
        m_bTestHasObjects = device || endpoint;
    } else if (endpoint) {
        m_testVista.SetEndpointId(m_hostEndpointId, m_targetEndpointId);
        m_testVista.SetDevice(device, endpoint);
        m_testPage = TestPage::Endpoint;
        m_bTestHasObjects = TRUE;
    } else if (device) {
        m_testXP.SetDevices(product, capture);
        m_testXP.SetEndpointIds(m_hostEndpointId, m_targetEndpointId);
        m_testXP.SetEndpoints(device, nullptr);
        m_testPage = TestPage::Device;
        m_bTestHasObjects = TRUE;
    } else {
        // Without a device and an endpoint there is no host to keep, so the Keep calls are
        // skipped.
        return TRUE;
    }
    Keep(m_hostEndpoint, endpoint);
    Keep(m_hostDevice, device);
    return TRUE;
}

// When the voice effect does not attach, m_bPresetsAttached keeps its earlier value. ReleaseTarget
// is what clears it, so a new target has to pass through there first.
void CPPMicEffect::AttachEffects()
{
    IUnknown* product = m_targetProduct.get();
    IUnknown* capture = m_targetEndpoint.get();
    // The presets belong to the voice effect: never one without the other.
    if (m_pitchShift.Attach(product, capture))
        m_bPresetsAttached = m_presets.Attach(product, capture);
    m_silencer.Attach(product, capture);
}

// ---- The window ----

void CPPMicEffect::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_MICFX_PRESETS, m_presetList);
}

BOOL CPPMicEffect::OnInitDialog()
{
    // The base call runs the data exchange that binds m_presetList to its control; UpdateLayout
    // fills that list and needs it bound.
    CPropertyPage::OnInitDialog();
    UpdateLayout();
    // Endpoint notifications are set up just for an endpoint target. They are sent to m_hWnd and
    // arrive in OnEndpointChanged, so they cannot start before the window exists.
    if (m_targetEndpoint && !m_enumerator)
        CreateDeviceEnumerator(m_enumerator.put());
    if (m_enumerator && !m_notifications.Started())
        m_notifications.Start(m_enumerator.get(), m_hWnd);
    return TRUE;
}

void CPPMicEffect::UpdateLayout()
{
    if (!m_hWnd)
        return;
    AttachEffects();

    if (m_bPresetsAttached) {
        const DWORD* p = kPresetParameters;
        m_presets.SetParameters(p[0], p[1], p[2], p[3], p[4], p[5]);
        m_presets.SetLanguage(GetActiveLanguage());
        // The user picks a preset from the list; the field only shows it.
        if (HWND edit = ::GetWindow(m_presetList.m_hWnd, GW_CHILD))
            ::SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
        FillPresetList();
    }

    BOOL on = FALSE;
    HRESULT pitch = m_pitchShift.IsEnabled(&on);
    // The voice effect's rows show, enabled or not, unless it can neither be read nor offers
    // presets.
    const bool voiceShown = pitch == S_OK || m_bPresetsAttached;
    if (pitch == S_OK) {
        EnableItem(IDC_MICFX_PITCHSHIFT, TRUE);
        EnableItem(IDC_MICFX_PRESETS, on && m_bPresetsAttached);
        CheckDlgButton(IDC_MICFX_PITCHSHIFT, on ? BST_CHECKED : BST_UNCHECKED);
    } else if (m_bPresetsAttached) {
        EnableItem(IDC_MICFX_PITCHSHIFT, FALSE);
        EnableItem(IDC_MICFX_PRESETS, FALSE);
    } else {
        ShowItem(IDC_MICFX_PITCHSHIFT, FALSE);
        ShowItem(IDC_MICFX_PRESETS, FALSE);
        ShowItem(IDC_MICFX_VOICE_CAPTION, FALSE);
    }

    // The link is offered where the device does not report the microphone-effect feature.
    m_bLinkShown = FALSE;
    {
        CMoxelFeature feature;
        BOOL supported = TRUE;
        if (feature.Attach(m_targetProduct.get(), m_targetEndpoint.get()) &&
            feature.IsSupported(FEATURE_MoxelMicEffect, &supported) == S_OK && !supported)
            m_bLinkShown = TRUE;
    }
    UpdateLink();

    // Every layout starts from the silencer's place in the template.
    if (!m_bSilencerHomeKnown) {
        m_silencerHome = ItemRect(IDC_MICFX_SILENCER);
        m_bSilencerHomeKnown = true;
    } else if (CWnd* silencer = GetDlgItem(IDC_MICFX_SILENCER)) {
        silencer->SetWindowPos(nullptr, m_silencerHome.left, m_silencerHome.top, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const RECT r1 = m_silencerHome;
    on = FALSE;
    HRESULT silencerState = m_silencer.IsEnabled(&on);
    bool moved = false;
    if (silencerState == S_OK) {
        if (!m_bLinkShown && HasItem(IDC_MICFX_LINK_PLACE)) {
            RECT place = ItemRect(IDC_MICFX_LINK_PLACE);
            GetDlgItem(IDC_MICFX_SILENCER)->SetWindowPos(nullptr, place.left, place.top, 0, 0,
                                                         SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
            moved = true;
        }
        for (int id : {IDC_MICFX_SILENCER, IDC_MICFX_NOTE, IDC_MICFX_LINK}) {
            EnableItem(id, TRUE);
            ShowItem(id, TRUE);
        }
        CheckDlgButton(IDC_MICFX_SILENCER, on ? BST_CHECKED : BST_UNCHECKED);
    } else if (m_bLinkShown) {
        EnableItem(IDC_MICFX_SILENCER, FALSE);
        ShowItem(IDC_MICFX_SILENCER, TRUE);
        CheckDlgButton(IDC_MICFX_SILENCER, BST_UNCHECKED);
        for (int id : {IDC_MICFX_NOTE, IDC_MICFX_LINK}) {
            EnableItem(id, TRUE);
            ShowItem(id, TRUE);
        }
    } else {
        for (int id : {IDC_MICFX_SILENCER, IDC_MICFX_NOTE, IDC_MICFX_LINK})
            ShowItem(id, FALSE);
    }
    const bool silencerRow = silencerState == S_OK || m_bLinkShown;

    // The sub-pages go below the lowest row of the page's own controls that shows: below the
    // silencer (just below it once it has moved up into the link's place), else in the
    // note's place below the voice effect, else in the voice effect's place. Never between
    // the page's own rows: the voice effect's room above the note is lower than the sub-pages.
    const int anchor = silencerRow ? IDC_MICFX_ANCHOR1 : voiceShown ? IDC_MICFX_NOTE : IDC_MICFX_VOICE_CAPTION;
    const auto firstTop = [&] { return moved ? r1.top - kAboveSilencer : ItemRect(anchor).top; };

    // The reverb first.
    RECT reverb = {};
    bool reverbShown = false;
    if (m_ambrix.IsReverbAttached()) {
        if (!HasItem(anchor))
            return;
        PlaceSubPage(m_ambrix, IDD_MIC_AMBRIX, firstTop());
        reverbShown = m_ambrix.GetSafeHwnd() != nullptr;
        if (reverbShown)
            reverb = ChildRect(m_ambrix.m_hWnd);
    }

    // The microphone test below the reverb wherever the reverb shows, usable or not: 80
    // pixels below its top, and never on it in a font that makes it taller than that.
    if (m_bTestHasObjects) {
        if (!reverbShown && !HasItem(anchor))
            return;
        int y = reverbShown ? std::max<int>(reverb.top + kBelowReverb, reverb.bottom) : firstTop();
        if (m_testPage == TestPage::Loopback)
            PlaceSubPage(m_test, IDD_MIC_TEST, y);
        else if (m_testPage == TestPage::Endpoint && m_hostEndpoint)
            PlaceSubPage(m_testVista, IDD_MIC_TEST_VISTA, y);
        else if (m_testPage == TestPage::Device && m_hostDevice)
            PlaceSubPage(m_testXP, IDD_MIC_TEST_XP, y);
    }

    m_advises.Advise(m_silencer, &CPPMicEffect::DeviceEventCallback, this);
    m_advises.Advise(m_pitchShift, &CPPMicEffect::DeviceEventCallback, this);
    m_advises.Advise(m_presets, &CPPMicEffect::DeviceEventCallback, this);
}

// Creates the sub-page as a child at its first use and just moves it afterwards. The position is
// in the page's client coordinates, at the left edge, and the size stays that of the template; if
// creation fails, the place stays empty.
void CPPMicEffect::PlaceSubPage(CDialog& page, UINT templateId, int y)
{
    if (!page.GetSafeHwnd() && !page.Create(templateId, this))
        return;
    page.SetWindowPos(nullptr, 0, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

// Brings the link window in line with m_bLinkShown, which the caller sets first: it is destroyed,
// moved to its place mark or created there. The note's text is set in all cases, as the note also
// accompanies a working silencer.
void CPPMicEffect::UpdateLink()
{
    CString first, second;
    first.LoadString(IDS_MICFX_NOTE1);
    second.LoadString(IDS_MICFX_NOTE2);
    SetDlgItemText(IDC_MICFX_NOTE, first + second);
    if (!m_bLinkShown) {
        // A later layout without the link takes it away again.
        if (m_link.GetSafeHwnd())
            m_link.DestroyWindow();
        return;
    }
    RECT place = ItemRect(IDC_MICFX_LINK_PLACE);
    if (m_link.GetSafeHwnd()) {
        m_link.MoveWindow(&place);
        return;
    }
    CString text;
    text.LoadString(IDS_MICFX_LINK);
    m_link.Create(text, place, this, IDC_MICFX_LINK);
}

// Refreshes the voice controls after an event without a new layout: an effect that can no longer
// be read is greyed, not hidden.
void CPPMicEffect::UpdatePitchShift()
{
    BOOL on = FALSE;
    if (m_pitchShift.IsEnabled(&on) == S_OK) {
        EnableItem(IDC_MICFX_PRESETS, on && m_bPresetsAttached);
        CheckDlgButton(IDC_MICFX_PITCHSHIFT, on ? BST_CHECKED : BST_UNCHECKED);
    } else {
        EnableItem(IDC_MICFX_PITCHSHIFT, FALSE);
        EnableItem(IDC_MICFX_PRESETS, FALSE);
    }
}

// ---- Presets ----

void CPPMicEffect::FillPresetList()
{
    if (!m_hWnd)
        return;
    // The items that go free their records (WM_DELETEITEM).
    m_presetList.ResetContent();
    // The number of presets is not asked for: the index rises until EnumPreset answers something
    // other than S_OK. A preset whose name cannot be read is left out and the next one is still
    // tried.
    for (DWORD index = 0;; ++index) {
        MoxelVoxmorphPresetRecord record = {};
        DWORD out = 0;
        if (m_presets.EnumPreset(index, &out, &record) != S_OK)
            break;
        CString name;
        if (m_presets.GetPresetName(&record, name) != S_OK)
            continue;
        // AddString returns a negative value on failure. The record is allocated after that check,
        // so a failed insertion leaves no record without an item to own it.
        int item = m_presetList.AddString(name);
        if (item >= 0)
            m_presetList.SetItemDataPtr(item, NewRecord(record));
    }
    SelectCurrentPreset();
}

void CPPMicEffect::SelectCurrentPreset()
{
    // A preset or name that cannot be read selects nothing: an empty name would match the
    // first item and show a preset that is not the current one.
    MoxelVoxmorphPresetRecord record = {};
    // Selecting from code sends no CBN_SELCHANGE, so showing the device's preset does not write it
    // back through OnPresetChanged.
    CString name;
    if (m_presets.GetCurrentPreset(&record) != S_OK)
        return;
    m_presets.GetPresetName(&record, name);
    if (MoxelVoxmorphPreset::IsCustomName(record.name)) {
        CString custom;
        custom.LoadString(IDS_MICFX_CUSTOM);
        // Clearing the selection also empties the edit field, so the custom text has to be written
        // after it.
        m_presetList.SetCurSel(-1);
        m_presetList.SetWindowText(custom);
        return;
    }
    if (!name.IsEmpty())
        m_presetList.SelectString(-1, name);
}

void CPPMicEffect::OnPresetChanged()
{
    int item = m_presetList.GetCurSel();
    if (item < 0)
        return;
    auto* selected = static_cast<MoxelVoxmorphPresetRecord*>(m_presetList.GetItemDataPtr(item));
    // GetItemDataPtr reports an error as -1, and null stands for an item without a record; neither
    // may be dereferenced.
    if (!selected || selected == reinterpret_cast<void*>(-1))
        return;
    // The device call gets a pointer to a copy, so the record owned by the list item cannot be
    // altered through it.
    MoxelVoxmorphPresetRecord record = *selected;
    m_presets.SetCurrentPreset(&record);
}

// Frees the record of a deleted list item, for instance when FillPresetList resets the list. Other
// controls go to the base class.
void CPPMicEffect::OnDeleteItem(int controlId, LPDELETEITEMSTRUCT item)
{
    if (item && item->CtlType == ODT_COMBOBOX &&
        (controlId == IDC_MICFX_PRESETS || UINT(item->CtlID) == UINT(IDC_MICFX_PRESETS))) {
        FreeRecord(reinterpret_cast<void*>(item->itemData));
        return;
    }
    CPropertyPage::OnDeleteItem(controlId, item);
}

void CPPMicEffect::OnDestroy()
{
    // Core Audio's client posts to this window and the device's callbacks post to it: they
    // go with it, and the next window of the page registers its own.
    m_notifications.Stop();
    m_advises.UnadviseAll();
    m_enumerator.Reset();
    CPropertyPage::OnDestroy();
    // The list goes after the page: its records go now, each taken off its item first so
    // that the list's own deletion finds nothing more to free.
    if (m_presetList.GetSafeHwnd()) {
        for (int i = 0, count = m_presetList.GetCount(); i < count; ++i) {
            void* record = m_presetList.GetItemDataPtr(i);
            if (record == reinterpret_cast<void*>(-1))
                continue;
            m_presetList.SetItemDataPtr(i, nullptr);
            FreeRecord(record);
        }
    }
}

// ---- The user's changes ----

void CPPMicEffect::OnSilencerClicked()
{
    m_silencer.SetEnabled(IsDlgButtonChecked(IDC_MICFX_SILENCER) == BST_CHECKED);
}

void CPPMicEffect::OnPitchShiftClicked()
{
    // Writes the switch and leaves the preset list as it is; the list is enabled or greyed when
    // the device's event reaches OnPitchShiftEvent.
    m_pitchShift.SetEnabled(IsDlgButtonChecked(IDC_MICFX_PITCHSHIFT) == BST_CHECKED);
}

BOOL CPPMicEffect::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The comparison takes all of wParam, so it matches a notification code of 0, which is a
    // click. A code of 1 would add 0x10000 to the id and not match.
    if (wParam == IDC_MICFX_LINK) {
        CString target;
        target.LoadString(IDS_MICFX_LINK_TARGET);
        ::ShellExecuteW(m_hWnd, nullptr, target, nullptr, nullptr, SW_SHOW);
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

void CPPMicEffect::OnHelp()
{
    ForwardHelpCommand(*this);
}

BOOL CPPMicEffect::OnHelpInfo(HELPINFO*)
{
    PostHelpToSheet(*this);
    return TRUE;
}

// ---- The device's events ----

HRESULT WINAPI CPPMicEffect::DeviceEventCallback(DWORD eventId, DWORD code, DWORD value, void* context)
{
    // The device calls in from outside MFC's message dispatch, so the module state is set before
    // MFC objects are used.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    UINT message = 0;
    if (eventId == MOXEL_EVENT_SILENCER)
        message = WM_MICFX_SILENCER;
    else if (eventId == MOXEL_EVENT_PITCHSHIFT)
        message = WM_MICFX_PITCHSHIFT;
    else if (eventId == MOXEL_EVENT_VOXMORPH)
        message = WM_MICFX_PRESETS;
    // Posting returns at once and leaves the controls to the window's own thread. Without a window
    // the event is dropped, and the next layout reads the state from the device anyway.
    if (message && context)
        if (HWND page = static_cast<CPPMicEffect*>(context)->GetSafeHwnd())
            ::PostMessageW(page, message, WPARAM(code), LPARAM(value));
    return S_OK;
}

LRESULT CPPMicEffect::OnSilencerEvent(WPARAM code, LPARAM)
{
    if (!m_hWnd)
        return 0;
    // The box follows the event's code without asking the device again; other codes leave it
    // unchanged.
    if (DWORD(code) == MOXEL_MIC_ON)
        CheckDlgButton(IDC_MICFX_SILENCER, BST_CHECKED);
    else if (DWORD(code) == MOXEL_MIC_OFF)
        CheckDlgButton(IDC_MICFX_SILENCER, BST_UNCHECKED);
    return 0;
}

LRESULT CPPMicEffect::OnPitchShiftEvent(WPARAM code, LPARAM)
{
    // Here the code just triggers a refresh: UpdatePitchShift reads the state from the device,
    // because the preset list depends on it too.
    if (m_hWnd && (DWORD(code) == MOXEL_MIC_ON || DWORD(code) == MOXEL_MIC_OFF))
        UpdatePitchShift();
    return 0;
}

LRESULT CPPMicEffect::OnPresetEvent(WPARAM code, LPARAM)
{
    if (!m_hWnd)
        return 0;
    // A changed list or changed names need a refill, which ends by selecting the current preset; a
    // changed choice needs the selection alone.
    if (DWORD(code) == MOXEL_CODE_VOXMORPH_LIST || DWORD(code) == MOXEL_CODE_VOXMORPH_NAMES)
        FillPresetList();
    else if (DWORD(code) == MOXEL_CODE_VOXMORPH_CURRENT)
        SelectCurrentPreset();
    return 0;
}

// ---- Core Audio's endpoint changes ----

LRESULT CPPMicEffect::OnEndpointChanged(WPARAM idParam, LPARAM)
{
    LPCWSTR id = reinterpret_cast<LPCWSTR>(idParam);
    // Refreshing is the default, so an endpoint that can no longer be looked up by its id still
    // leads to a new search.
    bool refresh = true;
    CComRef<IMMDevice> device;
    if (id && *id && m_enumerator && SUCCEEDED(m_enumerator->GetDevice(id, device.put())) && device) {
        // A render endpoint that is no microphone does not concern the page.
        CComRef<IPropertyStore> store;
        if (FAILED(device->OpenPropertyStore(STGM_READ, store.put())) || !store)
            return 1;
        DWORD formFactor = 0;
        // A form factor that cannot be read does not rule the endpoint out; one that is read and
        // is not a microphone does.
        if (ReadStoreDword(store.get(), kPKeyAudioEndpointFormFactor, &formFactor) &&
            formFactor != kFormFactorMicrophone)
            return 1;
        CComRef<IMMEndpoint> endpoint;
        // Starts as capture, so the refresh is dropped only when the endpoint itself reports that
        // it renders.
        EDataFlow flow = eCapture;
        if (SUCCEEDED(device->QueryInterface(__uuidof(IMMEndpoint), reinterpret_cast<void**>(endpoint.put()))) &&
            endpoint && SUCCEEDED(endpoint->GetDataFlow(&flow)) && flow == eRender)
            refresh = false;
    }
    if (refresh) {
        FindMicTarget(m_hostDevice.get(), m_hostEndpoint.get());
        AttachEffects();
        UpdateLayout();
    }
    return 1;
}

// ---- Restore and teardown ----

BOOL CPPMicEffect::Restore(DWORD, DWORD)
{
    // The device's own defaults of the microphone path, by its values.
    auto restorePath = [](IUnknown* feature) {
        if (!feature)
            return;
        auto* defaults = static_cast<IMoxelMicDefaults*>(feature);
        defaults->Restore(1, 0, &GUID_NULL, 1, 0, 0);
    };
    if (m_targetEndpoint) {
        CComRef<IMoxelRestore> restore;
        if (SUCCEEDED(m_targetEndpoint->QueryInterface(IID_IMoxelRestore, reinterpret_cast<void**>(restore.put()))) &&
            restore) {
            restore->RestoreDefaults();
            CComRef<IUnknown> defaults;
            static_cast<IMoxelEndpoint*>(m_targetEndpoint.get())->GetFeature(IID_IMoxelMicDefaults, defaults.put());
            restorePath(defaults.get());
        }
    } else if (m_targetProduct) {
        CComRef<IUnknown> defaults;
        static_cast<IMoxelDevice*>(m_targetProduct.get())->GetFeature(IID_IMoxelMicDefaults, defaults.put());
        restorePath(defaults.get());
    }
    BOOL stopped = TRUE;
    if (!m_bLoopbackEffects) {
        if (m_hostEndpoint)
            stopped = m_testVista.StopAllMonitoring();
        else if (m_hostDevice)
            stopped = m_testXP.StopMonitoring();
    }
    return stopped;
}

void CPPMicEffect::Uninit()
{
    ReleaseTarget();
    m_bAmbrixUsable = FALSE;
    m_ambrix.Uninit();
    m_test.Uninit();
    m_testXP.Uninit();
    m_testVista.Uninit();
    m_hostEndpoint.Reset();
    m_hostDevice.Reset();
    // The notifications are stopped before the enumerator they were started with is released.
    m_notifications.Stop();
    m_enumerator.Reset();
}

// ---- Small members ----

void CPPMicEffect::ShowItem(int id, BOOL show)
{
    ::ShowWindow(::GetDlgItem(m_hWnd, id), show ? SW_SHOW : SW_HIDE);
}

// If the id has no window, GetDlgItem gives null and the call has no effect, so the layout can
// pass the link's id without checking that the link exists.
void CPPMicEffect::EnableItem(int id, BOOL enable)
{
    ::EnableWindow(::GetDlgItem(m_hWnd, id), enable);
}

RECT CPPMicEffect::ItemRect(int id) const
{
    HWND item = ::GetDlgItem(m_hWnd, id);
    return item ? ChildRect(item) : RECT{};
}

RECT CPPMicEffect::ChildRect(HWND child) const
{
    RECT rect = {};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}
