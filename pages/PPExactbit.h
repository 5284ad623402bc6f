// The bit-matched playback page (page flag 0x8): one check box that switches the device's
// bit-matched playback at once. The box keeps the user's state until the device reports the
// change; the page then shows the device's state. The report arrives on the device server's
// thread and is posted to the page's window, where the refresh runs on the UI thread: no
// server thread works on a page that the UI thread may be deleting.
#pragma once

#include "afxwin.h"
#include "device/moxel/MoxelExactbit.h"
#include "pages/common/WindowAdvises.h"

class CPPExactbit : public CPropertyPage {
public:
    CPPExactbit();
    ~CPPExactbit() override;

    // Attaches to the host's objects; 0 (no page) when the device offers no bit-matched
    // playback.
    int Init(IUnknown* device, IUnknown* endpoint);

    BOOL DestroyWindow() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The sheet's help command reached the page.
    virtual void OnHelp();

    // Device events: 2082 posts WM_EXACTBIT_DEVICE_CHANGED to the page's window, which
    // refreshes the check box.
    static HRESULT WINAPI OnDeviceEvent(DWORD eventId, DWORD code, DWORD value, void* context);
    static const UINT WM_EXACTBIT_DEVICE_CHANGED = WM_APP + 82;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnPlayClicked();
    afx_msg LRESULT OnDeviceChanged(WPARAM, LPARAM);
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    // The window's callback goes with it.
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void Refresh();

    CButton m_play;
    CMoxelExactbitPlay m_exactbit;
    CWindowAdvises m_advises;  // the window's callback
    BOOL m_bEndpointGiven = FALSE;
};
