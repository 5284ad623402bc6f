/*
 * Shows two headphone settings and a headphone-mode switch, each backed by its own device wrapper.
 * Init creates the wrappers and decides whether the page has content, Customise can withdraw the
 * switch, and OnInitDialog registers one callback on both wrappers before filling the controls.
 * Clicks only write; events come back through OnDeviceEvent and a posted message to
 * OnDeviceChanged, which refreshes the half concerned. OnDestroy withdraws the callbacks, while
 * the wrappers live until the destructor.
 */
#include "pages/PPHP.h"

#include "device/moxel/MoxelIds.h"
#include "pages/common/PageHelp.h"
#include "resources/resource.h"

namespace {

// The headphone settings the page shows.
const DWORD kSetting1 = 1;
const DWORD kSetting2 = 2;

} // namespace

BEGIN_MESSAGE_MAP(CPPHP, CPropertyPage)
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_HP_SETTING1, OnSetting1)
    ON_BN_CLICKED(IDC_HP_SETTING2, OnSetting2)
    ON_BN_CLICKED(IDC_HP_SPEAKER_SWITCH, OnSpeakerSwitch)
    ON_MESSAGE(WM_HP_DEVICE_CHANGED, OnDeviceChanged)
    ON_COMMAND(ID_DEFAULT_HELP, OnHelp)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CPPHP::CPPHP() = default;

CPPHP::~CPPHP()
{
    delete m_pSpeakers;
    m_pSpeakers = nullptr;
    delete m_pHeadphone;
    m_pHeadphone = nullptr;
}

int CPPHP::Init(IUnknown* device, IUnknown* endpoint)
{
    if (!m_pHeadphone) {
        m_pHeadphone = new CMoxelHeadphoneCtrl;
        // A wrapper that fails to attach is deleted at once, so a non-null m_pHeadphone elsewhere
        // means an attached one. The speaker wrapper below follows the same rule.
        if (!m_pHeadphone->Attach(device, endpoint)) {
            delete m_pHeadphone;
            m_pHeadphone = nullptr;
            return FALSE;
        }
    }
    // Any setting the device lists and can read counts, not only the two the page shows.
    DWORD id = 0;
    for (DWORD index = 0; SUCCEEDED(m_pHeadphone->EnumSetting(index, &id)); ++index) {
        BOOL on = FALSE;
        if (SUCCEEDED(m_pHeadphone->GetSetting(id, &on))) {
            m_bHasSettings = TRUE;
            break;
        }
    }
    if (m_pSpeakers)
        return m_bHasSettings;
    m_pSpeakers = new CSpkConfig2;
    if (!m_pSpeakers->Attach(device, endpoint)) {
        delete m_pSpeakers;
        m_pSpeakers = nullptr;
        return m_bHasSettings;
    }
    // Starts as TRUE so that the switch counts as content only after a successful reading of 0;
    // otherwise the settings alone decide.
    BOOL shown = TRUE;
    if (FAILED(m_pSpeakers->IsSelectionShown(&shown)) || shown)
        return m_bHasSettings;
    return TRUE;
}

BOOL CPPHP::Restore(DWORD, DWORD)
{
    return FALSE;
}

int CPPHP::Customise(int controlId, DWORD value)
{
    if (controlId != IDC_HP_SPEAKER_SWITCH)
        return 0;
    m_bSpeakerSwitchOffered = value != 0;
    // Relies on Init having set m_bHasSettings. For example, value 0 gives 1 on a page with a
    // readable setting and 2 on one without.
    if (value != 0 || m_bHasSettings)
        return 1;
    return 2;
}

BOOL CPPHP::DestroyWindow()
{
    return CPropertyPage::DestroyWindow();
}

void CPPHP::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_HP_SETTING1, m_setting1);
    DDX_Control(dx, IDC_HP_SETTING2, m_setting2);
    DDX_Control(dx, IDC_HP_SPEAKER_SWITCH, m_speakerSwitch);
    DDX_Control(dx, IDC_HP_PLACE, m_place);
}

BOOL CPPHP::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Both callbacks are registered before the first readings, so a change during setup still
    // posts a refresh.
    if (m_pHeadphone)
        m_advises.Advise(*m_pHeadphone, &CPPHP::OnDeviceEvent, this);
    if (m_pSpeakers)
        m_advises.Advise(*m_pSpeakers, &CPPHP::OnDeviceEvent, this);
    UpdateHeadphoneSettings();
    UpdateSpeakerSwitch();
    return TRUE;
}

void CPPHP::OnDestroy()
{
    // Both callbacks carry this page as their context, so they end with the window although the
    // wrappers live on.
    m_advises.UnadviseAll();
    CPropertyPage::OnDestroy();
}

void CPPHP::OnOK()
{
}

