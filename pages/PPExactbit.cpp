/*
 * Keeps one check box in step with the device. Init attaches the wrapper that the other methods
 * rely on, OnInitDialog registers the callback and takes the first reading, and OnDestroy takes
 * the callback back. A click only writes to the device; the new state comes round through
 * OnDeviceEvent, a posted message, OnDeviceChanged and Refresh.
 */
#include "pages/PPExactbit.h"

#include "device/moxel/MoxelIds.h"
#include "pages/common/PageHelp.h"
#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CPPExactbit, CPropertyPage)
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_EXACTBIT_PLAY, OnPlayClicked)
    ON_MESSAGE(WM_EXACTBIT_DEVICE_CHANGED, OnDeviceChanged)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_COMMAND(ID_DEFAULT_HELP, OnHelp)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CPPExactbit::CPPExactbit() = default;

CPPExactbit::~CPPExactbit() = default;

int CPPExactbit::Init(IUnknown* device, IUnknown* endpoint)
{
    if (!m_exactbit.Attach(device, endpoint))
        return 0;
    m_bEndpointGiven = endpoint != nullptr;
    return 1;
}

BOOL CPPExactbit::DestroyWindow()
{
    return CPropertyPage::DestroyWindow();
}

void CPPExactbit::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_EXACTBIT_PLAY, m_play);
}

BOOL CPPExactbit::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Without events the page cannot follow the device: the controls keep their template
    // state.
    if (m_advises.Advise(m_exactbit, &CPPExactbit::OnDeviceEvent, this) == 0)
        return FALSE;
    // Read after the callback is registered: a change in between is either seen by this reading or
    // posts a message of its own.
    Refresh();
    return TRUE;
}

void CPPExactbit::OnDestroy()
{
    // The callback holds this page as a bare pointer, so it is withdrawn while the window is still
    // being torn down.
    m_advises.UnadviseAll();
    CPropertyPage::OnDestroy();
}

// Left empty because each click has already written to the device, so there is nothing to apply.
void CPPExactbit::OnOK()
{
}

void CPPExactbit::Refresh()
{
    BOOL on = FALSE;
    if (!m_exactbit.IsEnabled(&on)) {
        m_play.EnableWindow(FALSE);
        return;
    }
    m_play.SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
    m_play.EnableWindow(TRUE);
    // Without an endpoint the note gets the device text; otherwise the template's text stays.
    if (!m_bEndpointGiven) {
        CString note;
        note.LoadString(IDS_EXACTBIT_DEVICE);
        SetDlgItemText(IDC_EXACTBIT_NOTE, note);
    }
}

void CPPExactbit::OnPlayClicked()
{
    // The device's event brings the box in line with what the device did.
    if (m_play.GetCheck() == BST_CHECKED)
        m_exactbit.Enable();
    else
        m_exactbit.Disable();
}

LRESULT CPPExactbit::OnDeviceChanged(WPARAM, LPARAM)
{
    Refresh();
    return 0;
}

HRESULT WINAPI CPPExactbit::OnDeviceEvent(DWORD eventId, DWORD, DWORD, void* context)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!context)
        return E_FAIL;
    // Posted, not sent: the server's thread never waits for the UI thread. A window that is
    // gone takes nothing.
    if (eventId == MOXEL_EVENT_EXACTBIT_PLAY)
        if (HWND window = static_cast<CPPExactbit*>(context)->GetSafeHwnd())
            ::PostMessageW(window, WM_EXACTBIT_DEVICE_CHANGED, 0, 0);
    return S_OK;
}

void CPPExactbit::OnHelp()
{
    ForwardHelpCommand(*this);
}

BOOL CPPExactbit::OnHelpInfo(HELPINFO*)
{
    PostHelpToSheet(*this);
    return TRUE;
}
