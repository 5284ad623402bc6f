#include "host/QuennetApp.h"

#include "host/Launchers.h"
#include "host/ModuleValues.h"
#include "host/PageRegistry.h"
#include "host/Satellite.h"
#include "host/SettingsPPS.h"
#include "host/UILanguage.h"

namespace {

// Deletion order at shut-down (and in PPUnInit).
const DWORD kExitDeleteOrder[] = {pages::kClock, pages::kJack, pages::kDecoder, pages::kSpdifIO,
                                  pages::kMicEffect, pages::kExactbit, pages::kHeadphones, pages::kDigital,
                                  pages::kEncoder, pages::kEncodeDTS, pages::kEncodeDDL, pages::kHdmi};

const LANGID kSpanishTraditional = 1034;
const LANGID kSpanishModern = 3082;

} // namespace

CQuennetApp theApp;

BEGIN_MESSAGE_MAP(CQuennetApp, CWinApp)
END_MESSAGE_MAP()

CQuennetApp::CQuennetApp() : CWinApp(nullptr)
{
}

CQuennetApp::~CQuennetApp() = default;

BOOL CQuennetApp::InitInstance()
{
    m_pSheet = nullptr;
    m_bActive = FALSE;
    SetModuleInstance(m_hInstance);
    SetLanguageInEffect(CUILanguage::GetPreferredLanguage());
    CUILanguage::ApplyThreadUILanguage();

    DWORD major = CUILanguage::GetOSMajorVersion();
    if (major == 5) {
        wchar_t folder[MAX_PATH];
        HMODULE satellite = nullptr;
        int loaded = GetModuleDirectory(m_hInstance, folder, MAX_PATH)
                         ? CUILanguage::LoadSatellite(GetLanguageInEffect(), &satellite, folder)
                         : 0;
        if (loaded == 1) {
            SetSatelliteModule(satellite);
            AfxSetResourceHandle(satellite);
        } else if (loaded != 3) {
            return FALSE;
        }
    } else if (major >= 6 && !LoaderReachesSatellite(m_hInstance)) {
        // The loader selects no satellite: the module takes its own (en-US when the
        // language's is missing). None at all does not stop the module here; the module then
        // serves resources.
        InstallSatellite(GetLanguageInEffect());
    }
    return CWinApp::InitInstance();
}

int CQuennetApp::ExitInstance()
{
    pages::DeletePages(kExitDeleteOrder, int(sizeof(kExitDeleteOrder) / sizeof(kExitDeleteOrder[0])));
    pages::ReleaseHostObjects();
    delete m_pSheet;
    m_pSheet = nullptr;
    ReleaseSatellite();
    return CWinApp::ExitInstance();
}

BOOL SetModuleLanguage(LANGID language)
{
    if (language == 0)
        return FALSE;
    if (language == kSpanishTraditional)
        language = kSpanishModern;
    if (language == GetLanguageInEffect())
        return TRUE;
    if (CUILanguage::GetOSMajorVersion() >= 6) {
        CUILanguage::SetThreadLanguage(language);
        SetLanguageInEffect(language);
        if (LoaderReachesSatellite(GetModuleInstance())) {
            // The loader serves the new language through the module: a satellite that the
            // module loaded itself for an earlier one goes (pages built from it keep it).
            ReleaseSatellite();
            return TRUE;
        }
    }
    // Resources come from the module itself until the new satellite is in place; a failed
    // load leaves them there. Pages built from the old satellite keep it until they go.
    InstallSatellite(language);
    SetLanguageInEffect(language);
    return TRUE;
}

AFX_MODULE_STATE* SetResourceModule(HINSTANCE resource)
{
    AfxSetResourceHandle(resource);
    return AfxGetModuleState();
}
