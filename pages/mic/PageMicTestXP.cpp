#include "pages/mic/PageMicTestXP.h"

#include "resources/resource.h"

IMPLEMENT_DYNCREATE(CPageMicTestXP, CPropertyPage)

BEGIN_MESSAGE_MAP(CPageMicTestXP, CPropertyPage)
END_MESSAGE_MAP()

CPageMicTestXP::CPageMicTestXP() : CPropertyPage(IDD_MIC_TEST_XP) {}
CPageMicTestXP::~CPageMicTestXP() { Uninit(); }

void CPageMicTestXP::SetDevices(IUnknown*, IUnknown*) {}
void CPageMicTestXP::SetEndpointIds(LPCWSTR, LPCWSTR) {}
int CPageMicTestXP::SetEndpoints(IUnknown*, IUnknown*) { return 0; }
void CPageMicTestXP::StopMonitoring() {}
void CPageMicTestXP::Uninit() {}
BOOL CPageMicTestXP::OnInitDialog() { return CPropertyPage::OnInitDialog(); }
BOOL CPageMicTestXP::GetNameKey(LPCWSTR, CString&) { return FALSE; }
BOOL CPageMicTestXP::ProductNameMatches(LPCWSTR, LPCWSTR) { return FALSE; }
void CPageMicTestXP::DoDataExchange(CDataExchange* dx) { CPropertyPage::DoDataExchange(dx); }
void CPageMicTestXP::OnHScroll(UINT, UINT, CScrollBar*) {}
LRESULT CPageMicTestXP::OnMixerControlChange(WPARAM, LPARAM) { return 0; }
void CPageMicTestXP::OnSelectInput1() {}
void CPageMicTestXP::OnSelectInput2() {}
void CPageMicTestXP::OnToggleMonitoring() {}
