// The microphone effects page (page flag 0x800): the noise silencer, the voice effect (the
// software pitch shift) with its presets, an optional link, and two sub-pages below: the
// microphone reverb (CPageMicAmbrix) and one of the three microphone tests.
//
// The effects do not live on the host's objects but on a sibling of the same hardware, the
// page's target: a capture endpoint of the device server's endpoint enumerator (when the
// host gave an endpoint), else a microphone product of its product enumerator. Without a
// target the page does not exist. The microphone test is CPageMicTest when the target's
// effects loop-back offers a microphone effect, else CPageMicTestVista on the endpoint
// path and CPageMicTestXP on the device path.
//
// Changes go to the device at once and are not read back: the device's events (posted to
// the window as WM_MICFX_SILENCER, WM_MICFX_PITCHSHIFT and WM_MICFX_PRESETS) refresh the
// page. Core Audio's endpoint changes make the page look for its target again and lay
// itself out anew; the sub-pages keep what Init gave them. Each window of the page has its
// own endpoint-notification client, made with the window and released when it goes.
#pragma once

#include <windows.h>
#include <mmdeviceapi.h>

#include "afxwin.h"
#include "device/moxel/ComRef.h"
#include "device/moxel/MoxelMicSwitches.h"
#include "device/moxel/MoxelVoxmorphPreset.h"
#include "pages/common/EncoderEndpoint.h"
#include "pages/common/HyperlinkCtrl.h"
#include "pages/common/WindowAdvises.h"
#include "pages/mic/PageMicAmbrix.h"
#include "pages/mic/PageMicTest.h"
#include "pages/mic/PageMicTestVista.h"
#include "pages/mic/PageMicTestXP.h"

class CPPMicEffect : public CPropertyPage {
    DECLARE_DYNCREATE(CPPMicEffect)

public:
    // Device events, posted to the window: wParam = status code, lParam = event value.
    static const UINT WM_MICFX_SILENCER = WM_APP + 520;
    static const UINT WM_MICFX_PITCHSHIFT = WM_APP + 521;
    static const UINT WM_MICFX_PRESETS = WM_APP + 522;

    CPPMicEffect();
    ~CPPMicEffect() override;

    // Looks for the target and prepares the sub-pages; FALSE when there is no target (and
    // no reverb on one), and the page is then not shown. Keeps the host's objects.
    BOOL Init(IUnknown* device, IUnknown* endpoint);
    // Puts the target's microphone settings back to the device's defaults and stops the
    // monitoring the test sub-page started. The two values are not used. TRUE, or FALSE when
    // the test could not stop its monitoring or give a microphone its mute back (which stays
    // saved for the next stop).
    BOOL Restore(DWORD value1, DWORD value2);

    BOOL OnInitDialog() override;
    // A click on the link opens its target (string IDS_MICFX_LINK_TARGET); every command
    // then goes on to the message map.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The sheet's help command reached the page.
    virtual void OnHelp();

    // Events 2129 (silencer), 2130 (pitch shift) and 8198 (presets), on the server's thread.
    static HRESULT WINAPI DeviceEventCallback(DWORD eventId, DWORD code, DWORD value, void* context);

    // Whether a candidate object (a product, or a capture endpoint) carries a microphone
    // effect: a readable pitch shift or silencer, else the reverb.
    static BOOL HasMicEffect(IUnknown* device, IUnknown* endpoint);

    // Preset records the page's preset list holds, over all pages: each item of the list
    // owns one copy of its preset, freed once when the item goes.
    static LONG PresetRecordsHeld();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnSilencerClicked();
    afx_msg void OnPitchShiftClicked();
    afx_msg void OnPresetChanged();
    afx_msg LRESULT OnSilencerEvent(WPARAM code, LPARAM value);
    afx_msg LRESULT OnPitchShiftEvent(WPARAM code, LPARAM value);
    afx_msg LRESULT OnPresetEvent(WPARAM code, LPARAM value);
    afx_msg LRESULT OnEndpointChanged(WPARAM id, LPARAM);
    afx_msg void OnDeleteItem(int controlId, LPDELETEITEMSTRUCT item);
    afx_msg void OnDestroy();
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    // The microphone test that Init prepared.
    enum class TestPage { None, Loopback, Endpoint, Device };

    void FindMicTarget(IUnknown* device, IUnknown* endpoint);
    void ReleaseTarget();
    void AttachEffects();
    void UpdateLayout();
    void UpdateLink();
    void UpdatePitchShift();
    void FillPresetList();
    void SelectCurrentPreset();
    // Creates the sub-page's window on first use, then places it at (0, y) and shows it.
    void PlaceSubPage(CDialog& page, UINT templateId, int y);
    void Uninit();

    void ShowItem(int id, BOOL show);
    void EnableItem(int id, BOOL enable);
    bool HasItem(int id) const { return ::GetDlgItem(m_hWnd, id) != nullptr; }
    // A control's or child window's rectangle in the page's client coordinates (empty for a
    // control that is not there).
    RECT ItemRect(int id) const;
    RECT ChildRect(HWND child) const;

    CComboBox m_presetList;
    CMoxelSilencer m_silencer;
    CMoxelPitchShiftSW m_pitchShift;
    MoxelVoxmorphPreset m_presets;
    CWindowAdvises m_advises;  // the window's callbacks on the three effects
    CHyperlinkCtrl m_link;
    BOOL m_bPresetsAttached = FALSE;
    BOOL m_bLinkShown = FALSE;
    CComRef<IUnknown> m_targetProduct;
    CComRef<IUnknown> m_targetEndpoint;
    CComRef<IUnknown> m_hostEndpoint;
    CComRef<IUnknown> m_hostDevice;
    CEndpointNotifications m_notifications;
    CComRef<IMMDeviceEnumerator> m_enumerator;
    BOOL m_bAmbrixUsable = FALSE;
    BOOL m_bLoopbackEffects = FALSE;
    wchar_t m_targetEndpointId[260] = {};
    wchar_t m_hostEndpointId[260] = {};
    TestPage m_testPage = TestPage::None;
    BOOL m_bTestHasObjects = FALSE;
    // Where the template puts the silencer; every layout starts from there.
    RECT m_silencerHome = {};
    bool m_bSilencerHomeKnown = false;
    CPageMicAmbrix m_ambrix;
    CPageMicTest m_test;
    CPageMicTestXP m_testXP;
    CPageMicTestVista m_testVista;
};
