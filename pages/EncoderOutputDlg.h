// The encoder output dialogs: which output of the device carries a real-time encoded
// stream. CDDLDlg (Dolby Digital Live, template 612) and CDTSInteractiveDlg (DTS
// Interactive, template 608) are twins: one implementation here, over a table of what
// differs (EncoderOutputDlgKind).
//
// A dialog lists the outputs that the owner page's encoder model found for its encoder,
// selects the output that encodes and shows a status text; picking another output moves
// the encoding there at once (off where it ran, then on there; when nothing encodes, the
// pick switches it on there). It is modeless: the owner makes the object, calls Init with
// its device, endpoint and encoder model (which stays the owner's), and for each opening
// destroys any old window, creates the dialog from its template with itself as parent and
// shows it. The dialog keeps itself current from device events, Core Audio endpoint
// notifications and the monitoring-status message (through its hidden window, which
// forwards it as the dialog's refresh message). A monitoring-status message whose wParam
// is the dialog's own window is the echo of its own change and refreshes nothing.
#pragma once

#include "afxwin.h"
#include "device/encoder/Encoder.h"
#include "device/moxel/ComRef.h"
#include "device/moxel/MoxelBase.h"
#include "pages/common/CallbackWnd.h"
#include "pages/common/EncoderEndpoint.h"
#include "pages/common/EncoderOutputList.h"
#include "pages/common/EncoderStatus.h"

struct EncoderOutputDlgKind {
    UINT templateId;
    int logo, label, list, status;  // the controls
    UINT logoBitmap;                // shown without Core Audio
    DWORD encoder;                  // the state bit looked for and the flag switched
    DWORD refreshEvent;             // the encoder's own device event
    UINT refreshMessage;            // what the hidden window forwards
    EncoderStatusStrings statusStrings;
    BOOL (CEncoder::*outputName)(int index, WCHAR* name, BOOL refresh);
    // Init refuses a device whose encoder wrapper does not attach (else it goes on without
    // device events).
    bool needsWrapper;
    // The twin's encoder wrapper and hidden window.
    CMoxelBase* (*makeWrapper)();
    CCallbackWndBase* (*makeCallbackWnd)(CWnd* owner);
    const UINT* monitorStatusMsg;   // the hidden window class's s_uMonitorStatusMsg
};

class CEncoderOutputDlg : public CDialog {
public:
    // Releases the notification client, the hidden window, the enumerator, the wrapper and
    // the kept object. The encoder model is the owner's and stays. The window must be gone.
    ~CEncoderOutputDlg() override;

    // Before the window is created: keeps the encoder model, attaches the encoder wrapper
    // to the device or endpoint and advises OnDeviceEvent (once for the dialog's life,
    // however often it is initialised), creates the Core Audio
    // enumerator (none without Core Audio) and keeps the endpoint, else the device. FALSE
    // when both objects or the model are missing, and when the twin needs its wrapper and
    // it does not attach.
    BOOL Init(IUnknown* device, IUnknown* endpoint, CEncoder* encoder);

    // Opens the dialog as its owner page does at each press of its button: destroys the
    // window it has, creates it again from its template with parent as its parent and
    // shows it. FALSE when the window cannot be created.
    BOOL Open(CWnd* parent);

    // The output selected (*selection as a signed index, -1 for none): the list's selection
    // while the window exists, else the kept selection. FALSE for a NULL pointer.
    BOOL GetSelection(DWORD* selection);

    // Device events: the monitoring status (2058 with value 0 or 0x80000003) and the twin's
    // own encoder event post the refresh message to the dialog; S_OK. E_FAIL without a
    // context.
    static HRESULT WINAPI OnDeviceEvent(DWORD eventId, DWORD code, DWORD value, void* context);

    // Destroys the hidden window with the dialog's, whose notification client goes with it.
    BOOL DestroyWindow() override;
    // Shows the logo without Core Audio, refreshes, and when that worked registers the
    // notification client and creates the hidden window. TRUE.
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The monitoring-status message that reaches the dialog itself refreshes it.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The output last selected through the dialog or found encoding by a refresh (0 when a
    // refresh finds none); -1 before. The combined encoder page sets it back to -1.
    int m_nSelection = -1;

protected:
    CEncoderOutputDlg(const EncoderOutputDlgKind& kind, CWnd* parent);

    void DoDataExchange(CDataExchange* dx) override;
    // After every refresh that had an encoder model; nothing by default.
    virtual void OnRefreshed() {}

    afx_msg void OnDestroy();
    afx_msg void OnSelChange();
    afx_msg LRESULT OnEndpointChange(WPARAM id, LPARAM);
    afx_msg LRESULT OnEndpointPropertyChange(WPARAM, LPARAM);
    afx_msg LRESULT OnStatusText(WPARAM, LPARAM);
    afx_msg LRESULT OnRefresh(WPARAM source, LPARAM value);
    DECLARE_MESSAGE_MAP()

private:
    // Refills the list from the model, selects the encoding output and shows its status;
    // FALSE (nothing changes) without a window or when source is the dialog's own window,
    // FALSE without a model (the list is disabled).
    BOOL UpdateControls(WPARAM source, LPARAM value);
    void UpdateStatusText();
    EncoderOutputView View();

    const EncoderOutputDlgKind& m_kind;
    CStatic m_logo;
    CStatic m_label;
    CComboBox m_list;
    CStatic m_status;
    CBitmap m_logoBitmap;               // the logo shown, for as long as the window lives
    CEncoder* m_pEncoder = nullptr;     // the owner's
    CMoxelBase* m_pWrapper = nullptr;   // owned
    bool m_bAdvised = false;            // OnDeviceEvent was advised on the wrapper
    CComRef<IMMDeviceEnumerator> m_enumerator;
    CEndpointNotifications m_notifications;
    CCallbackWndBase* m_pCallbackWnd = nullptr;  // owned
    CComRef<IUnknown> m_kept;           // the endpoint given to Init, else the device
    bool m_bKeptEndpoint = false;
};
