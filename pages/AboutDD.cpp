/*
 * Chooses the logo once, while the dialog opens, so both setters must be called before that. With
 * a module and a device the module's bitmap wins; otherwise only the plain logo replaces what the
 * template shows.
 */
#include "pages/AboutDD.h"

#include "pages/common/Logo.h"
#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CAboutDD, CDialog)
END_MESSAGE_MAP()

CAboutDD::CAboutDD(CWnd* parent) : CDialog(IDD_ABOUT_DD, parent)
{
}

CAboutDD::~CAboutDD() = default;

void CAboutDD::DoDataExchange(CDataExchange*)
{
}

BOOL CAboutDD::OnInitDialog()
{
    CDialog::OnInitDialog();
    CWnd* logo = GetDlgItem(IDC_ABOUT_DD_LOGO);
    HINSTANCE module = LogoModule();
    if (module && m_bDevicePresent)
        ShowLogo(logo, m_logo, module, m_bPlainLogo ? IDB_DOLBY_DIGITAL_LOGO : IDB_DOLBY_EX_LOGO);
    else if (m_bPlainLogo)
        ShowLogo(logo, m_logo, AfxGetResourceHandle(), IDB_DOLBY_DIGITAL_LOGO);
    return TRUE;
}
