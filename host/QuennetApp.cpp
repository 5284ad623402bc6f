#include "host/QuennetApp.h"

#include <shlwapi.h>

#include "host/ModuleValues.h"
#include "host/PageRegistry.h"
#include "host/SettingsPPS.h"
#include "host/UILanguage.h"

namespace {

// Deletion order at shut-down (and in PPUnInit).
const DWORD kExitDeleteOrder[] = {pages::kClock, pages::kJack, pages::kDecoder, pages::kSpdifIO,
                                  pages::kMicEffect, pages::kExactbit, pages::kHeadphones, pages::kDigital,
                                  pages::kEncoder, pages::kEncodeDTS, pages::kEncodeDDL, pages::kHdmi};

// The module's folder: its file name cut at the last path component.
bool ModuleFolder(HINSTANCE module, wchar_t (&folder)[MAX_PATH])
{
    DWORD length = GetModuleFileNameW(module, folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    return PathRemoveFileSpecW(folder) != FALSE || folder[0] != 0;
}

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

    if (CUILanguage::GetOSMajorVersion() == 5) {
        wchar_t folder[MAX_PATH];
        HMODULE satellite = nullptr;
        int loaded = ModuleFolder(m_hInstance, folder)
                         ? CUILanguage::LoadSatellite(GetLanguageInEffect(), &satellite, folder)
                         : 0;
        if (loaded == 1) {
            SetSatelliteModule(satellite);
            AfxSetResourceHandle(satellite);
        } else if (loaded != 3) {
            return FALSE;
        }
    }
    return CWinApp::InitInstance();
}

int CQuennetApp::ExitInstance()
{
    pages::DeletePages(kExitDeleteOrder, int(sizeof(kExitDeleteOrder) / sizeof(kExitDeleteOrder[0])));
    pages::ReleaseHostObjects();
    delete m_pSheet;
    m_pSheet = nullptr;
    if (GetModuleInstance())
        AfxSetResourceHandle(GetModuleInstance());
    if (HMODULE satellite = GetSatelliteModule()) {
        CUILanguage::FreeSatellite(satellite);
        SetSatelliteModule(nullptr);
    }
    return CWinApp::ExitInstance();
}

BOOL SetModuleLanguage(LANGID language)
{
    if (language == 0)
        return FALSE;
    if (language == 1034)
        language = 3082;
    if (language == GetLanguageInEffect())
        return TRUE;
    if (CUILanguage::GetOSMajorVersion() >= 6) {
        SetThreadUILanguage(language);
        SetLanguageInEffect(language);
        return TRUE;
    }
    // Resources come from the module itself until the new satellite is in place; a failed
    // load leaves them there.
    HINSTANCE module = GetModuleInstance();
    AfxSetResourceHandle(module);
    if (HMODULE old = GetSatelliteModule()) {
        CUILanguage::FreeSatellite(old);
        SetSatelliteModule(nullptr);
    }
    wchar_t folder[MAX_PATH];
    HMODULE satellite = nullptr;
    if (ModuleFolder(module, folder) && CUILanguage::LoadSatellite(language, &satellite, folder) == 1) {
        SetSatelliteModule(satellite);
        AfxSetResourceHandle(satellite);
    }
    SetLanguageInEffect(language);
    return TRUE;
}

AFX_MODULE_STATE* SetResourceModule(HINSTANCE resource)
{
    AfxSetResourceHandle(resource);
    return AfxGetModuleState();
}
