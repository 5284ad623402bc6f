/*
 * Translates between three radio buttons and the decoders' map mode, using one table for both
 * directions. SetDecoders only stores the pointers, so it must run before the dialog opens for the
 * first display to show a mode.
 */
#include "pages/SMapDlg.h"

#include "pages/common/RadioGroup.h"
#include "resources/resource.h"

namespace {
const RadioGroup kModes = {{IDC_SMAP_MODE0, IDC_SMAP_MODE1, IDC_SMAP_MODE2}};
}

BEGIN_MESSAGE_MAP(CSMapDlg, CDialog)
    ON_WM_DESTROY()
    ON_CONTROL_RANGE(BN_CLICKED, IDC_SMAP_MODE0, IDC_SMAP_MODE2, OnModeClicked)
END_MESSAGE_MAP()

CSMapDlg::CSMapDlg() : CDialog(IDD_DECODER_SMAP)
{
}

CSMapDlg::~CSMapDlg() = default;

void CSMapDlg::SetDecoders(CMoxelDolby* dolby, CMoxelDTS* dts)
{
    m_pDolby = dolby;
    m_pDTS = dts;
}

void CSMapDlg::DoDataExchange(CDataExchange*)
{
}

BOOL CSMapDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    UpdateRadios();
    return TRUE;
}

void CSMapDlg::UpdateRadios()
{
    DWORD mode = 0;
    HRESULT hr = m_pDolby ? m_pDolby->GetSMapMode(&mode) : E_FAIL;
    if (hr != S_OK && m_pDTS)
        hr = m_pDTS->GetSMapMode(&mode);
    kModes.Show(*this, hr, mode);
}

void CSMapDlg::OnModeClicked(UINT id)
{
    int mode = kModes.ValueOf(id);
    if (mode < 0)
        return;
    // A missing Dolby wrapper counts as a failed write, so the same test leads on to DTS.
    HRESULT hr = m_pDolby ? m_pDolby->SetSMapMode(DWORD(mode)) : E_FAIL;
    if (hr != S_OK && m_pDTS)
        m_pDTS->SetSMapMode(DWORD(mode));
}
