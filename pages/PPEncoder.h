// The combined encoder page (page flag 0x40) for hardware that offers both real-time
// encoders: three radio buttons choose encoding off, Dolby Digital Live or DTS
// Interactive; three buttons open the Dolby Digital Live and DTS Interactive output
// dialogs (CDDLDlg, CDTSInteractiveDlg), which share the page's encoder model and move the
// encoding to another output, and the DTS Neo:PC dialog (CDTSNeoPCDlg). A failed switch
// shows its text after the caption of the "off" radio.
//
// When the hardware offers only one encoder, Init says which and the page host builds that
// encoder's own page in this one's place.
//
// The page refreshes from its model on the monitoring library's status message (through
// its hidden window; ignored when it names the page's own window, the echo of its own
// switch), on Core Audio endpoint notifications of digital render outputs (which also
// forget the outputs the dialogs kept) and, without Core Audio, on the monitoring-status
// event of the maker's device enumerator.
#pragma once

#include <memory>

#include "afxwin.h"
#include "device/encoder/Encoder.h"
#include "device/moxel/ComRef.h"
#include "pages/DDLDlg.h"
#include "pages/DTSInteractiveDlg.h"
#include "pages/DTSNeoPCDlg.h"
#include "pages/common/CallbackWnd.h"
#include "pages/common/DeviceEventSource.h"
#include "pages/common/EncoderEndpoint.h"

class CPPEncoder : public CPropertyPage {
public:
    CPPEncoder();
    // Releases the notification client and the enumerator, destroys the hidden window,
    // deletes the dialogs, releases the host's objects and the device event source, and
    // deletes the encoder model.
    ~CPPEncoder() override;

    // 1: both encoders, the page exists. 16 or 32: only Dolby Digital Live or only DTS
    // Interactive, whose own page takes this one's place. 0: no encoder, the model cannot
    // take the objects, or Core Audio but no endpoint from the host.
    DWORD Init(IUnknown* device, IUnknown* endpoint);
    // Switches encoding off wherever it runs, and the radios show it; 0 when that worked
    // (or there was nothing to switch off), the model's failure code otherwise, 0 without a
    // model.
    DWORD Restore(DWORD value1, DWORD value2);

    // The "off" radio shows its caption, " (", the text of a switching result and ")"
    // (nothing changes for results that show none).
    void ShowStatus(DWORD code);

    // Shows the model's state, asked of every output: Dolby Digital Live when an output
    // encodes it (also when another encodes DTS Interactive), else DTS Interactive when an
    // output encodes that, else off; the settings buttons of the encoder shown, and the
    // Neo:PC button while DTS Interactive is shown and the model knows a Neo:PC output.
    // FALSE (nothing changes) without a window or a model, and when source is the page's
    // own window.
    BOOL UpdateControls(WPARAM source, LPARAM value);

    // Device events of the maker's device enumerator (without Core Audio): the monitoring
    // status (2058 with value 0 or 0x80000003) posts the monitoring-status message to the
    // page; S_OK. E_FAIL without a context.
    static HRESULT WINAPI OnDeviceEvent(DWORD eventId, DWORD code, DWORD value, void* context);

    // The logos' message boxes.
    void ShowDolbyLogoInfo();
    void ShowDTSLogoInfo();

    // Deletes the three dialogs (the next window makes them again), then destroys the
    // window, whose notification client goes with it; the hidden window stays until the
    // page is deleted.
    BOOL DestroyWindow() override;
    BOOL OnInitDialog() override;
    // Both destroy the page's window.
    void OnOK() override;
    void OnCancel() override;
    // The monitoring-status message refreshes the page; a click inside a logo (its edges
    // included) shows what it stands for.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The sheet's help command reached the page.
    virtual void OnHelp();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnDestroy();
    afx_msg void OnEncoderOff();
    afx_msg void OnDolbyDigitalLive();
    afx_msg void OnDTSInteractive();
    afx_msg void OnDDLSettings();
    afx_msg void OnNeoPCSettings();
    afx_msg void OnDTSInteractiveSettings();
    afx_msg LRESULT OnEndpointChange(WPARAM id, LPARAM);
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    // Switches the other encoder off wherever it runs, then the encoder (16 or 32) on: on
    // the output its dialog keeps, else on the first output that takes it (no word when
    // none does).
    void SwitchOn(CEncoderOutputDlg* dialog, DWORD encoder);
    // Closes the windows of the three dialogs.
    void CloseDialogs();

    CButton m_off;
    CButton m_ddl;
    CButton m_dts;
    CButton m_ddlSettings;
    CStatic m_neoPCLabel;
    CButton m_neoPCSettings;
    CStatic m_dtsLabel;
    CButton m_dtsSettings;
    CStatic m_ddlLogo;
    CStatic m_dtsLogo;
    CStatic m_dtsNote;
    CBitmap m_ddlLogoBitmap;          // the logos shown, for as long as the window lives
    CBitmap m_dtsLogoBitmap;

    std::unique_ptr<CEncoder> m_pEncoder;
    CEndpointNotifications m_notifications;
    CComRef<IMMDeviceEnumerator> m_enumerator;  // NULL without Core Audio
    CCallbackWnd* m_pCallbackWnd = nullptr;     // owned
    CDeviceEventSource m_events;                // without Core Audio only
    CComRef<IUnknown> m_hostEndpoint;
    CComRef<IUnknown> m_hostDevice;
    std::unique_ptr<CDTSInteractiveDlg> m_pDTSDlg;
    std::unique_ptr<CDDLDlg> m_pDDLDlg;
    std::unique_ptr<CDTSNeoPCDlg> m_pNeoPCDlg;
};
