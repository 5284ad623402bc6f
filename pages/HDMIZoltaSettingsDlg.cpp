/*
 * Mirrors two switches of an HDMI output in check boxes and fits the endpoint's speaker mode to
 * the channel mask the output reports. SetDevice attaches the wrappers and touches no control, so
 * it can run before the window exists; OnInitDialog and Update bring the controls in line through
 * UpdateControls. A click on a box writes its state straight to the output. The apply button reads
 * the mask and passes it to ApplyChannelMask, which finds a mode and selects it.
 */
#include "pages/HDMIZoltaSettingsDlg.h"

#include "resources/resource.h"

IMPLEMENT_DYNCREATE(CHDMIZoltaSettingsDlg, CDialog)

BEGIN_MESSAGE_MAP(CHDMIZoltaSettingsDlg, CDialog)
    ON_BN_CLICKED(IDC_HDMI_SETTING1, OnSetting1)
    ON_BN_CLICKED(IDC_HDMI_SETTING2, OnSetting2)
    ON_BN_CLICKED(IDC_HDMI_APPLY_SPEAKERS, OnApplySpeakers)
    ON_BN_CLICKED(IDC_HDMI_CLOSE, OnCloseButton)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CHDMIZoltaSettingsDlg::CHDMIZoltaSettingsDlg() : CDialog(IDD_HDMI_SETTINGS) {}

CHDMIZoltaSettingsDlg::~CHDMIZoltaSettingsDlg()
{
    delete m_pOutput;
    m_pOutput = nullptr;
    delete m_pSpeakers;
    m_pSpeakers = nullptr;
}

BOOL CHDMIZoltaSettingsDlg::SetDevice(IUnknown* device, IUnknown* endpoint, IUnknown* output, BOOL)
{
    // Without an output the wrappers of an earlier call stay in place.
    if (!output)
        return FALSE;
    delete m_pOutput;
    m_pOutput = new CMoxelHDMIOut;
    if (!m_pOutput->Attach(output)) {
        delete m_pOutput;
        m_pOutput = nullptr;
    }
    delete m_pSpeakers;
    m_pSpeakers = nullptr;
    // Speaker modes are of use only with an output, the source of the mask to apply.
    if (m_pOutput && (device || endpoint)) {
        m_pSpeakers = new CSpkConfig2;
        if (!m_pSpeakers->Attach(device, endpoint)) {
            delete m_pSpeakers;
            m_pSpeakers = nullptr;
        }
    }
    return m_pOutput != nullptr;
}

void CHDMIZoltaSettingsDlg::Update(BOOL)
{
    if (GetSafeHwnd())
        UpdateControls();
}

BOOL CHDMIZoltaSettingsDlg::DestroyWindow()
{
    return CDialog::DestroyWindow();
}

void CHDMIZoltaSettingsDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_HDMI_SETTING1, m_setting1);
    DDX_Control(dx, IDC_HDMI_SETTING2, m_setting2);
    DDX_Control(dx, IDC_HDMI_APPLY_SPEAKERS, m_applySpeakers);
    DDX_Control(dx, IDC_HDMI_NO_LAYOUT, m_noLayout);
}

BOOL CHDMIZoltaSettingsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    UpdateControls();
    return TRUE;
}

BOOL CHDMIZoltaSettingsDlg::ShowSetting(CButton& box, HRESULT (CMoxelHDMIOut::*get)(BOOL*))
{
    BOOL on = FALSE;
    if (FAILED((m_pOutput->*get)(&on))) {
        box.EnableWindow(FALSE);
        return FALSE;
    }
    box.SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
    box.EnableWindow(TRUE);
    return on;
}

void CHDMIZoltaSettingsDlg::UpdateControls()
{
    if (!GetSafeHwnd())
        return;
    // Each refresh withdraws the note that an earlier press of the apply button may have shown.
    m_noLayout.ShowWindow(SW_HIDE);
    if (!m_pOutput) {
        m_setting1.ShowWindow(SW_HIDE);
        m_setting2.ShowWindow(SW_HIDE);
        m_applySpeakers.ShowWindow(SW_HIDE);
        return;
    }
    // Shown again explicitly, since a refresh without an output hides them.
    m_setting1.ShowWindow(SW_SHOW);
    m_setting2.ShowWindow(SW_SHOW);
    m_applySpeakers.ShowWindow(m_pSpeakers ? SW_SHOW : SW_HIDE);
    // An unreadable setting counts as off: for setting 1 that disables the apply button, for
    // setting 2 it does not.
    BOOL setting1 = ShowSetting(m_setting1, &CMoxelHDMIOut::GetSetting1);
    BOOL setting2 = ShowSetting(m_setting2, &CMoxelHDMIOut::GetSetting2);
    // The layout applies only with setting 1 on and setting 2 off.
    m_applySpeakers.EnableWindow(setting1 && !setting2);
}

void CHDMIZoltaSettingsDlg::OnSetting1()
{
    if (m_pOutput)
        m_pOutput->SetSetting1(m_setting1.GetCheck());
}

void CHDMIZoltaSettingsDlg::OnSetting2()
{
    if (m_pOutput)
        m_pOutput->SetSetting2(m_setting2.GetCheck());
}

void CHDMIZoltaSettingsDlg::OnApplySpeakers()
{
    if (!m_pOutput)
        return;
    DWORD mask = 0;
    // A mask of 0 names no speaker position, so it is handled like a failed read.
    if (FAILED(m_pOutput->GetChannelMask(&mask)) || mask == 0) {
        m_noLayout.ShowWindow(SW_SHOW);
        return;
    }
    if (SUCCEEDED(ApplyChannelMask(mask)))
        m_noLayout.ShowWindow(SW_HIDE);
}

void CHDMIZoltaSettingsDlg::OnCloseButton()
{
    // For a modeless window the base OnOK only hides it through EndDialog; the window and the
    // object live on until the owner destroys them.
    CDialog::OnOK();
}

HRESULT CHDMIZoltaSettingsDlg::ApplyChannelMask(DWORD wanted)
{
    if (!m_pSpeakers)
        return E_FAIL;
    UINT index = 0;
    GUID mode = GUID_NULL;
    if (FAILED(m_pSpeakers->FindModeForMask(wanted, &index, &mode)))
        return E_FAIL;
    return m_pSpeakers->SelectFoundMode(index, mode);
}
