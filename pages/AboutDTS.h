// The DTS logo dialog of the decoder page (template 619): the DTS ES / Neo:6 logo.
#pragma once

#include "afxwin.h"

class CAboutDTS : public CDialog {
public:
    explicit CAboutDTS(CWnd* parent);
    ~CAboutDTS() override;

    // The host gave a device object: the logo comes from the module itself. Otherwise the
    // dialog shows what its template holds.
    void SetDevicePresent(BOOL present) { m_bDevicePresent = present; }

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bDevicePresent = FALSE;
    CBitmap m_logo;
};
