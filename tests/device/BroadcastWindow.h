// A top-level window of the test thread that keeps the wParam of every registered message of
// one name it receives, as the receivers of the libraries' status broadcasts do.
#pragma once

#include <windows.h>

#include <vector>

#include "tests/device/TestWindow.h"

class CBroadcastWindow : public CTestWindow {
public:
    explicit CBroadcastWindow(const wchar_t* message)
        : CTestWindow(L"QuennetBroadcastTest", nullptr), m_message(RegisterWindowMessageW(message))
    {
    }

    // The wParams received since the last call, once the simulator has posted what it had to.
    std::vector<WPARAM> Take()
    {
        PumpAfterServer();
        std::vector<WPARAM> taken;
        taken.swap(m_received);
        return taken;
    }

private:
    bool Receive(UINT message, WPARAM wParam, LPARAM) override
    {
        if (message != m_message || message == 0)
            return false;
        m_received.push_back(wParam);
        return true;
    }

    UINT m_message;
    std::vector<WPARAM> m_received;
};
