/*
 * Replaces the template's logo only when both a logo module and a device are there. The flag is
 * read once, in OnInitDialog, so SetDevicePresent must come first.
 */
#include "pages/AboutDTS.h"

#include "pages/common/Logo.h"
#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CAboutDTS, CDialog)
END_MESSAGE_MAP()

CAboutDTS::CAboutDTS(CWnd* parent) : CDialog(IDD_ABOUT_DTS, parent)
{
}

CAboutDTS::~CAboutDTS() = default;

void CAboutDTS::DoDataExchange(CDataExchange*)
{
}

BOOL CAboutDTS::OnInitDialog()
{
    CDialog::OnInitDialog();
    HINSTANCE module = LogoModule();
    if (module && m_bDevicePresent)
        ShowLogo(GetDlgItem(IDC_ABOUT_DTS_LOGO), m_logo, module, IDB_DTS_ES_LOGO);
    return TRUE;
}
