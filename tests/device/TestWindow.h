// A window of the test thread that hands every message it receives to Receive: the base of
// the windows that record the notices and broadcasts the simulator sends.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "sim/MoxelSim.h"

class CTestWindow {
public:
    CTestWindow(const CTestWindow&) = delete;
    CTestWindow& operator=(const CTestWindow&) = delete;

    HWND get() const { return m_window; }

protected:
    // parent: HWND_MESSAGE for a message-only window; NULL for a top-level one, which
    // broadcasts reach.
    CTestWindow(const wchar_t* className, HWND parent)
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = className;
        RegisterClassW(&windowClass);  // fails harmlessly once registered
        m_window = CreateWindowExW(0, className, L"", parent ? 0 : WS_POPUP, 0, 0, 0, 0, parent, nullptr,
                                   windowClass.hInstance, nullptr);
        // Only the finished object receives.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    virtual ~CTestWindow()
    {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }

    // true when the message was taken (the window then answers 0).
    virtual bool Receive(UINT message, WPARAM wParam, LPARAM lParam) = 0;

    // Waits until the server has delivered and posted everything, and pumps this thread's
    // queue.
    static void PumpAfterServer()
    {
        EXPECT_TRUE(SimWaitIdle(5000));
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<CTestWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && self->Receive(message, wParam, lParam))
            return 0;
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HWND m_window = nullptr;
};
