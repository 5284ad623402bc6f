#include "host/Satellite.h"

#include "afxwin.h"
#include "host/Launchers.h"
#include "host/ModuleValues.h"
#include "host/UILanguage.h"
#include "resources/resource.h"

namespace {

int g_loaderAnswerForTest = -1;

} // namespace

BOOL LoaderReachesSatellite(HINSTANCE module)
{
    if (g_loaderAnswerForTest >= 0)
        return g_loaderAnswerForTest != 0;
    return module && FindResourceW(module, MAKEINTRESOURCEW(IDD_PP_CLOCK), RT_DIALOG) != nullptr;
}

BOOL InstallSatellite(LANGID language)
{
    ReleaseSatellite();
    wchar_t folder[MAX_PATH];
    if (!GetModuleDirectory(GetModuleInstance(), folder, MAX_PATH))
        return FALSE;
    HMODULE satellite = nullptr;
    int loaded = CUILanguage::LoadSatelliteFile(language, &satellite, folder);
    // From version 6 on the module stands in for the system's resource loader, which falls
    // back to the ultimate fallback language of the module's MUI record.
    if (loaded != 1 && CUILanguage::GetOSMajorVersion() >= 6)
        loaded = CUILanguage::LoadSatelliteFile(CUILanguage::kFallbackLanguage, &satellite, folder);
    if (loaded != 1)
        return FALSE;
    SetSatelliteModule(satellite);
    AfxSetResourceHandle(satellite);
    return TRUE;
}

void ReleaseSatellite()
{
    // Resource lookups go back to the module before the FreeLibrary below, which may unmap the
    // satellite.
    if (HINSTANCE module = GetModuleInstance())
        AfxSetResourceHandle(module);
    if (HMODULE satellite = GetSatelliteModule()) {
        SetSatelliteModule(nullptr);
        FreeLibrary(satellite);
    }
}

HMODULE HoldSatellite(HINSTANCE resources)
{
    if (!resources || resources != GetSatelliteModule())
        return nullptr;
    HMODULE held = nullptr;
    // This call also raises the satellite's reference count, which the FreeLibrary in
    // LetGoSatellite drops again.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(resources), &held))
        return nullptr;
    return held;
}

void LetGoSatellite(HMODULE held)
{
    if (held)
        FreeLibrary(held);
}

void SetLoaderReachesSatelliteForTest(int answer)
{
    g_loaderAnswerForTest = answer;
}
