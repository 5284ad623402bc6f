/*
 * Shows the microphone reverb's switch and level and sends the user's changes to the device. Init
 * attaches the wrapper before any window exists, and OnInitDialog then fills the controls and
 * registers the callback. User input only writes to the device; the display is refreshed when the
 * device's event comes back, is posted to the window and makes UpdateControls read the state
 * again.
 */
#include "pages/mic/PageMicAmbrix.h"

#include "device/moxel/MoxelEfxLoopBack.h"
#include "device/moxel/MoxelIds.h"
#include "resources/resource.h"

namespace {

// The slider's ten steps of 10 %.
const int kLevelSteps = 10;
const int kPercentPerStep = 10;

void EnableItem(const CWnd& dialog, int id, BOOL enable)
{
    ::EnableWindow(::GetDlgItem(dialog.GetSafeHwnd(), id), enable);
}

} // namespace

IMPLEMENT_DYNCREATE(CPageMicAmbrix, CPropertyPage)

BEGIN_MESSAGE_MAP(CPageMicAmbrix, CPropertyPage)
    ON_MESSAGE(WM_AMBRIX_CHANGED, OnAmbrixChanged)
    ON_WM_HSCROLL()
    ON_BN_CLICKED(IDC_AMBRIX_ON, OnSwitchClicked)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CPageMicAmbrix::CPageMicAmbrix() : CPropertyPage(IDD_MIC_AMBRIX)
{
}

CPageMicAmbrix::~CPageMicAmbrix() = default;

BOOL CPageMicAmbrix::Init(IUnknown* device, IUnknown* endpoint)
{
    CMoxelEfxLoopBack loopBack;
    if (!loopBack.Attach(device, endpoint))
        return FALSE;
    BOOL offered = FALSE;
    if (FAILED(loopBack.QueryEffect(&IID_IMoxelMicReverb, &offered)) || !offered)
        return FALSE;
    // Set before the state is read, so the flag stays TRUE when the reverb attaches but the read
    // below fails; OnInitDialog has a branch for that case.
    m_bAttached = m_reverb.Attach(device, endpoint);
    if (!m_bAttached)
        return FALSE;
    BOOL on = FALSE;
    return m_reverb.IsEnabled(&on);
}

void CPageMicAmbrix::Uninit()
{
    m_bAttached = FALSE;
    // The cookies are given back while the wrapper is still attached.
    m_advises.UnadviseAll();
    m_reverb.Detach();
}

void CPageMicAmbrix::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_AMBRIX_LEVEL, m_level);
    DDX_Control(dx, IDC_AMBRIX_ENVIRONMENT, m_environment);
}

BOOL CPageMicAmbrix::OnInitDialog()
{
    // The base call runs DoDataExchange, which binds the slider and the list; they cannot be used
    // before it.
    CPropertyPage::OnInitDialog();
    m_level.SetRange(0, kLevelSteps, FALSE);
    m_level.SetPos(0);
    m_level.SetPageSize(1);
    m_level.SetLineSize(1);
    m_environment.ResetContent();

    BOOL on = FALSE;
    if (m_reverb.IsEnabled(&on)) {
        EnableItem(*this, IDC_AMBRIX_ON, TRUE);
        m_environment.EnableWindow(on && m_bAttached);
        CheckDlgButton(IDC_AMBRIX_ON, on ? BST_CHECKED : BST_UNCHECKED);
        // The page shows its own name of the environment, in the user's language.
        CStringArray names;
        // The device's names only decide whether the list gets its one entry. If they cannot be
        // read, the list stays empty and the selection below selects nothing.
        if (m_reverb.GetEnvironmentNames(&names)) {
            CString name;
            name.LoadString(IDS_AMBRIX_ENVIRONMENT);
            m_environment.AddString(name);
        }
        m_environment.SetCurSel(0);
        UpdateControls();
    } else if (m_bAttached) {
        // Reached when the reverb is attached but its switch cannot be read.
        EnableItem(*this, IDC_AMBRIX_ON, FALSE);
        m_environment.EnableWindow(FALSE);
        m_level.EnableWindow(FALSE);
    }

    m_advises.Advise(m_reverb, &CPageMicAmbrix::DeviceEventCallback, this);
    return TRUE;
}

void CPageMicAmbrix::OnDestroy()
{
    m_advises.UnadviseAll();
    CPropertyPage::OnDestroy();
}

void CPageMicAmbrix::UpdateControls()
{
    BOOL on = FALSE;
    if (m_reverb.IsEnabled(&on)) {
        m_environment.EnableWindow(on && m_bAttached);
        m_level.EnableWindow(on && m_bAttached);
        CheckDlgButton(IDC_AMBRIX_ON, on ? BST_CHECKED : BST_UNCHECKED);
    } else {
        EnableItem(*this, IDC_AMBRIX_ON, FALSE);
        m_environment.EnableWindow(FALSE);
    }

    // A level that cannot be read leaves the slider and the text as they are.
    int percent = 0;
    if (!m_reverb.GetLevelPercent(&percent))
        return;
    // The division drops the remainder: 75 % puts the slider at 7 while the text still says 75%.
    m_level.SetPos(percent / kPercentPerStep);
    CString text;
    text.Format(L"%d%%", percent);
    SetDlgItemText(IDC_AMBRIX_LEVEL_TEXT, text);
}

void CPageMicAmbrix::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    if (bar && bar->GetSafeHwnd() == m_level.GetSafeHwnd()) {
        // The slider and the text follow when the device reports the new level.
        int minimum = 0, maximum = 0;
        m_reverb.GetLevelRange(&minimum, &maximum);
        // With a minimum of 0, position 7 sends 70.
        m_reverb.SetLevelPercent(minimum + kPercentPerStep * m_level.GetPos());
    }
    CPropertyPage::OnHScroll(code, pos, bar);
}

void CPageMicAmbrix::OnSwitchClicked()
{
    m_reverb.SetEnabled(IsDlgButtonChecked(IDC_AMBRIX_ON) == BST_CHECKED);
}

LRESULT CPageMicAmbrix::OnAmbrixChanged(WPARAM code, LPARAM value)
{
    if (!GetSafeHwnd())
        return 0;
    DWORD c = DWORD(code), v = DWORD(value);
    // A switch event counts only with the on or off value, a level event with any value. The value
    // is not shown itself, since UpdateControls asks the device again.
    if ((c == MOXEL_CODE_AMBRIX_SWITCH && (v == MOXEL_MIC_ON || v == MOXEL_MIC_OFF)) || c == MOXEL_CODE_AMBRIX_LEVEL)
        UpdateControls();
    return 0;
}

HRESULT WINAPI CPageMicAmbrix::DeviceEventCallback(DWORD eventId, DWORD code, DWORD value, void* context)
{
    // The call comes from outside the module's message handling, so the module state has to be set
    // first.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if ((eventId == MOXEL_EVENT_AMBRIX || eventId == MOXEL_EVENT_AMBRIX_MIC) && context) {
        HWND page = static_cast<CPageMicAmbrix*>(context)->GetSafeHwnd();
        // Posting moves the work to the window's own thread, and the server's thread does not wait
        // for the controls to be updated.
        if (page)
            ::PostMessageW(page, WM_AMBRIX_CHANGED, WPARAM(code), LPARAM(value));
    }
    return S_OK;
}
