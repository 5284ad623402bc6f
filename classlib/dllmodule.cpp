// The DLL start-up of the class library. Compiled into each DLL that has an application
// object, never into the static library (an executable has its own entry point).
//
// On load: the module becomes its own instance and resource module, then the application
// object's InitInstance runs; FALSE runs ExitInstance and fails the load. On unload:
// ExitInstance runs (once, and only after a successful InitInstance), then the class
// library releases what it holds for the module, unless the process is ending: the system
// then takes everything back itself, and the library's locks may be held by threads that
// the end of the process killed midway. When a thread ends, the library deletes the
// temporary window objects it made for that thread. No exception leaves DllMain.
#include <windows.h>

#include "afxapp.h"
#include "afximpl.h"

namespace {

// TRUE between a successful InitInstance and the ExitInstance of the unload. A failed
// load reaches DllMain's detach as well (from the run time and from the loader); the flag
// keeps ExitInstance from running a second time then.
bool g_appRunning = false;

BOOL ProcessAttach(HINSTANCE instance)
{
    AFX_MODULE_STATE* state = AfxGetStaticModuleState();
    state->m_hModule = instance;
    state->m_hCurrentInstanceHandle = instance;
    state->m_hCurrentResourceHandle = instance;
    CWinApp* app = state->m_pCurrentWinApp;
    if (!app)
        return TRUE;
    app->m_hInstance = instance;

    BOOL started = FALSE;
    try {
        started = app->InitInstance();
    } catch (...) {
        started = FALSE;
    }
    if (!started) {
        try {
            app->ExitInstance();
        } catch (...) {
        }
        AfxTermModule();
        return FALSE;
    }
    g_appRunning = true;
    return TRUE;
}

void ProcessDetach(bool processEnding)
{
    if (g_appRunning) {
        g_appRunning = false;
        if (CWinApp* app = AfxGetStaticModuleState()->m_pCurrentWinApp) {
            try {
                app->ExitInstance();
            } catch (...) {
            }
        }
    }
    if (!processEnding)
        AfxTermModule();
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    try {
        if (reason == DLL_PROCESS_ATTACH)
            return ProcessAttach(instance);
        // `reserved` is not NULL when the process is ending, NULL for FreeLibrary.
        if (reason == DLL_PROCESS_DETACH)
            ProcessDetach(reserved != nullptr);
        if (reason == DLL_THREAD_DETACH)
            afx_impl::DeleteThreadTemporaryWindows();
    } catch (...) {
        return FALSE;
    }
    return TRUE;
}
