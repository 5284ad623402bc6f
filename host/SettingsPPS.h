// The module's own modal property sheet: one button, OK, in Cancel's place.
#pragma once

#include "afxwin.h"

class CSettingsPPS : public CPropertySheet {
public:
    // Keeps the caption text and the parent window in the sheet's caption and parent members;
    // the start page is not used (the sheet always opens on its first page).
    CSettingsPPS(LPCTSTR caption, CWnd* parent, UINT startPage);
    ~CSettingsPPS() override;

    BOOL DestroyWindow() override;
    // Hides Cancel and puts OK, with the sheet's button text, in its place; sets the caption.
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    DECLARE_MESSAGE_MAP()
};
