// The Dolby logo dialog of the decoder page (template 620): the Dolby Digital EX logo, or
// the plain Dolby Digital logo for a decoder without setting 2.
#pragma once

#include "afxwin.h"

class CAboutDD : public CDialog {
public:
    explicit CAboutDD(CWnd* parent);
    ~CAboutDD() override;

    // The plain Dolby Digital logo (133) instead of the Dolby Digital EX one (131).
    void SetPlainLogo(BOOL plain) { m_bPlainLogo = plain; }
    // The host gave a device object: the logo comes from the module itself.
    void SetDevicePresent(BOOL present) { m_bDevicePresent = present; }

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bPlainLogo = FALSE;
    BOOL m_bDevicePresent = FALSE;
    CBitmap m_logo;
};
