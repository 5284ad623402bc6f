/*
 * Runs a property sheet whose OK button takes over Cancel's rectangle once the base class has
 * created the controls.
 */
#include "host/SettingsPPS.h"

#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CSettingsPPS, CPropertySheet)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CSettingsPPS::CSettingsPPS(LPCTSTR caption, CWnd* parent, UINT /*startPage*/)
{
    // The base class is default-constructed, so its caption and parent are filled in directly.
    m_strCaption = caption;
    m_pParentWnd = parent;
}

CSettingsPPS::~CSettingsPPS() = default;

BOOL CSettingsPPS::DestroyWindow()
{
    return CWnd::DestroyWindow();
}

void CSettingsPPS::DoDataExchange(CDataExchange*)
{
}

BOOL CSettingsPPS::OnInitDialog()
{
    BOOL result = CPropertySheet::OnInitDialog();

    RECT cancelRect = {};
    CWnd* cancel = GetDlgItem(IDCANCEL);
    if (cancel) {
        cancel->ShowWindow(SW_HIDE);
        cancel->GetWindowRect(&cancelRect);
    }
    CWnd* ok = GetDlgItem(IDOK);
    if (ok) {
        CString text;
        text.LoadString(IDS_SHEET_OK);
        ok->SetWindowText(text);
        // GetWindowRect gave screen coordinates, while MoveWindow places a child window in its
        // parent's client coordinates.
        ScreenToClient(&cancelRect);
        ok->MoveWindow(&cancelRect, TRUE);
        ok->ShowWindow(SW_SHOW);
    }
    SetWindowText(m_strCaption);
    return result;
}
