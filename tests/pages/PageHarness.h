// Shows one page of the module in a modeless property sheet of the test's own, as a host
// sheet would, on a device of the simulated device server, and watches what the page sends
// to its sheet.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

#include "afxwin.h"
#include "sim/MoxelSim.h"

// A fresh simulated device per test, the module's en-US resources, COM on the test thread;
// the test's page objects are released and the server is left with nothing alive.
class PageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Loads a scenario (SimLoadScenario) and takes the host's device and endpoint objects.
    void Device(const wchar_t* scenario, const wchar_t* device = L"dev", const wchar_t* endpoint = L"spk");

    // Shows the page in a sheet of the test's own; returns the page window.
    HWND Show(CPropertyPage& page);
    // Destroys the sheet (and with it the page window).
    void Close();

    HWND Control(int id) const { return GetDlgItem(m_page, id); }
    std::wstring Text(int id) const;
    static std::wstring ValueOf(const wchar_t* target, const wchar_t* key);
    // Waits until the server has delivered every event, pumping this thread's messages.
    static void Settle();

    // Runs action; a message box that comes up meanwhile is read and closed with OK.
    // Returns its text, empty when none came up.
    static std::wstring WithMessageBox(const std::function<void()>& action);
    // The caption of the message box that the last WithMessageBox closed.
    static std::wstring LastMessageBoxCaption();

    // The simulated server's call log, one call a line.
    static std::wstring CallLog();

    // WM_COMMAND ID_HELP messages the sheet received since the page was shown.
    int HelpCommandsAtSheet() const;

    IUnknown* m_device = nullptr;
    IUnknown* m_endpoint = nullptr;
    HWND m_sheet = nullptr;
    HWND m_page = nullptr;
};
