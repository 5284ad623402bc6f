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

// A fresh simulated device per test, the module's en-US resources, an application object
// whose instance carries the module's logos, COM on the test thread;
// the test's page objects are released and the server is left with nothing alive.
class PageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Loads a scenario (SimLoadScenario) and takes the host's device and endpoint objects.
    void Device(const wchar_t* scenario, const wchar_t* device = L"dev", const wchar_t* endpoint = L"spk");

    // Releases the host's device and endpoint objects that Device took, for a test that
    // loads another device.
    void ReleaseHost();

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

    // Runs action, which opens a modal dialog; once the dialog shows, inside(dialog) runs
    // on this thread, from the dialog's own message loop. A dialog that is still open a
    // while after inside returned is closed with IDCANCEL. True when the dialog came up and
    // something other than that closed it.
    static bool WithDialog(const std::function<void()>& action, const std::function<void(HWND)>& inside);

    // The module id of the decoder logo a bitmap static shows (131 to 133, told apart by
    // their sizes), 0 for none or another image.
    static int LogoShown(HWND bitmapStatic);

    // WM_COMMAND ID_HELP messages the sheet received since the page was shown.
    int HelpCommandsAtSheet() const;

    IUnknown* m_device = nullptr;
    IUnknown* m_endpoint = nullptr;
    HWND m_sheet = nullptr;
    HWND m_page = nullptr;
};
