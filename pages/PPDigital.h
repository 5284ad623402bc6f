// The digital output page (page flag 0x20): one check box that sends the speaker path to
// the device's S/PDIF output 0 or takes it off, at once. The box keeps the user's state until
// the device reports the change; the page then shows the device's state.
#pragma once

#include <memory>

#include "afxwin.h"
#include "device/moxel/MoxelSpkSPDIFOut.h"
#include "pages/common/WindowAdvises.h"

class CPPDigital : public CPropertyPage {
public:
    CPPDigital();
    ~CPPDigital() override;

    // Attaches the speaker-path switch of S/PDIF output 0 and reads it once; 0 (no page)
    // when the device has no such switch or its state cannot be read.
    int Init(IUnknown* device, IUnknown* endpoint);
    // Nothing to restore: FALSE.
    BOOL Restore(DWORD value1, DWORD value2);

    BOOL DestroyWindow() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The sheet's help command reached the page.
    virtual void OnHelp();

    // Device events: 2061 (any code) makes the page read the switch again. The reading
    // runs on the UI thread (the callback posts WM_DIGITAL_DEVICE_CHANGED), so a failed
    // read, which lets the switch go, never overlaps a click.
    static HRESULT WINAPI OnDeviceEvent(DWORD eventId, DWORD code, DWORD value, void* context);
    static const UINT WM_DIGITAL_DEVICE_CHANGED = WM_APP + 61;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnSpeakerClicked();
    afx_msg LRESULT OnDeviceChanged(WPARAM, LPARAM);
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    // The window's callback goes with it.
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // Shows the device's state; a failed read disables the box and lets the switch go for
    // good. FALSE then, and without a switch.
    BOOL Refresh();

    CButton m_speaker;
    std::unique_ptr<CMoxelSpkSPDIFOut> m_pSpeaker;  // NULL before Init and after a failed read
    CWindowAdvises m_advises;                       // the window's callback on the switch
};
