/*
 * Gives CEncoderOutputDlg the table of ids and factory functions for DTS Interactive and maps the
 * window's messages to the inherited handlers. On top of the shared behaviour it passes word of a
 * refresh to another window and has its own cancel.
 */
#include "pages/DTSInteractiveDlg.h"

#include "device/moxel/MoxelIds.h"
#include "device/moxel/MoxelRealtimeEncoder.h"
#include "resources/resource.h"

namespace {

const EncoderOutputDlgKind kDTSInteractiveDlg = {
    IDD_DTSI_OUTPUT,
    IDC_DTSIDLG_LOGO, IDC_DTSIDLG_LABEL, IDC_DTSIDLG_OUTPUTS, IDC_DTSIDLG_STATUS,
    IDB_DTSI_OUTPUT_LOGO,
    ENCODER_DTSI,
    MOXEL_EVENT_DTSI,
    WM_DTSI_OUTPUT_REFRESH,
    {IDS_DTSI_STATUS_ON, IDS_DTSI_STATUS_OUTPUT, IDS_DTSI_STATUS_DEVICE},
    &CEncoder::GetDTSOutputName,
    true,
    []() -> CMoxelBase* { return new CMoxelDTSInteractive; },
    [](CWnd* owner) -> CCallbackWndBase* { return new CCallbackWndDTSInter(owner); },
    &CCallbackWndDTSInter::s_uMonitorStatusMsg,
};

} // namespace

IMPLEMENT_DYNAMIC(CDTSInteractiveDlg, CEncoderOutputDlg)

BEGIN_MESSAGE_MAP(CDTSInteractiveDlg, CEncoderOutputDlg)
    ON_CBN_SELCHANGE(IDC_DTSIDLG_OUTPUTS, OnSelChange)
    ON_BN_CLICKED(IDC_DTSIDLG_OK, OnOK)
    ON_MESSAGE(WM_DTSI_OUTPUT_REFRESH, OnRefresh)
END_MESSAGE_MAP()

CDTSInteractiveDlg::CDTSInteractiveDlg(CWnd* parent) : CEncoderOutputDlg(kDTSInteractiveDlg, parent)
{
}

void CDTSInteractiveDlg::OnCancel()
{
    // Goes straight to CDialog, so a cancel handler in CEncoderOutputDlg would be passed over.
    CDialog::OnCancel();
}

void CDTSInteractiveDlg::OnRefreshed()
{
    // Posted, not sent, so the refresh does not wait for the other window's work.
    if (m_hNotifyWnd)
        ::PostMessageW(m_hNotifyWnd, WM_DTSI_OUTPUT_CHANGED, 0, 0);
}
