// The HDMI page (page flag 0x200): HDMI audio on and off, the HDMI input and output modes,
// the HDMI input switch, and the button that opens the HDMI settings dialog.
//
// Every change goes to the device at once and is not read back: the device's events
// refresh the page. Those events arrive on the server's thread; the page posts them to its
// window, so that the refresh (which may create the input and output wrappers and drop the
// kept output object) runs on the UI thread, never beside a handler that uses the same
// wrappers, and the server's thread never waits for the UI thread.
#pragma once

#include "afxwin.h"
#include "device/moxel/ComRef.h"
#include "device/moxel/MoxelHDMI.h"
#include "pages/HDMIZoltaSettingsDlg.h"

class CPPHDMI : public CPropertyPage {
public:
    CPPHDMI();
    ~CPPHDMI() override;

    // The page exists when the device has an HDMI part. Keeps the endpoint (else the
    // device) for the settings dialog.
    int Init(IUnknown* device, IUnknown* endpoint);

    // Destroys the settings dialog's window, then the page's. The dialog object stays with
    // the page object, so that the next window's settings button opens it again.
    BOOL DestroyWindow() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The sheet's help command reached the page.
    virtual void OnHelp();

    // Device events: 2133 refreshes the whole page, 2132 the input, 2131 the output. The
    // callback posts WM_HDMI_DEVICE_CHANGED (wParam: the event id) and returns; the refresh
    // runs when the page window takes the message.
    static HRESULT WINAPI OnDeviceEvent(DWORD eventId, DWORD code, DWORD value, void* context);
    static const UINT WM_HDMI_DEVICE_CHANGED = WM_APP + 131;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnHdmiSwitch();
    afx_msg void OnInputSwitch();
    afx_msg void OnOutputModeChange();
    afx_msg void OnInputModeChange();
    afx_msg void OnSettings();
    afx_msg LRESULT OnDeviceChanged(WPARAM eventId, LPARAM);
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    BOOL UpdateControls();
    BOOL UpdateInput();
    BOOL UpdateOutput();

    CButton m_hdmiOff;
    CButton m_inputSwitch;
    CComboBox m_inputModes;
    CComboBox m_outputModes;
    CStatic m_inputCaption;
    CStatic m_outputCaption;
    CButton m_settings;
    CMoxelHDMIDevice* m_pHdmi = nullptr;  // owned, from Init
    CMoxelHDMIOut* m_pOutput = nullptr;   // owned, from the first refresh that finds it
    CMoxelHDMIIn* m_pInput = nullptr;     // owned, likewise
    DWORD m_cookie = 0;                   // of the callback on m_pHdmi
    CHDMIZoltaSettingsDlg* m_pSettings = nullptr;  // owned
    CComRef<IUnknown> m_host;             // the endpoint given to Init, else the device
    bool m_bHostIsEndpoint = false;
    CComRef<IUnknown> m_outputObject;     // the output wrapper's object, for the dialog
    BOOL m_bHdmiOff = FALSE;              // the device's HDMI switch reads 0
};
