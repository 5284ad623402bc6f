#include "afxapp.h"

#include "afximpl.h"

// The image base of the module this copy of the class library is linked into.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

// The state made current by the innermost open scope on this thread; NULL outside scopes.
thread_local AFX_MODULE_STATE* t_currentState = nullptr;
// The resource module of the innermost open resource scope on this thread and the state it
// was opened for; NULL outside resource scopes.
thread_local HINSTANCE t_scopedResource = nullptr;
thread_local AFX_MODULE_STATE* t_scopedState = nullptr;

} // namespace

AFX_MODULE_STATE* AfxGetStaticModuleState()
{
    // Built on first use so that the application object's constructor (another static
    // object) finds it; trivially destructible, so it outlives every static destructor.
    static AFX_MODULE_STATE state(reinterpret_cast<HMODULE>(&__ImageBase));
    return &state;
}

AFX_MODULE_STATE* AfxGetModuleState()
{
    return t_currentState ? t_currentState : AfxGetStaticModuleState();
}

HANDLE AfxGetModuleActCtx(AFX_MODULE_STATE* state)
{
    if (!state)
        return INVALID_HANDLE_VALUE;
    HANDLE known = state->m_hActCtx;
    if (known)
        return known;

    HANDLE created = INVALID_HANDLE_VALUE;
    wchar_t path[MAX_PATH];
    if (state->m_hModule) {
        DWORD length = GetModuleFileNameW(state->m_hModule, path, MAX_PATH);
        if (length > 0 && length < MAX_PATH) {
            ACTCTXW ctx = {};
            ctx.cbSize = sizeof(ctx);
            ctx.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
            ctx.lpSource = path;
            ctx.hModule = state->m_hModule;
            ctx.lpResourceName = MAKEINTRESOURCEW(2);
            created = CreateActCtxW(&ctx);
        }
    }
    // Two threads may get here at once: the first to store wins, the other's is released.
    HANDLE previous = InterlockedCompareExchangePointer(&state->m_hActCtx, created, nullptr);
    if (previous) {
        if (created != INVALID_HANDLE_VALUE)
            ReleaseActCtx(created);
        return previous;
    }
    return created;
}

BOOL AfxActivateActCtx(HANDLE actCtx, ULONG_PTR* cookie)
{
    return ActivateActCtx(actCtx, cookie);
}

BOOL AfxDeactivateActCtx(DWORD flags, ULONG_PTR cookie)
{
    return DeactivateActCtx(flags, cookie);
}

AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state) : m_pPrevModuleState(t_currentState)
{
    t_currentState = state;
    HANDLE actCtx = AfxGetModuleActCtx(state);
    if (actCtx != INVALID_HANDLE_VALUE)
        m_bValidActCtxCookie = AfxActivateActCtx(actCtx, &m_ulActCtxCookie);
}

AFX_MAINTAIN_STATE2::~AFX_MAINTAIN_STATE2()
{
    if (m_bValidActCtxCookie)
        AfxDeactivateActCtx(0, m_ulActCtxCookie);
    t_currentState = m_pPrevModuleState;
}

CWinApp* AfxGetApp()
{
    return AfxGetModuleState()->m_pCurrentWinApp;
}

HINSTANCE AfxGetInstanceHandle()
{
    return AfxGetModuleState()->m_hCurrentInstanceHandle;
}

HINSTANCE AfxGetResourceHandle()
{
    AFX_MODULE_STATE* state = AfxGetModuleState();
    return t_scopedResource && t_scopedState == state ? t_scopedResource : state->m_hCurrentResourceHandle;
}

void AfxSetResourceHandle(HINSTANCE resource)
{
    AfxGetModuleState()->m_hCurrentResourceHandle = resource;
}

CResourceScope::CResourceScope(HINSTANCE resource) : m_pPrevState(t_scopedState), m_hPrevResource(t_scopedResource)
{
    if (resource) {
        t_scopedResource = resource;
        t_scopedState = AfxGetModuleState();
    }
}

CResourceScope::~CResourceScope()
{
    t_scopedResource = m_hPrevResource;
    t_scopedState = m_pPrevState;
}

void AfxTermModule()
{
    afx_impl::DeleteTemporaryWindows();
    afx_impl::UnregisterWndClasses();
    AFX_MODULE_STATE* state = AfxGetStaticModuleState();
    HANDLE actCtx = InterlockedExchangePointer(&state->m_hActCtx, nullptr);
    if (actCtx && actCtx != INVALID_HANDLE_VALUE)
        ReleaseActCtx(actCtx);
}

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCWSTR appName) : m_pszAppName(appName)
{
    AfxGetStaticModuleState()->m_pCurrentWinApp = this;
}

CWinApp::~CWinApp()
{
    AFX_MODULE_STATE* state = AfxGetStaticModuleState();
    if (state->m_pCurrentWinApp == this)
        state->m_pCurrentWinApp = nullptr;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return 0;
}
