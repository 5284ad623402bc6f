// CDDLDlg: the Dolby Digital Live output dialog (template 612), opened by the combined
// encoder page. See CEncoderOutputDlg.
#pragma once

#include "pages/EncoderOutputDlg.h"

class CDDLDlg : public CEncoderOutputDlg {
    DECLARE_DYNAMIC(CDDLDlg)

public:
    // The owners pass no parent; the window's parent is the page that creates it.
    explicit CDDLDlg(CWnd* parent = nullptr);

protected:
    DECLARE_MESSAGE_MAP()
};
