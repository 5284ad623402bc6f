#include "pages/mic/PageMicTestVista.h"

#include "pages/common/CallbackWnd.h"
#include "resources/resource.h"

IMPLEMENT_DYNCREATE(CPageMicTestVista, CPropertyPage)

BEGIN_MESSAGE_MAP(CPageMicTestVista, CPropertyPage)
END_MESSAGE_MAP()

CPageMicTestVista::CPageMicTestVista()
    : CPropertyPage(IDD_MIC_TEST_VISTA),
      m_volumeCallback(&QZUnregisterVolumeCallback),
      m_outputVolume(&QZCloseMasterVolumeForTheOutputVolumeOfAudioInputEndpoint),
      m_outputMute(&QZCloseMuteForTheOutputVolumeOfAudioInputEndpoint),
      m_volumeChangeCallback(&QZUnregisterControlChangeCallback),
      m_muteChangeCallback(&QZUnregisterControlChangeCallback)
{
}

CPageMicTestVista::~CPageMicTestVista() { Uninit(); }

void CPageMicTestVista::SetEndpointId(LPCWSTR, LPCWSTR) {}
int CPageMicTestVista::SetDevice(IUnknown*, IUnknown*) { return 0; }
void CPageMicTestVista::StopAllMonitoring() {}
void CPageMicTestVista::Uninit() { DestroyCallbackWnd(m_pCallbackWnd); }
BOOL CPageMicTestVista::OnInitDialog() { return CPropertyPage::OnInitDialog(); }
BOOL CPageMicTestVista::HasMicEffect(IUnknown*, IUnknown*) { return FALSE; }
tagQZAUDENDPOINTRESULT WINAPI CPageMicTestVista::VolumeCallback(const QZAUDVOLUMERECORD*, LONG) { return tagQZAUDENDPOINTRESULT(0); }
tagQZAUDENDPOINTRESULT WINAPI CPageMicTestVista::ControlChangeCallback(const QZAUDCONTROLCHANGERECORD*, LONG) { return tagQZAUDENDPOINTRESULT(0); }
void CPageMicTestVista::DoDataExchange(CDataExchange* dx) { CPropertyPage::DoDataExchange(dx); }
void CPageMicTestVista::OnHScroll(UINT, UINT, CScrollBar*) {}
LRESULT CPageMicTestVista::OnVolumeNotice(WPARAM, LPARAM) { return 0; }
LRESULT CPageMicTestVista::OnControlChange(WPARAM, LPARAM) { return 0; }
LRESULT CPageMicTestVista::OnMonitorStatus(WPARAM, LPARAM) { return 0; }
void CPageMicTestVista::OnMuteClicked() {}
void CPageMicTestVista::OnToggleClicked() {}
void CPageMicTestVista::OnMicrophoneChanged() {}
