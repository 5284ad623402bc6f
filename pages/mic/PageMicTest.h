// CPageMicTest: the microphone test on the device's own playback path, a child dialog
// (template 624) that the microphone effects page embeds when the device's effects loop-back
// offers a microphone effect. The slider sets the level at which the device plays the
// microphone back, the check box mutes it, and both follow changes made elsewhere.
//
// Two modes, fixed by what the host gave: with a host endpoint, QZAudEp.dll on the playback
// volume and mute of the microphone's capture endpoint; with only a host device, winmm and
// the maker's mixer library on the microphone line of the device's playback mixer.
//
// Without the loop-back (a use the effects page never makes) the page also offers the
// monitoring toggle: the microphone heard through the speakers, by QZAudEp.dll's global
// monitoring or by the playback redirection engine, QZRRX2.exe, whose session this class
// runs for the mixer variant of the microphone test too.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <memory>

#include "afxwin.h"
#include "device/libs/QZAudEpApi.h"
#include "device/libs/QZAudEpHandle.h"
#include "device/mixer/MixerTopology.h"
#include "device/mixer/WinmmApi.h"
#include "device/moxel/ComRef.h"
#include "pages/common/CallbackCookie.h"

class CPageMicTest : public CPropertyPage {
    DECLARE_DYNCREATE(CPageMicTest)

public:
    // Posted by the library's callbacks: the endpoint's mute and volume (wParam = muted,
    // lParam = volume in percent), and a change of the playback of the microphone (wParam =
    // the part, 1 volume, 2 mute).
    static const UINT WM_MICTEST_VOLUME = WM_USER + 4000;
    static const UINT WM_MICTEST_CONTROL = WM_USER + 4001;

    // The event contexts of the page's own writes; changes that come back with the volume's
    // are the page's own and are not shown again.
    static const GUID kVolumeContext;  // {1A457C1F-BE34-4F63-9702-A30056964AA0}
    static const GUID kMuteContext;    // {AFC427B7-446E-4216-BA3F-A17775D64CA2}

    // The id of "QZWINMSG_AudioMonitoringStatusChanged_AudioInputEndpoint", registered by
    // the first window of the page; 0 before.
    static UINT s_uMonitorStatusMsg;

    CPageMicTest();
    // Gives back whatever Uninit has not.
    ~CPageMicTest() override;

    // The embedding page hands over, in this order and before the window exists: the
    // microphone objects it found (a product on the device path, a capture endpoint on the
    // endpoint path; the other is NULL), the id strings of the host's render endpoint and of
    // the capture endpoint (at most 259 characters are kept), and the host's objects, of
    // which a host endpoint selects the endpoint mode. SetEndpoints also asks the
    // microphone's effects loop-back; returns 0.
    void SetDevices(IUnknown* targetProduct, IUnknown* targetEndpoint);
    void SetEndpointIds(LPCWSTR renderId, LPCWSTR captureId);
    int SetEndpoints(IUnknown* hostDevice, IUnknown* hostEndpoint);
    // Stops the monitoring the page started (without the loop-back), closes the mixers and
    // the library's handles, unregisters its callbacks and lets every object go. No
    // callback comes afterwards. Safe to call again.
    void Uninit();
    // Runs the toggle as if monitoring were on, so that it stops. Nothing calls it.
    void StopMonitoring();
    // The endpoint's id string into buffer, cut to size - 1 characters (a size above 260
    // counts as 260); FALSE, with "" in a buffer that has room, when the endpoint gives
    // none. Nothing calls it.
    static BOOL GetEndpointIdString(IUnknown* endpoint, LPWSTR buffer, UINT size);

    BOOL OnInitDialog() override;

    // Whether the effects loop-back of the microphone object (the device when given, else
    // the endpoint) offers the silencer, the pitch shift or the mic reverb.
    static BOOL LoopbackOffersMicEffect(IUnknown* device, IUnknown* endpoint);
    // The tag of the device's mixer settings: "USB%x" with the product id, "PCI%x" or
    // "HDA%x" with the subsystem id of the host endpoint's device, else of the host device;
    // empty for another bus or without either.
    // *known (when given) tells whether the device's ids could be read.
    static CString GetBusTag(IUnknown* hostEndpoint, IUnknown* hostDevice, bool* known = nullptr);
    // HKEY_CURRENT_USER "SOFTWARE\Norvane Labs\Norvane Leisurix\Mixer\" + the bus tag.
    static CString GetMixerSettingsKey(IUnknown* hostEndpoint, IUnknown* hostDevice);

