// Helpers of the class library's tests: message pumping and a guard that ends any modal
// loop a test leaves running, so that no test can block.
#pragma once

#include <windows.h>

#include <functional>

namespace classlib_test {

// Dispatches this thread's messages until `done` returns true or `timeoutMs` passes;
// returns `done()`.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 3000)
{
    DWORD start = GetTickCount();
    while (!done()) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done())
            break;
        if (GetTickCount() - start > timeoutMs)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

inline void PumpPending()
{
    PumpUntil([] { return false; }, 50);
}

// While alive: if a modal loop of this thread is still running after `timeoutMs`, every
// visible top-level window of the thread is sent IDCANCEL (ending dialogs and sheets) and
// Fired() turns true. The timer is a thread timer, dispatched by whatever loop runs.
class ModalWatchdog {
public:
    explicit ModalWatchdog(UINT timeoutMs = 5000)
    {
        s_fired = false;
        m_timer = SetTimer(nullptr, 0, timeoutMs, &ModalWatchdog::OnTimer);
    }
    ~ModalWatchdog() { KillTimer(nullptr, m_timer); }
    ModalWatchdog(const ModalWatchdog&) = delete;
    ModalWatchdog& operator=(const ModalWatchdog&) = delete;

    static bool Fired() { return s_fired; }

private:
    static BOOL CALLBACK CancelWindow(HWND hwnd, LPARAM)
    {
        if (IsWindowVisible(hwnd))
            PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD)
    {
        KillTimer(nullptr, id);
        s_fired = true;
        EnumThreadWindows(GetCurrentThreadId(), &CancelWindow, 0);
    }

    UINT_PTR m_timer;
    static inline bool s_fired = false;
};

} // namespace classlib_test
