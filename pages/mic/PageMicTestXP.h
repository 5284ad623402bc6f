// CPageMicTestXP: the microphone test over winmm alone, a child dialog (template 625) that
// the microphone effects page embeds when the host gave a device but no endpoint and the
// device's effects loop-back offers no microphone effect.
//
// The page finds the winmm mixers of the playback and the recording device by their names,
// shows up to two microphone inputs of the recording mixer (level, name, a button that makes
// the input the only recording source) and one toggle that starts and stops the playback
// redirection engine on the microphone. While monitoring runs, the microphones' own paths
// in the playback mixer are muted; their former mutes are kept in the registry and come
// back when monitoring stops.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include "afxwin.h"
#include "device/mixer/WinmmApi.h"
#include "device/moxel/ComRef.h"

class CPageMicTestXP : public CPropertyPage {
    DECLARE_DYNCREATE(CPageMicTestXP)

public:
    CPageMicTestXP();
    ~CPageMicTestXP() override;

    // Before the window exists: the objects the effects page found (the first names the
    // recording side; either may be NULL), ids (not used), then the host's device (names
    // the playback side) and endpoint; SetEndpoints also probes the effects loop-back for a
    // microphone effect and returns 0.
    void SetDevices(IUnknown* first, IUnknown* second);
    void SetEndpointIds(LPCWSTR renderId, LPCWSTR captureId);
    int SetEndpoints(IUnknown* device, IUnknown* endpoint);
    // Runs the toggle's stop: the saved mutes are restored and the engine's stop sequence
    // sent, even when monitoring was off. Nothing when a microphone effect is present, nor
    // before the page's first window, which alone starts anything. FALSE when a saved mute
    // could not be given back; it stays saved, and in force for the next stop.
    BOOL StopMonitoring();
    // Stops monitoring when on, or when the microphones' mutes are still saved by a start,
    // closes both mixers and lets every object go. Safe to call again.
    void Uninit();

    BOOL OnInitDialog() override;

    // The key of a device name: the text from its first '[' to the next ']' (or the end);
    // FALSE when the name has no '['.
    static BOOL GetNameKey(LPCWSTR name, CString& key);
    // Whether a winmm product name matches the wanted device name: by their keys when the
    // wanted name has one (a product name without a key compares as ""), else as wholes;
    // letter case ignored.
    static BOOL ProductNameMatches(LPCWSTR wanted, LPCWSTR product);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg LRESULT OnMixerControlChange(WPARAM mixer, LPARAM controlId);
    afx_msg void OnSelectInput1();
    afx_msg void OnSelectInput2();
    afx_msg void OnToggleMonitoring();
    // The toggle: starts or stops monitoring; FALSE when a stop could not give every saved
    // mute back.
    BOOL RunToggle();
    DECLARE_MESSAGE_MAP()

private:
    static const DWORD kNone = 65535;
    static const DWORD kUnsaved = 0xFFFFFFFF;  // a line's mute that was not saved

    struct MicLine {
        DWORD source = kNone;
        MIXERLINEW line = {};
        MIXERCONTROLW mute = {};
    };
    struct Input {
        DWORD item = kNone;
        CString name;
        MIXERCONTROLW volume = {};
        bool hasVolume = false;  // volume holds a control of the mixer
        double balance = 0.0;
    };

    void CloseMixers();
    void OpenMixers(LPCWSTR playbackName, LPCWSTR recordName);
    void FindPlaybackLines();
    void FindRecordInputs();
    void Refresh();
    DWORD CurrentRecordItem();
    DWORD VolumeChannels(const Input& input) const;
    BOOL ReadInputVolume(Input& input, DWORD& current, DWORD& maximum, DWORD& channels);
    int GetInputVolume(int index);
    HRESULT SetInputVolume(int index, int percent);
    BOOL SelectRecordingInput(int index);
    // Saves each line's mute into its state and mutes the line (save), or gives each line
    // its saved state back; a line whose mute cannot be read is left and gets kUnsaved.
    // FALSE when a mute could not be written.
    BOOL SwapPlaybackMutes(BOOL save, DWORD& state1, DWORD& state2);
    void SaveMicPlayback(const CString& key, DWORD state1, DWORD state2);
    void LoadMicPlayback(DWORD& state1, DWORD& state2);
    CString GetBusTag(bool* known = nullptr) const;
    void InitMonitoringState();
    void SetToggleCaption();

    CSliderCtrl m_slider1;
    CSliderCtrl m_slider2;
    CComRef<IUnknown> m_first;
    CComRef<IUnknown> m_second;
    CComRef<IUnknown> m_device;
    CComRef<IUnknown> m_endpoint;
    BOOL m_bMicEffect = FALSE;
    BOOL m_bMonitoring = FALSE;
    // The page's own, over its windows: a start muted the microphones' playback paths and
    // saved their states, which no stop has given back yet.
    BOOL m_bMutesSaved = FALSE;
    CString m_savedMutesKey;  // where the start saved the mutes, until a stop gave them back
    // A window of the page has read the devices' names.
    BOOL m_bHadWindow = FALSE;
    wchar_t m_recordName[260] = {};
    wchar_t m_playbackName[260] = {};

    CMixerHandle m_playbackMixer;
    UINT m_playbackMixerId = 0;
    MIXERLINEW m_playbackDestination = {};
    MicLine m_micLines[2];

    CMixerHandle m_recordMixer;
    UINT m_recordMixerId = 0;
    MIXERLINEW m_waveInDestination = {};
    DWORD m_selectorType = 0;
    DWORD m_selectorId = 0;
    DWORD m_selectorItems = 0;
    Input m_inputs[2];
};
