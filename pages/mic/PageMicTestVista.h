// CPageMicTestVista: the microphone test over Windows Core Audio, a child dialog (template
// 626) that the microphone effects page embeds when the host gave a render endpoint and the
// device's effects loop-back offers no microphone effect.
//
// The user picks one of the device's microphones (capture endpoints of the same device that
// carry the pitch shift or the silencer, listed by their display names), sets its level and
// mute, and hears it through the host's render endpoint while the toggle is on (QZAudEp.dll's
// global monitoring). The microphone chosen last is remembered by its display name; while a
// microphone is monitored its own output is muted, and the mute it had comes back when
// monitoring stops. Monitoring switched by another program shows through the hidden window.
#pragma once

#include <windows.h>
#include <mmdeviceapi.h>

#include <set>
#include <string>

#include "afxwin.h"
#include "device/libs/QZAudEpApi.h"
#include "device/libs/QZAudEpHandle.h"
#include "device/moxel/ComRef.h"
#include "pages/common/CallbackCookie.h"

class CCallbackWndMicTestVista;
class CRegApi;

class CPageMicTestVista : public CPropertyPage {
    DECLARE_DYNCREATE(CPageMicTestVista)

public:
    // Posted by the library's callbacks (those of CPageMicTest): the microphone's mute and
    // volume (wParam = muted, lParam = volume in percent), and a change of its playback
    // (wParam = 1 volume, 2 mute).
    static const UINT WM_MICTEST_VOLUME = WM_USER + 4000;
    static const UINT WM_MICTEST_CONTROL = WM_USER + 4001;

    CPageMicTestVista();
    // Gives back whatever Uninit has not.
    ~CPageMicTestVista() override;

    // Before the window exists: the id string of the host's render endpoint (at most 259
    // characters are kept; the capture id is not used), then the host's objects, of which
    // only the endpoint is kept; SetDevice lists the microphones and returns 0.
    void SetEndpointId(LPCWSTR renderId, LPCWSTR captureId);
    int SetDevice(IUnknown* device, IUnknown* endpoint);
    // Stops the monitoring of every listed microphone that is monitored through the host
    // endpoint and gives each its own saved output mute back. FALSE when a microphone's
    // monitoring could not be asked for, its mute not given back (it then stays monitored
    // and muted, for the next stop) or its monitoring not stopped.
    BOOL StopAllMonitoring();
    // Closes the library's handles, stops all monitoring, lets every object go and ends the
    // hidden window. No callback comes afterwards. Safe to call again.
    void Uninit();

    BOOL OnInitDialog() override;

    // Whether the endpoint (or device) carries the pitch shift or the silencer.
    static BOOL HasMicEffect(IUnknown* device, IUnknown* endpoint);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg LRESULT OnVolumeNotice(WPARAM muted, LPARAM percent);
    afx_msg LRESULT OnControlChange(WPARAM part, LPARAM);
    afx_msg LRESULT OnMonitorStatus(WPARAM, LPARAM);
    afx_msg void OnMuteClicked();
    afx_msg void OnToggleClicked();
    afx_msg void OnMicrophoneChanged();
    DECLARE_MESSAGE_MAP()

private:
    void BuildMicrophoneList();
    void ReleaseMicrophones();
    BOOL GetDisplayName(LPCWSTR id, wchar_t (&name)[260]);
    void FillMicrophoneCombo();
    void SelectMicrophone();
    void CloseHandles();
    void RegisterCallbacks();
    int GetVolumePercent();
    void RefreshMonitorState();
    void SetToggleCaption();
    CString MixerSettingsKey() const;
    BOOL GiveSavedMuteBack(const CRegApi& registry, const CString& key, LPCWSTR id);

    CSliderCtrl m_volume;
    CComboBox m_microphones;
    IUnknown* m_currentMic = nullptr;  // an entry of m_micEndpoints, no reference of its own
    CComRef<IUnknown> m_hostEndpoint;
    CComRef<IUnknown> m_hostDevice;     // never set by this page
    BOOL m_bLoopback = FALSE;           // never set by this page
    BOOL m_bMonitoring = FALSE;
    wchar_t m_micId[260] = {};
    wchar_t m_renderId[260] = {};
    CQZAudEpHandle m_volumeCallback;
    CQZAudEpHandle m_outputVolume;
    CQZAudEpHandle m_outputMute;
    CQZAudEpHandle m_volumeChangeCallback;
    CQZAudEpHandle m_muteChangeCallback;
    CCallbackCookie m_callbackCookie;  // the context of the callbacks registered last
    int m_volumePercent = 0;
    // The microphones whose saved output mute is still to come back: a start does not save
    // over it, and every stop tries again.
    std::set<std::wstring> m_savedMutes;
    CStringArray m_micNames;
    CPtrArray m_micEndpoints;  // IUnknown*, one reference each
    CCallbackWndMicTestVista* m_pCallbackWnd = nullptr;
    CComRef<IMMDeviceEnumerator> m_enumerator;
};
