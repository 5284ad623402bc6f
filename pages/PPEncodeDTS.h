// The DTS Interactive encoder page (page flag 0x100, also in place of the combined encoder
// page when a device offers only this encoder): a check box switches real-time DTS
// Interactive encoding of the device's digital output on or off; two buttons open the
// output chooser (CDTSInteractiveDlg), which moves the encoding to another output, and the
// DTS Neo:PC dialog (CDTSNeoPCDlg), which upmixes stereo sources for it.
//
// The page first looks for a digital output of the host's hardware: a render endpoint with
// a digital node type, else a device, of the host's bus type, on which DTS Interactive
// attaches. On such an output it works there and offers no chooser; otherwise it works on
// the host's objects and offers the chooser when that takes them.
//
// The page refreshes from its encoder model on every change it hears of: the device's
// events, Core Audio endpoint notifications of digital render outputs, the monitoring
// library's status message through its hidden window (ignored when it names the page's own
// window, the echo of its own switch) and the chooser's refreshes. A failed switch shows
// its text in a message box.
#pragma once

#include <memory>

#include "afxwin.h"
#include "device/encoder/Encoder.h"
#include "device/moxel/ComRef.h"
#include "device/moxel/MoxelRealtimeEncoder.h"
#include "pages/DTSInteractiveDlg.h"
#include "pages/DTSNeoPCDlg.h"
#include "pages/common/CallbackWnd.h"
#include "pages/common/DeviceEventSource.h"
#include "pages/common/EncoderEndpoint.h"

class CPPEncodeDTS : public CPropertyPage {
public:
    CPPEncodeDTS();
    // Releases the notification client and the enumerator, destroys the hidden window,
    // deletes the dialogs, detaches the encoder wrapper, releases the page's objects and
    // the device event source, and deletes the encoder model.
    ~CPPEncodeDTS() override;

    // TRUE (the page exists) when the model finds the DTS Interactive encoder for the
    // digital output found or the host's objects. FALSE when it does not, when the model
    // cannot take the objects, and with Core Audio but no endpoint from the host.
    BOOL Init(IUnknown* device, IUnknown* endpoint);
    // Switches DTS Interactive encoding off; 0 when that worked (or there was nothing to
    // switch off), the model's failure code otherwise, 0 without a model.
    DWORD Restore(DWORD value1, DWORD value2);

    // A message box with the text of a switching result (nothing for results that show
    // none), captioned with the page's title or, without one, the sheet's caption.
    void ShowStatus(DWORD code);

    // Shows whether an output encodes, asked of every output: the check box, the chooser's
    // button while it does, the Neo:PC button while it does and the model knows a Neo:PC
    // output. FALSE (nothing changes) without a window or a model, and when source is the
    // page's own window.
    BOOL UpdateControls(WPARAM source, LPARAM value);

    // Device events: the monitoring status (2058 with value 0 or 0x80000003) posts the
    // monitoring-status message to the page, DTS Interactive's own event (2120)
    // WM_DTSI_OUTPUT_CHANGED; S_OK. E_FAIL without a context.
    static HRESULT WINAPI OnDeviceEvent(DWORD eventId, DWORD code, DWORD value, void* context);

    // Deletes both dialogs (the next window makes them again), then destroys the window,
    // whose notification client goes with it; the hidden window stays until the page is
    // deleted.
    BOOL DestroyWindow() override;
    BOOL OnInitDialog() override;
    // Both destroy the page's window.
    void OnOK() override;
    void OnCancel() override;
    // The monitoring-status message refreshes the page; a click inside the logo (its edges
    // included) shows what it stands for.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The sheet's help command reached the page.
    virtual void OnHelp();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnDestroy();
    afx_msg void OnEnable();
    afx_msg void OnNeoPCSettings();
    afx_msg void OnDTSSettings();
    afx_msg LRESULT OnEndpointChange(WPARAM id, LPARAM);
    afx_msg LRESULT OnOutputChanged(WPARAM source, LPARAM value);
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    // The host's hardware's first digital render endpoint, else device, of the host's bus
    // type on which DTS Interactive attaches; the wrapper then advises the page's events
    // and a found endpoint becomes the page's endpoint. FALSE when there is none.
    BOOL FindDTSEndpoint();
    // Makes the output chooser and the Neo:PC dialog when they are missing; the chooser is
    // offered when the page works on the host's objects and it takes them.
    void MakeDialogs();
    void OnLogoClick();

    CStatic m_logo;
    CButton m_enable;
    CStatic m_neoPCLabel;
    CButton m_neoPCButton;
    CStatic m_outputLabel;
    CButton m_outputButton;
    CBitmap m_logoBitmap;             // the logo shown, for as long as the window lives

    std::unique_ptr<CEncoder> m_pEncoder;
    CEndpointNotifications m_notifications;
    CComRef<IMMDeviceEnumerator> m_enumerator;  // NULL without Core Audio
    CCallbackWndDTS* m_pCallbackWnd = nullptr;  // owned
    CDeviceEventSource m_events;                // without Core Audio only
    CComRef<IUnknown> m_endpoint;     // the host's endpoint, or the digital endpoint found
    CComRef<IUnknown> m_device;       // the host's device
    std::unique_ptr<CDTSInteractiveDlg> m_pChooser;
    std::unique_ptr<CDTSNeoPCDlg> m_pNeoPCDlg;
    BOOL m_bChooser = FALSE;          // the chooser took the page's objects: 2706, 2707 shown
    BOOL m_bFoundOutput = FALSE;      // the page works on the digital output it found
    CMoxelDTSInteractive m_dtsi;
};
