// CPageMicAmbrix: the microphone reverb, a child dialog (template 623) that the microphone
// effects page embeds below its own controls: the reverb's switch, its one environment, and
// its level on a slider of ten steps of 10 % with the percentage beside it.
//
// A change reaches the device at once; the slider and the text follow when the device
// reports it (events 2077 and 2086, posted to the window as WM_AMBRIX_CHANGED). Without the
// reverb's state the controls are disabled and stay so.
#pragma once

#include "afxwin.h"
#include "device/moxel/MoxelAmbrix.h"
#include "pages/common/WindowAdvises.h"

class CPageMicAmbrix : public CPropertyPage {
    DECLARE_DYNCREATE(CPageMicAmbrix)

public:
    // A device event, posted to the window: wParam = status code, lParam = event value.
    static const UINT WM_AMBRIX_CHANGED = WM_APP + 540;

    CPageMicAmbrix();
    ~CPageMicAmbrix() override;

    // TRUE when the object (a microphone product or capture endpoint; callers give one)
    // carries the reverb: its effects loop-back offers it, the reverb attaches and its state
    // can be read. Without a window; a temporary object can answer the question alone.
    BOOL Init(IUnknown* device, IUnknown* endpoint);
    // Whether Init attached the reverb; the embedding page creates the window only then.
    BOOL IsReverbAttached() const { return m_bAttached; }
    // Unregisters the device callback and lets the reverb go.
    void Uninit();

    BOOL OnInitDialog() override;

    // Events 2077 and 2086 of the reverb's environment, on the server's thread.
    static HRESULT WINAPI DeviceEventCallback(DWORD eventId, DWORD code, DWORD value, void* context);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnSwitchClicked();
    afx_msg LRESULT OnAmbrixChanged(WPARAM code, LPARAM value);
    // The window's callback goes with it.
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // Shows the device's switch and level.
    void UpdateControls();

    BOOL m_bAttached = FALSE;
    CMoxelAmbrixMic m_reverb;
    CWindowAdvises m_advises;  // the window's callback on the reverb
    CSliderCtrl m_level;
    CComboBox m_environment;
};
