#include "pages/DTSNeoPCDlg.h"

#include "resources/resource.h"

IMPLEMENT_DYNAMIC(CDTSNeoPCDlg, CDialog)

BEGIN_MESSAGE_MAP(CDTSNeoPCDlg, CDialog)
    ON_BN_CLICKED(IDC_NEOPC_OK, OnOK)
END_MESSAGE_MAP()

CDTSNeoPCDlg::CDTSNeoPCDlg(CWnd* parent) : CDialog(IDD_DTS_NEOPC, parent)
{
}

CDTSNeoPCDlg::~CDTSNeoPCDlg()
{
}

// Not ready yet: refuses every opening.
BOOL CDTSNeoPCDlg::Init(IUnknown*, IUnknown*)
{
    return FALSE;
}

BOOL CDTSNeoPCDlg::Open(CWnd* parent)
{
    if (m_hWnd)
        DestroyWindow();
    if (!Create(IDD_DTS_NEOPC, parent))
        return FALSE;
    ShowWindow(SW_SHOW);
    return TRUE;
}

int CDTSNeoPCDlg::UpdateControls(WPARAM, LPARAM)
{
    return 0;
}

DWORD CDTSNeoPCDlg::GetCurrentSampleRate()
{
    return 0;
}

void CDTSNeoPCDlg::UpdateLevelSlider()
{
}

HRESULT WINAPI CDTSNeoPCDlg::OnDeviceEvent(DWORD, DWORD, DWORD, void*)
{
    return E_FAIL;
}

BOOL CDTSNeoPCDlg::DestroyWindow()
{
    return CDialog::DestroyWindow();
}

BOOL CDTSNeoPCDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    return TRUE;
}

void CDTSNeoPCDlg::OnOK()
{
    CDialog::OnOK();
}

void CDTSNeoPCDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
}

void CDTSNeoPCDlg::OnDestroy() {}
void CDTSNeoPCDlg::OnEnable() {}
void CDTSNeoPCDlg::OnSelectMode1() {}
void CDTSNeoPCDlg::OnSelectMode0() {}
void CDTSNeoPCDlg::OnSoundControlPanel() {}
void CDTSNeoPCDlg::OnHScroll(UINT, UINT, CScrollBar*) {}
LRESULT CDTSNeoPCDlg::OnEndpointChange(WPARAM, LPARAM) { return 0; }
LRESULT CDTSNeoPCDlg::OnEndpointPropertyChange(WPARAM, LPARAM) { return 0; }
LRESULT CDTSNeoPCDlg::OnRefresh(WPARAM, LPARAM) { return 0; }
LRESULT CDTSNeoPCDlg::OnLevelChanged(WPARAM, LPARAM) { return 0; }
CString CDTSNeoPCDlg::NeoPCEndpointId() const { return CString(); }
DWORD CDTSNeoPCDlg::RateFromDevice() { return 0; }
DWORD CDTSNeoPCDlg::RateFromEndpoint() { return 0; }
bool CDTSNeoPCDlg::RateSupported(DWORD) { return false; }
void CDTSNeoPCDlg::EnableControls(const int*, int, BOOL) {}
