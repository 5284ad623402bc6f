/*
 * Runs three alike settings and a boost switch of the Dolby decoder. A table pairs each radio
 * group with its read and write methods, so one function shows any setting and one handler writes
 * it. SetDolby must come before the window opens, because OnInitDialog reads all four values; the
 * decoder is borrowed, not owned.
 */
#include "pages/DolbyDlg.h"

#include "pages/common/RadioGroup.h"
#include "resources/resource.h"

namespace {

// Settings 1 to 3: their radios and their slots.
const struct {
    // A row's position is the index that UpdateSetting takes: row 0 is setting 1. Reordering rows
    // would make the three UpdateSetting methods show the wrong radios.
    RadioGroup radios;
    HRESULT (CMoxelDolby::*read)(DWORD*);
    HRESULT (CMoxelDolby::*write)(DWORD);
} kSettings[] = {
    {{{IDC_DOLBY_SETTING1_0, IDC_DOLBY_SETTING1_1, IDC_DOLBY_SETTING1_2}},
     &CMoxelDolby::GetSetting1, &CMoxelDolby::SetSetting1},
    {{{IDC_DOLBY_SETTING2_0, IDC_DOLBY_SETTING2_1, IDC_DOLBY_SETTING2_2}},
     &CMoxelDolby::GetSetting2, &CMoxelDolby::SetSetting2},
    {{{IDC_DOLBY_SETTING3_0, IDC_DOLBY_SETTING3_1, IDC_DOLBY_SETTING3_2}},
     &CMoxelDolby::GetSetting3, &CMoxelDolby::SetSetting3},
};

} // namespace

// ON_CONTROL_RANGE needs the lower id first, which is why the first two groups run from _2 to _0
// and the third from _0 to _2.
BEGIN_MESSAGE_MAP(CDolbyDlg, CDialog)
    ON_WM_DESTROY()
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DOLBY_SETTING1_2, IDC_DOLBY_SETTING1_0, OnSettingClicked)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DOLBY_SETTING2_2, IDC_DOLBY_SETTING2_0, OnSettingClicked)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DOLBY_SETTING3_0, IDC_DOLBY_SETTING3_2, OnSettingClicked)
    ON_BN_CLICKED(IDC_DOLBY_BOOST, OnBoost)
END_MESSAGE_MAP()

CDolbyDlg::CDolbyDlg() : CDialog(IDD_DECODER_DOLBY)
{
}

CDolbyDlg::~CDolbyDlg() = default;

void CDolbyDlg::SetDolby(CMoxelDolby* dolby)
{
    m_pDolby = dolby;
}

void CDolbyDlg::DoDataExchange(CDataExchange*)
{
}

BOOL CDolbyDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    UpdateSetting1();
    UpdateSetting2();
    UpdateSetting3();
    UpdateBoost();
    return TRUE;
}

void CDolbyDlg::UpdateSetting1() { UpdateSetting(0); }
void CDolbyDlg::UpdateSetting2() { UpdateSetting(1); }
void CDolbyDlg::UpdateSetting3() { UpdateSetting(2); }

void CDolbyDlg::UpdateSetting(int index)
{
    DWORD value = 0;
    HRESULT hr = m_pDolby ? (m_pDolby->*kSettings[index].read)(&value) : E_FAIL;
    kSettings[index].radios.Show(*this, hr, value);
}

void CDolbyDlg::UpdateBoost()
{
    BOOL on = FALSE;
    // Compares with S_OK, so S_FALSE also counts as no boost. The label and check box are then
    // hidden, and a later successful update sets the check but does not show them again.
    if (m_pDolby && m_pDolby->IsBoostEnabled(&on) == S_OK) {
        CheckDlgButton(IDC_DOLBY_BOOST, on ? BST_CHECKED : BST_UNCHECKED);
        return;
    }
    for (int id : {IDC_DOLBY_BOOST_LABEL, IDC_DOLBY_BOOST})
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(SW_HIDE);
}

void CDolbyDlg::OnSettingClicked(UINT id)
{
    if (!m_pDolby)
        return;
    // Finds the row that owns the clicked radio. For IDC_DOLBY_SETTING2_1 the first row has no
    // match and gives a negative value, the second gives 1, and SetSetting2(1) is called.
    for (const auto& setting : kSettings) {
        int value = setting.radios.ValueOf(id);
        if (value >= 0) {
            (m_pDolby->*setting.write)(DWORD(value));
            return;
        }
    }
}

void CDolbyDlg::OnBoost()
{
    if (m_pDolby)
        m_pDolby->SetBoostEnabled(IsDlgButtonChecked(IDC_DOLBY_BOOST) == BST_CHECKED);
}
