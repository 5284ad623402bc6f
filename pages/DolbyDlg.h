// The Dolby settings dialog of the decoder page (template 618): three radio groups for the
// values 0, 1 and 2 of the Dolby decoder's settings 1 to 3, and the Dolby Digital boost
// switch, hidden when the decoder has no boost. A click writes at once; the device's
// events refresh the open dialog.
#pragma once

#include "afxwin.h"
#include "device/moxel/MoxelDolby.h"

class CDolbyDlg : public CDialog {
public:
    CDolbyDlg();
    ~CDolbyDlg() override;

    // The page's Dolby decoder, used for as long as the dialog shows.
    void SetDolby(CMoxelDolby* dolby);
    // Show one setting each; no radio of a group whose setting cannot be read.
    void UpdateSetting1();
    void UpdateSetting2();
    void UpdateSetting3();
    // Shows the boost switch; hides it and its text when the boost cannot be read.
    void UpdateBoost();

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnSettingClicked(UINT id);
    afx_msg void OnBoost();
    DECLARE_MESSAGE_MAP()

private:
    void UpdateSetting(int index);

    CMoxelDolby* m_pDolby = nullptr;
};
