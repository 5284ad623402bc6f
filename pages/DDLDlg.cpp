/*
 * Describes the Dolby Digital Live dialog to CEncoderOutputDlg in one constant table and routes
 * the window's messages to handlers inherited from that class, adding no behaviour of its own.
 */
#include "pages/DDLDlg.h"

#include "device/moxel/MoxelIds.h"
#include "device/moxel/MoxelRealtimeEncoder.h"
#include "resources/resource.h"

namespace {

// The initializers are positional, so their order must follow the struct's fields. The refresh
// message named here must stay the one mapped to OnRefresh below.
const EncoderOutputDlgKind kDDLDlg = {
    IDD_DDL_OUTPUT,
    IDC_DDLDLG_LOGO, IDC_DDLDLG_LABEL, IDC_DDLDLG_OUTPUTS, IDC_DDLDLG_STATUS,
    IDB_DOLBY_LOGO,
    ENCODER_DDL,
    MOXEL_EVENT_DDL,
    WM_DDL_OUTPUT_REFRESH,
    {IDS_DDL_STATUS_ON, IDS_DDL_STATUS_OUTPUT, IDS_DDL_STATUS_DEVICE},
    &CEncoder::GetDDLOutputName,
    false,
    []() -> CMoxelBase* { return new CMoxelDolbyDigitalLive; },
    [](CWnd* owner) -> CCallbackWndBase* { return new CCallbackWndDDLDlg(owner); },
    &CCallbackWndDDLDlg::s_uMonitorStatusMsg,
};

} // namespace

IMPLEMENT_DYNAMIC(CDDLDlg, CEncoderOutputDlg)

BEGIN_MESSAGE_MAP(CDDLDlg, CEncoderOutputDlg)
    ON_CBN_SELCHANGE(IDC_DDLDLG_OUTPUTS, OnSelChange)
    ON_BN_CLICKED(IDC_DDLDLG_OK, OnOK)
    ON_MESSAGE(WM_DDL_OUTPUT_REFRESH, OnRefresh)
END_MESSAGE_MAP()

CDDLDlg::CDDLDlg(CWnd* parent) : CEncoderOutputDlg(kDDLDlg, parent)
{
}
