// The HDMI settings dialog (template 614), a modeless window that the HDMI page builds
// anew on each press of its Settings button: the HDMI output's two switches, and a button
// that applies the speaker layout the output reports to the endpoint's speaker
// configuration.
#pragma once

#include "afxwin.h"
#include "device/moxel/MoxelHDMI.h"
#include "device/speakers/SpkConfig2.h"

class CHDMIZoltaSettingsDlg : public CDialog {
    DECLARE_DYNCREATE(CHDMIZoltaSettingsDlg)

public:
    CHDMIZoltaSettingsDlg();
    ~CHDMIZoltaSettingsDlg() override;

    // Attaches new wrappers: one on the output object (FALSE without it), and a speaker
    // configuration of the device or endpoint given (none when neither is given or it has
    // none, and then the apply button stays hidden). The HDMI-off flag is not looked at.
    BOOL SetDevice(IUnknown* device, IUnknown* endpoint, IUnknown* output, BOOL hdmiOff);
    // Refreshes the controls when the window exists.
    void Update(BOOL hdmiOff);

    // Selects the speaker mode whose mask is `wanted`, else the one sharing the most
    // speaker positions with it (the first wins a tie): by GUID through the extended
    // interface, else by index through the basic one. E_FAIL without a speaker
    // configuration or when no mode shares a position.
    HRESULT ApplyChannelMask(DWORD wanted);

    BOOL DestroyWindow() override;
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnSetting1();
    afx_msg void OnSetting2();
    afx_msg void OnApplySpeakers();
    afx_msg void OnCloseButton();
    DECLARE_MESSAGE_MAP()

private:
    void UpdateControls();
    // The switch's state into the box (enabled) when it can be read, else the box is
    // disabled; the state, 0 when unreadable.
    BOOL ShowSetting(CButton& box, HRESULT (CMoxelHDMIOut::*get)(BOOL*));

    CButton m_setting1;
    CButton m_setting2;
    CButton m_applySpeakers;
    CStatic m_noLayout;
    CMoxelHDMIOut* m_pOutput = nullptr;  // owned
    CSpkConfig2* m_pSpeakers = nullptr;  // owned
};