BOOL CPPHP::UpdateHeadphoneSettings()
{
    if (!m_pHeadphone)
        return FALSE;
    BOOL any = FALSE;
    DWORD id = 0;
    for (DWORD index = 0; GetSafeHwnd() && SUCCEEDED(m_pHeadphone->EnumSetting(index, &id)); ++index) {
        // Other ids are passed over. A device listing only setting 5 passes Init, yet leaves any
        // FALSE here and gets the layout at the end of this method.
        if (id != kSetting1 && id != kSetting2)
            continue;
        CButton& box = id == kSetting1 ? m_setting1 : m_setting2;
        BOOL on = FALSE;
        if (SUCCEEDED(m_pHeadphone->GetSetting(id, &on))) {
            box.SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
            any = TRUE;
        } else if (id == kSetting1) {
            // An unreadable setting 1 stays visible but greyed, while an unreadable setting 2
            // disappears.
            box.EnableWindow(FALSE);
        } else {
            box.ShowWindow(SW_HIDE);
        }
    }
    if (any || !GetSafeHwnd())
        return TRUE;
    // Nothing of the page's own to show: the headphone switch takes the static's place.
    m_place.ShowWindow(SW_HIDE);
    m_setting1.ShowWindow(SW_HIDE);
    m_setting2.ShowWindow(SW_HIDE);
    CRect place;
    // GetWindowRect works on the hidden static too, but returns screen coordinates; MoveWindow on
    // a child expects the parent's client coordinates, hence the conversion. A static 20 pixels
    // high gives a switch 22 high.
    m_place.GetWindowRect(&place);
    ScreenToClient(&place);
    m_speakerSwitch.MoveWindow(place.left, place.top, place.Width(), place.Height() + 2, TRUE);
    return TRUE;
}

BOOL CPPHP::UpdateSpeakerSwitch()
{
    if (!m_pSpeakers) {
        if (GetSafeHwnd())
            m_speakerSwitch.ShowWindow(SW_HIDE);
        return FALSE;
    }
    if (!m_bSpeakerSwitchOffered) {
        m_speakerSwitch.ShowWindow(SW_HIDE);
        return TRUE;
    }
    if (!GetSafeHwnd())
        return TRUE;
    BOOL shown = FALSE;
    if (FAILED(m_pSpeakers->IsSelectionShown(&shown)))
        m_speakerSwitch.ShowWindow(SW_HIDE);
    BOOL on = FALSE;
    // The mode must be readable and the speaker list hidden. With shown = 1 the switch stays away
    // even though the mode was read.
    if (SUCCEEDED(m_pSpeakers->IsHeadphoneMode(&on, nullptr)) && !shown) {
        m_speakerSwitch.ShowWindow(SW_SHOW);
        m_speakerSwitch.SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    m_speakerSwitch.ShowWindow(SW_HIDE);
    return TRUE;
}

void CPPHP::WriteSetting(DWORD id, CButton& box)
{
    if (!GetSafeHwnd() || !m_pHeadphone)
        return;
    // Not read back: the device's event brings the box in line.
    m_pHeadphone->SetSetting(id, box.GetCheck() != BST_UNCHECKED ? TRUE : FALSE);
}

void CPPHP::OnSetting1()
{
    WriteSetting(kSetting1, m_setting1);
}

void CPPHP::OnSetting2()
{
    WriteSetting(kSetting2, m_setting2);
}

void CPPHP::OnSpeakerSwitch()
{
    if (!GetSafeHwnd() || !m_pSpeakers)
        return;
    // BST_UNCHECKED is 0 and BST_CHECKED is 1, so the check state serves directly as the flag.
    m_pSpeakers->SetHeadphoneMode(m_speakerSwitch.GetCheck());
}

LRESULT CPPHP::OnDeviceChanged(WPARAM eventId, LPARAM)
{
    if (eventId == MOXEL_EVENT_HEADPHONE)
        UpdateHeadphoneSettings();
    else if (eventId == MOXEL_EVENT_SPEAKERS)
        UpdateSpeakerSwitch();
    return 0;
}

// Runs for both wrappers, with the page pointer given in OnInitDialog as context. The event id is
// passed on in wParam so that only the matching controls are read again; other events are
// acknowledged and dropped.
HRESULT WINAPI CPPHP::OnDeviceEvent(DWORD eventId, DWORD, DWORD, void* context)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!context)
        return E_FAIL;
    // Posted, not sent: the server's thread never waits for the UI thread. A window that is
    // gone takes nothing.
    if (eventId == MOXEL_EVENT_HEADPHONE || eventId == MOXEL_EVENT_SPEAKERS)
        if (HWND window = static_cast<CPPHP*>(context)->GetSafeHwnd())
            ::PostMessageW(window, WM_HP_DEVICE_CHANGED, eventId, 0);
    return S_OK;
}

void CPPHP::OnHelp()
{
    ForwardHelpCommand(*this);
}

BOOL CPPHP::OnHelpInfo(HELPINFO*)
{
    PostHelpToSheet(*this);
    return TRUE;
}
