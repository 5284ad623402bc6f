// The headphone page (page flag 0x4): the device's headphone settings 1 and 2 as check
// boxes and, while the speaker-mode list is hidden by "NoShow", a check box that switches
// the endpoint between its headphone mode and its speaker mode. Every click goes to the
// device at once; the device's events bring the boxes in line. They arrive on the device
// server's thread and are posted to the page's window, where the refresh runs on the UI
// thread: no server thread works on a page that the UI thread may be deleting.
#pragma once

#include "afxwin.h"
#include "device/moxel/MoxelHeadphoneCtrl.h"
#include "device/speakers/SpkConfig2.h"
#include "pages/common/WindowAdvises.h"

class CPPHP : public CPropertyPage {
public:
    CPPHP();
    ~CPPHP() override;

    // The page exists when the device has headphone settings and one of them can be read,
    // or when it has a speaker list that "NoShow" hides (the headphone switch is then the
    // page's content). No headphone-settings interface: no page, whatever the list offers.
    int Init(IUnknown* device, IUnknown* endpoint);
    // PPRestore: nothing to restore; FALSE.
    BOOL Restore(DWORD value1, DWORD value2);
    // PPCustomise: control 2204 with value 0 takes the headphone switch away, non-zero
    // offers it again (from the next refresh on). Returns 0 for any other control, 2 when
    // the switch goes away from a page without headphone settings (nothing is left to
    // show), else 1.
    int Customise(int controlId, DWORD value);

    BOOL DestroyWindow() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The sheet's help command reached the page.
    virtual void OnHelp();

    // Device events: 2049 (the settings) and 2059 (the headphone switch) post
    // WM_HP_DEVICE_CHANGED (wParam: the event id) to the page's window, which refreshes
    // what the event concerns.
    static HRESULT WINAPI OnDeviceEvent(DWORD eventId, DWORD code, DWORD value, void* context);
    static const UINT WM_HP_DEVICE_CHANGED = WM_APP + 49;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnSetting1();
    afx_msg void OnSetting2();
    afx_msg void OnSpeakerSwitch();
    afx_msg LRESULT OnDeviceChanged(WPARAM eventId, LPARAM);
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    // The window's callbacks go with it.
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    BOOL UpdateHeadphoneSettings();
    BOOL UpdateSpeakerSwitch();
    void WriteSetting(DWORD id, CButton& box);

    CButton m_setting1;
    CButton m_setting2;
    CButton m_speakerSwitch;
    CStatic m_place;
    CMoxelHeadphoneCtrl* m_pHeadphone = nullptr;  // owned
    CSpkConfig2* m_pSpeakers = nullptr;           // owned
    CWindowAdvises m_advises;                     // the window's callbacks on both
    BOOL m_bSpeakerSwitchOffered = TRUE;
    BOOL m_bHasSettings = FALSE;
};
