// The jack page (page flag 0x2): the two-way switch of the device's digital I/O jack as
// two radio buttons, 2113 (value 1) and 2114 (value 0), with the text 2111 enabled and
// disabled with them. The switch is reached through the first back-end the device offers:
// a jack of the device that can take two functions (the value is the jack's function,
// the radios are labelled by the functions' types); with an endpoint, the automatic gain
// control of the Core Audio topology part named in the device's mixer settings; with only
// a device, the on/off control of that name on the device's mixer. A click goes to the
// device at once and nothing is read back: the jack's event refreshes the page. The
// maker's wireless USB device gets no page.
#pragma once

#include <memory>

#include "afxwin.h"
#include "device/coreaudio/DeviceTopology.h"
#include "device/moxel/ComRef.h"
#include "device/moxel/MoxelJack.h"
#include "pages/PPgMixer.h"
#include "pages/common/WindowAdvises.h"

class CPPJack : public CPropertyPage {
public:
    CPPJack();
    ~CPPJack() override;

    // The page exists when a back-end is found (the first of jack, gain control and mixer
    // that applies) and the device is not the wireless one.
    BOOL Init(IUnknown* device, IUnknown* endpoint);
    // PPRestore: nothing to restore; FALSE.
    BOOL Restore(DWORD value1, DWORD value2);

    BOOL DestroyWindow() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The sheet's help command reached the page.
    virtual void OnHelp();

    // Device events: 2115 (a jack's function changed) posts WM_JACK_CHANGED to the page;
    // runs on the server's thread.
    static HRESULT WINAPI OnDeviceEvent(DWORD eventId, DWORD code, DWORD value, void* context);

    // The hardware id of the identification record into buffer (kHardwareIdChars), as
    // "USB\VID_..&PID_..", "PCI\VEN_..&DEV_..&SUBSYS_..", "HDA\VEN_..&DEV_..&SUBSYS_.." by
    // its bus type, else "DEV_DEFAULT".
    static void FormatHardwareId(const MoxelDeviceIds& ids, wchar_t* buffer);
    // The name of the value, under the device's mixer key in the machine's hive, whose data
    // is displayName (letter case ignored); empty when there is none or anything fails. A
    // value whose name (260 characters) or data (260 bytes) does not fit is passed over.
    static CString FindMixerValueName(const CString& displayName, IUnknown* device, IUnknown* endpoint);

    static const UINT WM_JACK_CHANGED = WM_USER + 4000;
    static const int kHardwareIdChars = 260;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnSwitchOn();
    afx_msg void OnSwitchOff();
    afx_msg LRESULT OnJackChanged(WPARAM, LPARAM);
    afx_msg void OnDestroy();
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    // Reads the switch from the first back-end present and shows it; whether it was read.
    BOOL UpdateControls();
    // Looks through the device's jacks: labels the radios, reads the current function and
    // keeps the first jack whose function could be read. Whether one could.
    BOOL ReadJacks(DWORD* value);
    // Writes the check state of 2113 to the first back-end present.
    void WriteSwitch();
    bool IsWireless(IUnknown* device, IUnknown* endpoint) const;

    CButton m_on;
    CButton m_off;
    CStatic m_label;
    CMoxelJackEnum m_jacks;
    CWindowAdvises m_advises;                     // the window's callback on the jacks
    std::unique_ptr<CPPgMixer> m_pMixer;          // the mixer back-end, once Init reached it
    std::unique_ptr<CMoxelJack> m_pJack;          // the jack back-end of this window, once its function was read
    CComRef<IAudioAutoGainControl> m_agc;         // the gain-control back-end
    CString m_controlName = L"Enable Digital IO";  // the mixer value's name, once Init read it
};
