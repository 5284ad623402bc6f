// The application object and the module state.
//
// Every module linking the class library (the DLL, a test program) has one module state:
// its instance handle, its resource module (where templates and strings are loaded from;
// a satellite resource file once start-up has installed one), its application object and
// its activation context. A module-state scope (AFX_MANAGE_STATE) makes a module's state
// the current one for the calling thread and activates the module's activation context
// until the scope ends; it may be opened on any thread, including callback threads of
// other components, and nests.
#pragma once

#include <windows.h>

#include "afxmsgmap.h"

class CWinApp;

struct AFX_MODULE_STATE {
    // `module` is the module whose manifest resource 2 gives the activation context; NULL
    // for a state without one.
    explicit AFX_MODULE_STATE(HMODULE module = nullptr)
        : m_hModule(module), m_hCurrentInstanceHandle(module), m_hCurrentResourceHandle(module)
    {
    }

    HMODULE m_hModule;
    HINSTANCE m_hCurrentInstanceHandle;
    HINSTANCE m_hCurrentResourceHandle;
    CWinApp* m_pCurrentWinApp = nullptr;
    // NULL until first asked for (AfxGetModuleActCtx); INVALID_HANDLE_VALUE when the module
    // has no usable manifest resource 2.
    HANDLE volatile m_hActCtx = nullptr;
};

// The calling module's own state.
AFX_MODULE_STATE* AfxGetStaticModuleState();
// The state current on this thread: that of the innermost open scope, else the calling
// module's own.
AFX_MODULE_STATE* AfxGetModuleState();

// The state's activation context, created on first use from manifest resource 2 of its
// module; INVALID_HANDLE_VALUE when there is none. Safe to call from any thread.
HANDLE AfxGetModuleActCtx(AFX_MODULE_STATE* state);
BOOL AfxActivateActCtx(HANDLE actCtx, ULONG_PTR* cookie);
BOOL AfxDeactivateActCtx(DWORD flags, ULONG_PTR cookie);

// Module-state scope: makes `state` current on this thread and activates its activation
// context; the destructor deactivates it (with the cookie of the activation) and restores
// the state that was current before, on every way out of the enclosing block.
class AFX_MAINTAIN_STATE2 {
public:
    explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state);
    ~AFX_MAINTAIN_STATE2();
    AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
    AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

private:
    AFX_MODULE_STATE* m_pPrevModuleState;
    ULONG_PTR m_ulActCtxCookie = 0;
    BOOL m_bValidActCtxCookie = FALSE;
};

#define AFX_MANAGE_STATE(state) AFX_MAINTAIN_STATE2 afxManageState_(state)

// The application object of the current module state (NULL when the module has none).
CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
// Where dialog templates, strings and other resources of the current module are loaded
// from; the module itself unless start-up installed a satellite resource file. Inside a
// resource scope (below), the scope's module.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE resource);

// Resource scope: for the life of the object, AfxGetResourceHandle on this thread answers
// `resource` for the module state current at its opening, whatever AfxSetResourceHandle
// sets meanwhile; afterwards the state's own resource module counts again. NULL changes
// nothing. Nests. A window made from a template handles each message inside one
// (CWnd::m_hResourceModule).
class CResourceScope {
public:
    explicit CResourceScope(HINSTANCE resource);
    ~CResourceScope();
    CResourceScope(const CResourceScope&) = delete;
    CResourceScope& operator=(const CResourceScope&) = delete;

private:
    AFX_MODULE_STATE* m_pPrevState;
    HINSTANCE m_hPrevResource;
};

// Releases what the class library holds for the calling module (window classes it
// registered, its activation context, temporary window objects). The DLL start-up calls it
// when the module is unloaded while the process goes on.
void AfxTermModule();

// The module's application object: one static instance per module. The DLL start-up runs
// InitInstance when the module is loaded and ExitInstance when it is unloaded.
class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(LPCWSTR appName = nullptr);
    ~CWinApp() override;

    // Called by the DLL start-up when the module is loaded; FALSE makes the load fail
    // (ExitInstance runs first).
    virtual BOOL InitInstance();
    // Called by the DLL start-up when the module is unloaded (or its load failed); returns
    // the module's exit code.
    virtual int ExitInstance();

    HINSTANCE m_hInstance = nullptr;  // the module, set before InitInstance runs
    LPCWSTR m_pszAppName;

    DECLARE_MESSAGE_MAP()
};
