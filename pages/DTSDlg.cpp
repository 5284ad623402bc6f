/*
 * Shows one decoder setting as three radios and writes it back on a click. SetDTS must supply the
 * decoder before the window opens, since OnInitDialog reads it at once; the pointer is borrowed
 * and not deleted here.
 */
#include "pages/DTSDlg.h"

#include "pages/common/RadioGroup.h"
#include "resources/resource.h"

namespace {
const RadioGroup kSetting1 = {{IDC_DTS_SETTING1_0, IDC_DTS_SETTING1_1, IDC_DTS_SETTING1_2}};
}

BEGIN_MESSAGE_MAP(CDTSDlg, CDialog)
    ON_WM_DESTROY()
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DTS_SETTING1_2, IDC_DTS_SETTING1_0, OnSetting1Clicked)
END_MESSAGE_MAP()

CDTSDlg::CDTSDlg() : CDialog(IDD_DECODER_DTS)
{
}

CDTSDlg::~CDTSDlg() = default;

void CDTSDlg::SetDTS(CMoxelDTS* dts)
{
    m_pDTS = dts;
}

void CDTSDlg::DoDataExchange(CDataExchange*)
{
}

BOOL CDTSDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    UpdateSetting1();
    return TRUE;
}

void CDTSDlg::UpdateSetting1()
{
    DWORD value = 0;
    // Without a decoder the read counts as failed, so Show gets E_FAIL and the zero in value is
    // not taken for a setting.
    HRESULT hr = m_pDTS ? m_pDTS->GetSetting1(&value) : E_FAIL;
    kSetting1.Show(*this, hr, value);
}

void CDTSDlg::OnSetting1Clicked(UINT id)
{
    int value = kSetting1.ValueOf(id);
    if (value >= 0 && m_pDTS)
        m_pDTS->SetSetting1(DWORD(value));
}
