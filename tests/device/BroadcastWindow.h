// A top-level window of the test thread that keeps the wParam of every registered message of
// one name it receives, as the receivers of the libraries' status broadcasts do.
#pragma once

#include <windows.h>

#include <vector>

#include <gtest/gtest.h>

#include "sim/MoxelSim.h"

class CBroadcastWindow {
public:
    explicit CBroadcastWindow(const wchar_t* message) : m_message(RegisterWindowMessageW(message))
    {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"QuennetBroadcastTest";
        RegisterClassW(&windowClass);  // fails harmlessly once registered
        m_window = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                   windowClass.hInstance, this);
    }
    ~CBroadcastWindow() { DestroyWindow(m_window); }
    CBroadcastWindow(const CBroadcastWindow&) = delete;
    CBroadcastWindow& operator=(const CBroadcastWindow&) = delete;

    HWND get() const { return m_window; }

    // Waits until the simulator has posted what it had to, pumps this thread's queue and
    // hands over the wParams received since the last call.
    std::vector<WPARAM> Take()
    {
        EXPECT_TRUE(SimWaitIdle(5000));
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        std::vector<WPARAM> taken;
        taken.swap(m_received);
        return taken;
    }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<CBroadcastWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && message == self->m_message && message != 0) {
            self->m_received.push_back(wParam);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    UINT m_message;
    HWND m_window = nullptr;
    std::vector<WPARAM> m_received;
};
