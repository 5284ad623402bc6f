// The DTS settings dialog of the decoder page (template 617): three radios for the values 0,
// 1 and 2 of the DTS decoder's setting 1. A click writes at once; the device's events
// refresh the open dialog.
#pragma once

#include "afxwin.h"
#include "device/moxel/MoxelDTS.h"

class CDTSDlg : public CDialog {
public:
    CDTSDlg();
    ~CDTSDlg() override;

    // The page's DTS decoder, used for as long as the dialog shows.
    void SetDTS(CMoxelDTS* dts);
    // Shows setting 1; no radio when it cannot be read.
    void UpdateSetting1();

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnSetting1Clicked(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    CMoxelDTS* m_pDTS = nullptr;
};
