// A DLL whose application object reports its start-up and shut-down, for the tests of the
// class library's DLL start-up. InitInstance succeeds unless the environment variable
// CLASSLIB_TEST_INIT is "0". Each call appends a word to the environment variable
// CLASSLIB_TEST_TRACE, which outlives the DLL within the process.
#include "afxwin.h"

#include <cstdlib>
#include <new>

namespace {

// The thread whose next allocation in this DLL never returns (0: none), and the event set
// when it is stuck there.
DWORD volatile g_stuckThread = 0;
HANDLE g_stuck = nullptr;

// Looks up two windows; the second look-up, which makes a new temporary object under the
// window maps' lock, gets stuck in its allocation (the first has made the maps themselves).
DWORD WINAPI LookUpAWindow(LPVOID)
{
    CWnd::FromHandle(GetDesktopWindow());
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    g_stuckThread = GetCurrentThreadId();
    CWnd::FromHandle(window);
    return 0;
}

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

// The DLL's allocations, which stop for good in the thread chosen above.
void* operator new(std::size_t size)
{
    if (g_stuckThread && g_stuckThread == GetCurrentThreadId()) {
        SetEvent(g_stuck);
        Sleep(INFINITE);
    }
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

// Ends the process with exitCode while another thread is inside the class library's window
// look-up, which makes a temporary object under the window maps' lock: that thread is killed
// there, with the lock held, when the process ends.
extern "C" __declspec(dllexport) void StartupEndProcessDuringAWindowLookUp(UINT exitCode)
{
    g_stuck = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, LookUpAWindow, nullptr, 0, nullptr);
    if (!thread || WaitForSingleObject(g_stuck, 5000) != WAIT_OBJECT_0)
        ExitProcess(1);
    ExitProcess(exitCode);
}
