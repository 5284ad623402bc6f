// The module's winmm calls routed through the simulator's winmm view (sim/WinmmSim.h), for
// the device tests and the page tests alike, and a window that records the mixer change
// notifications it gets.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "device/mixer/WinmmApi.h"
#include "sim/MoxelSim.h"
#include "sim/WinmmSim.h"
#include "tests/device/MixerTest.h"
#include "tests/device/TestWindow.h"

// The value of each channel of a control of a simulated mixer, as the model holds it (at
// most eight).
inline std::vector<DWORD> Channels(const wchar_t* mixer, DWORD control)
{
    std::vector<DWORD> values(8);
    values.resize(static_cast<size_t>(MixSimGetChannels(mixer, control, values.data(), 8)));
    return values;
}

// For the object's life, Winmm() gives the simulator's view.
class CWinmmSimHook {
public:
    CWinmmSimHook()
    {
        if (WinmmSimGetApi(&m_api))
            SetWinmmApiForTests(&m_api);
    }
    ~CWinmmSimHook() { SetWinmmApiForTests(nullptr); }
    CWinmmSimHook(const CWinmmSimHook&) = delete;
    CWinmmSimHook& operator=(const CWinmmSimHook&) = delete;

    const WinmmApi& api() const { return m_api; }

private:
    WinmmApi m_api{};
};

// A hidden message window of the test thread that keeps every MM_MIXM_CONTROL_CHANGE it
// receives as (handle, control id).
class CNoticeWindow : public CTestWindow {
public:
    using Notice = std::pair<uintptr_t, DWORD>;

    CNoticeWindow() : CTestWindow(L"QuennetTestNoticeWindow", HWND_MESSAGE) {}

    // Waits until the server has posted everything it had to, pumps this thread's queue,
    // and hands over the notices received since the last call.
    std::vector<Notice> Take()
    {
        PumpAfterServer();
        std::vector<Notice> taken;
        taken.swap(m_notices);
        return taken;
    }

    static Notice Of(HMIXER mixer, DWORD control) { return Notice(reinterpret_cast<uintptr_t>(mixer), control); }

private:
    bool Receive(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != MM_MIXM_CONTROL_CHANGE)
            return false;
        m_notices.emplace_back(static_cast<uintptr_t>(wParam), static_cast<DWORD>(lParam));
        return true;
    }

    std::vector<Notice> m_notices;
};

// The mixer tests' fixture with the simulator's winmm view in place, and the check
// afterwards that every mixer handle was closed.
class WinmmTest : public MixerTest {
protected:
    void SetUp() override
    {
        MixerTest::SetUp();
        m_open = WinmmSimOpenHandles();
    }
    void TearDown() override
    {
        EXPECT_EQ(m_open, WinmmSimOpenHandles()) << "mixer handles still open\n" << CallLog();
        MixerTest::TearDown();
    }

private:
    CWinmmSimHook m_hook;
    LONG m_open = 0;
};
