// CDTSNeoPCDlg: the DTS Neo:PC dialog (template 609). The user switches Neo:PC upmixing on
// or off for the output that carries DTS Interactive encoding, chooses one of its two
// modes and, in mode 0, sets its level. Switching Neo:PC on selects it in the device's
// upmix list, switches upmixing on and the THX Panora effect off.
//
// Neo:PC is offered only while some output encodes DTS Interactive and the output runs at
// a rate that Neo:PC supports; otherwise the dialog shows a notice (string 481) and a
// button that opens the Windows Sound control panel.
//
// It is modeless. The DTS encoder page and the combined encoder page own one object each
// (made with no parent) and, for every opening, call Init with the device and endpoint of
// the Neo:PC output, then Open with the page as parent. Init works with either object
// alone; with neither it refuses, so a caller that learns of a Neo:PC device but no
// Neo:PC endpoint passes the device.
//
// The dialog keeps itself current from device events (WM_NEOPC_REFRESH, or
// WM_NEOPC_LEVEL_CHANGED for a level change alone) and from Core Audio notifications about
// the Neo:PC endpoint. An owner may post WM_NEOPC_REFRESH (0, 0) to the window to have it
// refresh; a WM_NEOPC_REFRESH whose wParam is the dialog's own window refreshes nothing.
#pragma once

#include <windows.h>
#include <mmdeviceapi.h>

#include "afxwin.h"
#include "device/encoder/Encoder.h"
#include "device/moxel/ComRef.h"
#include "device/moxel/MoxelBase.h"
#include "device/moxel/MoxelUpmix.h"
#include "pages/common/DeviceEventSource.h"
#include "pages/common/EncoderEndpoint.h"

enum : UINT {
    WM_NEOPC_REFRESH = WM_USER + 3500,        // the whole dialog (wParam: the source window)
    WM_NEOPC_LEVEL_CHANGED = WM_USER + 3504,  // the level slider alone
};

class CDTSNeoPCDlg : public CDialog {
    DECLARE_DYNAMIC(CDTSNeoPCDlg)

public:
    // The owners pass no parent; the window's parent is the one given to Open.
    explicit CDTSNeoPCDlg(CWnd* parent = nullptr);
    // Unregisters the notification client, releases the enumerator, deletes the encoder
    // model and the wrappers (which unadvise), releases the Neo:PC device and endpoint and
    // the device event source. The window must be gone.
    ~CDTSNeoPCDlg() override;

    // Before every opening: prepares the dialog's own encoder model (DTS Interactive) on
    // device and endpoint, takes the model's Neo:PC device and endpoint, attaches the
    // upmix to them and, once, finds the Neo:PC mode among the upmix modes and advises the
    // dialog's device events on it and on the upmix. FALSE (do not open) when both objects
    // are NULL, when the model cannot take them or finds no Neo:PC output, and when the
    // upmix does not attach. TRUE when no Neo:PC mode is found: the dialog then opens with
    // every control disabled.
    BOOL Init(IUnknown* device, IUnknown* endpoint);

    // Destroys the window when there is one, creates it from template 609 as a window of
    // parent and shows it. FALSE when the window cannot be created.
    BOOL Open(CWnd* parent);

    // The refresh (also WM_NEOPC_REFRESH). 0 and nothing changes without a window or when
    // source is the dialog's own window; 0 without a Neo:PC mode (every control disabled);
    // 1 otherwise.
    int UpdateControls(WPARAM source, LPARAM unused);

    // The rate of the Neo:PC output in Hz: from the device's S/PDIF output (else its
    // S/PDIF input) with a Neo:PC device, else from the Neo:PC endpoint's device format
    // through Core Audio. 0 when it cannot be determined.
    DWORD GetCurrentSampleRate();

    // Enables the level slider with the device's range and level, or disables it (and its
    // labels) when either cannot be read. Nothing without a Neo:PC mode.
    void UpdateLevelSlider();

    // Device events, on the device server's thread: 2128 with code 0xC0003003 (the level)
    // posts WM_NEOPC_LEVEL_CHANGED, S_OK; every other event posts WM_NEOPC_REFRESH while
    // the window exists (S_OK), else E_FAIL. E_FAIL without a context.
    static HRESULT WINAPI OnDeviceEvent(DWORD eventId, DWORD code, DWORD value, void* context);

    // Unregisters the notification client, then destroys the window.
    BOOL DestroyWindow() override;
    // Shows the logo without Core Audio, refreshes and, when that worked, registers the
    // notification client with Core Audio. TRUE.
    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;

    afx_msg void OnDestroy();
    afx_msg void OnEnable();
    afx_msg void OnSelectMode1();
    afx_msg void OnSelectMode0();
    afx_msg void OnSoundControlPanel();
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg LRESULT OnEndpointChange(WPARAM id, LPARAM);
    afx_msg LRESULT OnEndpointPropertyChange(WPARAM id, LPARAM key);
    afx_msg LRESULT OnRefresh(WPARAM source, LPARAM value);
    afx_msg LRESULT OnLevelChanged(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    // The Neo:PC endpoint's id ("" without one or when it cannot be read).
    CString NeoPCEndpointId() const;
    DWORD RateFromDevice();
    DWORD RateFromEndpoint();
    bool RateSupported(DWORD rate);
    void EnableControls(const int* ids, int count, BOOL enable);

    CButton m_enable;           // 2503
    CButton m_mode1;            // 2504
    CButton m_mode0;            // 2505
    CSliderCtrl m_level;        // 2506
    CStatic m_notice;           // 2509
    CButton m_controlPanel;     // 2510
    CStatic m_levelLow;         // 2507
    CStatic m_levelHigh;        // 2508
    CStatic m_logo;             // 2502
    CBitmap m_logoBitmap;       // the logo shown, for as long as the window lives

    CEncoder* m_pEncoder = nullptr;       // owned
    CMoxelDTSNeoPC* m_pNeoPC = nullptr;   // owned; the Neo:PC mode, once found
    CMoxelUpmix* m_pUpmix = nullptr;      // owned
    CComRef<IUnknown> m_neoPCDevice;
    CComRef<IUnknown> m_neoPCEndpoint;
    int m_nNeoPCMode = -1;                // the Neo:PC mode's index in the upmix list
    CEndpointNotifications m_notifications;
    CComRef<IMMDeviceEnumerator> m_enumerator;  // NULL without Core Audio
    CDeviceEventSource m_events;                // without Core Audio only
};