    // The playback redirection engine's session, named by the recording-side device name:
    // its settings ("HostDevice", "OutputDevice", the session's "Config" 2 on start and 0
    // on stop), then QZRRX2.exe from the module's folder with "/RegKey", no parameters and
    // "/Config" to start, "/UnRegKey" and "/u" to stop, none awaited. Without the program
    // only the settings are written.
    static void SetEngineSession(BOOL start, LPCWSTR recordName, LPCWSTR playbackName);
    static void RunEngineSession(BOOL start, LPCWSTR recordName, LPCWSTR playbackName);
    // Whether the engine runs that session: its "StartUp" is set and not 0, and the
    // session's "Config" is 2.
    static BOOL IsEngineSessionActive(LPCWSTR session);
    // The monitoring toggle's caption on a microphone test page's window: string 227 while
    // monitoring, else 226; nothing before the window exists.
    static void ShowMonitorCaption(CWnd& page, BOOL monitoring);

    // QZAudEp.dll's callbacks, on the library's thread: they only post, to the window of the
    // page that the context (a CCallbackCookie) names while that page still exists. The
    // Core Audio microphone test registers them too.
    static tagQZAUDENDPOINTRESULT WINAPI ControlChangeCallback(const QZAUDCONTROLCHANGERECORD* record, LONG context);
    static tagQZAUDENDPOINTRESULT WINAPI VolumeCallback(const QZAUDVOLUMERECORD* record, LONG context);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg LRESULT OnVolumeNotice(WPARAM muted, LPARAM percent);
    afx_msg LRESULT OnControlChange(WPARAM part, LPARAM);
    afx_msg LRESULT OnMixerControlChange(WPARAM mixer, LPARAM controlId);
    afx_msg LRESULT OnMonitorStatus(WPARAM, LPARAM);
    afx_msg void OnMuteClicked();
    afx_msg void OnToggleClicked();
    DECLARE_MESSAGE_MAP()

private:
    // The recording selector of the record mixer's wave-in destination.
    struct RecordSelector {
        DWORD micIndex = kNoItem;
        DWORD count = 0;
        DWORD controlId = 0;
        DWORD controlType = 0;  // MIXERCONTROL_CONTROLTYPE_MUX or _MIXER, 0 for none
    };
    static const DWORD kNoItem = 65535;
    static const UINT kNoLine = UINT(-1);

    bool EndpointMode() const { return m_hostEndpoint.get() != nullptr; }
    // The line whose level and mute the page shows in mixer mode: the playback mixer's
    // microphone line with the loop-back, the record mixer's first recording source line
    // without it.
    CMixerTopology* LevelTopology() const;
    DWORD LevelKind() const;
    UINT LevelLine() const;

    BOOL OpenRecordMixer();
    BOOL OpenPlaybackMixer();
    // Selects the mixer device named by the object's recording-side (recording TRUE) or
    // playback-side name, loads its lines of kind and opens it for change notices to the
    // page, only when the device was found.
    BOOL OpenMixer(IUnknown* object, bool recording, DWORD kind, std::unique_ptr<CMixerTopology>& topology,
                   CMixerHandle& mixer, wchar_t (&name)[260]);
    void FindRecordSelector();
    // Makes the microphone the recording source (start, handing back the index selected
    // before in *saved), or restores *saved while the microphone is still selected.
    BOOL SelectRecordSource(BOOL start, DWORD* saved);
    void RegisterCallbacks();

    int GetVolumePercent();
    void SetVolumePercent(int percent);
    // Reads the mute into the check box; a failed read leaves it as it is.
    void RefreshMute();
    void RefreshMonitorState();
    void SetToggleCaption();
    void RunToggle();
    // Empties the queue of the page's mixer notices up to the first of the same mixer for
    // another control, which is handled at once.
    void DrainMixerNotices(HMIXER mixer, DWORD controlId);

    void ShowItem(int id, BOOL show);
    void EnableItem(int id, BOOL enable);
    void SetCheck(int id, UINT state);
    UINT GetCheck(int id) const;

    CSliderCtrl m_volume;
    CComRef<IUnknown> m_targetProduct;
    CComRef<IUnknown> m_targetEndpoint;
    CComRef<IUnknown> m_hostEndpoint;
    CComRef<IUnknown> m_hostDevice;
    BOOL m_bLoopback = FALSE;
    BOOL m_bMonitoring = FALSE;
    wchar_t m_captureId[260] = {};
    wchar_t m_renderId[260] = {};
    CQZAudEpHandle m_volumeCallback;
    CQZAudEpHandle m_outputVolume;
    CQZAudEpHandle m_outputMute;
    CQZAudEpHandle m_volumeChangeCallback;
    CQZAudEpHandle m_muteChangeCallback;
    CCallbackCookie m_callbackCookie;  // the context of the callbacks registered last
    wchar_t m_recordName[260] = {};
    wchar_t m_playbackName[260] = {};
    std::unique_ptr<CMixerTopology> m_recordTopology;
    CMixerHandle m_recordMixer;
    std::unique_ptr<CMixerTopology> m_playbackTopology;
    CMixerHandle m_playbackMixer;
    UINT m_micLine = kNoLine;
    int m_volumePercent = 0;
    MIXERLINEW m_recordDestination = {};
    RecordSelector m_selector;
};
