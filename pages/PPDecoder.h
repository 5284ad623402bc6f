// The decoder page (page flag 0x10): the device's switch for decoding incoming Dolby and
// DTS streams as two radios, buttons for the map-mode, Dolby and DTS settings dialogs, and
// the two decoders' logos, which open the logo dialogs. Every query and change goes to the
// Dolby decoder first and to the DTS decoder only when the Dolby call does not answer
// exactly S_OK.
//
// A device whose decoders do not answer but which has a readable S/PDIF input gets the page
// in a reduced form: a text instead of the switch, the rest moved up.
#pragma once

#include "afxwin.h"
#include "device/moxel/MoxelDTS.h"
#include "device/moxel/MoxelDolby.h"
#include "pages/DTSDlg.h"
#include "pages/DolbyDlg.h"
#include "pages/SMapDlg.h"
#include "pages/common/WindowAdvises.h"

class CPPDecoder : public CPropertyPage {
    DECLARE_DYNCREATE(CPPDecoder)

public:
    CPPDecoder();
    ~CPPDecoder() override;

    // Attaches both decoders; TRUE (the page exists) when either answers its switch query,
    // or, in the reduced form, when S/PDIF input 0 answers its second switch's query.
    BOOL Init(IUnknown* device, IUnknown* endpoint);

    BOOL OnInitDialog() override;
    // Opens a logo dialog for a click on a logo, then lets the message map have the command.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The sheet's help command reached the page.
    virtual void OnHelp();

    // Device events: post the page message of the change (WM_APP+270 to +274) and return.
    static HRESULT WINAPI OnDolbyEvent(DWORD eventId, DWORD code, DWORD value, void* context);
    static HRESULT WINAPI OnDTSEvent(DWORD eventId, DWORD code, DWORD value, void* context);

    // Page messages of the device events; lParam is the event's code where it matters.
    enum : UINT {
        WM_DOLBY_SETTING_CHANGED = WM_APP + 270,
        WM_DECODER_SWITCHED_ON = WM_APP + 271,
        WM_DECODER_SWITCHED_OFF = WM_APP + 272,
        WM_DTS_SETTING_CHANGED = WM_APP + 273,
        WM_MAP_MODE_CHANGED = WM_APP + 274,
    };

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnSwitchOn();
    afx_msg void OnSwitchOff();
    afx_msg void OnMapMode();
    afx_msg void OnDolbySettings();
    afx_msg void OnDTSSettings();
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    afx_msg LRESULT OnDolbySettingChanged(WPARAM, LPARAM code);
    afx_msg LRESULT OnSwitchedOn(WPARAM, LPARAM);
    afx_msg LRESULT OnSwitchedOff(WPARAM, LPARAM);
    afx_msg LRESULT OnDTSSettingChanged(WPARAM, LPARAM code);
    afx_msg LRESULT OnMapModeChanged(WPARAM, LPARAM code);
    // The window's callbacks go with it.
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // Shows the switch and hides what the decoders cannot answer; registers the callbacks.
    void UpdateControls();
    // The reduced form: the text instead of the switch, the buttons and logos moved up.
    void ShowReducedForm();
    void WriteSwitch(BOOL on);
    void EnableButtons(BOOL enable);
    void CloseSubDialogs();
    void ReleaseDevices();

    CStatic m_dolbyLogo;
    CStatic m_dtsLogo;
    CMoxelDolby m_dolby;
    CMoxelDTS m_dts;
    CWindowAdvises m_advises;        // the window's callbacks on both decoders
    CSMapDlg m_mapDlg;
    CDolbyDlg m_dolbyDlg;
    CDTSDlg m_dtsDlg;
    IUnknown* m_pDevice = nullptr;   // no reference: only tells whether a device was given
    BOOL m_bSpdifInOnly = FALSE;     // the reduced form
    CBitmap m_dolbyBitmap;           // the logos shown, owned for as long as they show
    CBitmap m_dtsBitmap;
};
