// The map-mode dialog of the decoder page (template 616): three radios for map modes 0, 1
// and 2. A click writes at once, to the Dolby decoder and, when that does not answer S_OK,
// to the DTS decoder; the device's events refresh the open dialog.
#pragma once

#include "afxwin.h"
#include "device/moxel/MoxelDTS.h"
#include "device/moxel/MoxelDolby.h"

class CSMapDlg : public CDialog {
public:
    CSMapDlg();
    ~CSMapDlg() override;

    // The page's decoders, used for as long as the dialog shows.
    void SetDecoders(CMoxelDolby* dolby, CMoxelDTS* dts);
    // Shows the Dolby map mode, or the DTS one when the Dolby read does not answer S_OK;
    // no radio when neither answers.
    void UpdateRadios();

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnModeClicked(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    CMoxelDolby* m_pDolby = nullptr;
    CMoxelDTS* m_pDTS = nullptr;
};
