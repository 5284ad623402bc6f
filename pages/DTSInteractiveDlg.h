// CDTSInteractiveDlg: the DTS Interactive output dialog (template 608), opened by the
// combined encoder page and the DTS encoder page. See CEncoderOutputDlg; besides its twin
// it needs the DTS Interactive encoder of the device to exist, and tells the DTS page of
// every refresh.
#pragma once

#include "pages/EncoderOutputDlg.h"

// Posted to the notify window after every refresh of the dialog.
enum : UINT { WM_DTSI_OUTPUT_CHANGED = WM_USER + 3503 };

class CDTSInteractiveDlg : public CEncoderOutputDlg {
    DECLARE_DYNAMIC(CDTSInteractiveDlg)

public:
    // The owners pass no parent; the window's parent is the page that creates it.
    explicit CDTSInteractiveDlg(CWnd* parent = nullptr);

    void OnCancel() override;

    // The window that hears of every refresh (WM_DTSI_OUTPUT_CHANGED); NULL for none. The
    // DTS encoder page sets its own.
    HWND m_hNotifyWnd = nullptr;

protected:
    void OnRefreshed() override;
    DECLARE_MESSAGE_MAP()
};
