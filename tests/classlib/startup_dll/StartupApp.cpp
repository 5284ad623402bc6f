// A DLL whose application object reports its start-up and shut-down, for the tests of the
// class library's DLL start-up. InitInstance succeeds unless the environment variable
// CLASSLIB_TEST_INIT is "0". Each call appends a word to the environment variable
// CLASSLIB_TEST_TRACE, which outlives the DLL within the process.
#include "afxwin.h"

namespace {

void Trace(const wchar_t* word)
{
    wchar_t trace[256] = L"";
    GetEnvironmentVariableW(L"CLASSLIB_TEST_TRACE", trace, 256);
    if (trace[0])
        wcscat_s(trace, L" ");
    wcscat_s(trace, word);
    SetEnvironmentVariableW(L"CLASSLIB_TEST_TRACE", trace);
}

class CStartupApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        // The handles start-up promises are in place before InitInstance runs.
        bool handlesSet = m_hInstance && AfxGetInstanceHandle() == m_hInstance &&
                          AfxGetResourceHandle() == m_hInstance && AfxGetApp() == this;
        Trace(handlesSet ? L"init" : L"init-without-handles");
        wchar_t wanted[8] = L"";
        GetEnvironmentVariableW(L"CLASSLIB_TEST_INIT", wanted, 8);
        return wcscmp(wanted, L"0") != 0;
    }
    int ExitInstance() override
    {
        Trace(L"exit");
        return CWinApp::ExitInstance();
    }
};

CStartupApp theApp;

} // namespace

// What an export of the module sees inside its module-state scope: the module's instance
// handle, and whether the module's own activation context (from its manifest resource 2)
// is the active one.
extern "C" __declspec(dllexport) BOOL StartupScopeReport(HINSTANCE* instance)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    *instance = AfxGetInstanceHandle();
    HANDLE active = nullptr;
    GetCurrentActCtx(&active);
    if (active)
        ReleaseActCtx(active);
    HANDLE own = AfxGetModuleActCtx(AfxGetStaticModuleState());
    return own != INVALID_HANDLE_VALUE && active == own;
}
