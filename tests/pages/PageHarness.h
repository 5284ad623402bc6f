// Shows one page of the module in a modeless property sheet of the test's own, as a host
// sheet would, on a device of the simulated device server, and watches what the page sends
// to its sheet.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "afxwin.h"
#include "sim/CoreAudioSim.h"
#include "sim/MoxelSim.h"
#include "tests/device/TestWindow.h"

// A fresh simulated device and Core Audio stand-in per test, the module's en-US resources,
// an application object whose instance carries the module's logos, COM on the test thread;
// the test's page objects are released and neither simulator is left with anything alive.
class PageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Loads a scenario (SimLoadScenario) and takes the host's device and endpoint objects.
    void Device(const wchar_t* scenario, const wchar_t* device = L"dev", const wchar_t* endpoint = L"spk");
    // Loads Core Audio endpoints and properties (CaSimLoadScenario).
    static void CoreAudio(const wchar_t* scenario);
    // Releases the host's device and endpoint objects that Device took, for a test that
    // loads another device.
    void ReleaseHost();

    // Shows the page in a sheet of the test's own; returns the page window.
    HWND Show(CPropertyPage& page);
    // Takes a sheet made elsewhere (a host's sheet over the built module's pages) as the
    // test's sheet: its dialog keys are delivered, the dialogs that come up are told apart
    // from it and Close destroys it. m_page is then the page the test selects.
    void AdoptSheet(HWND sheet);
    // Destroys the sheet (and with it the page window), or the host of an embedded child.
    void Close();

    // ---- Child dialogs that a page embeds (the microphone sub-pages) ----
    // Creates the child from its template inside a host window of the test's own, at the
    // host's top-left corner, as the embedding page does, and shows it. Returns the child's
    // window, in which Control() then looks.
    HWND Embed(CDialog& child, UINT templateId);
    // The user drags a slider to position: the slider moves there and tells its parent
    // (WM_HSCROLL with TB_THUMBTRACK, TB_THUMBPOSITION and TB_ENDTRACK), as a trackbar does.
    void Slide(int id, int position) const;
    int SliderPosition(int id) const { return int(SendMessageW(Control(id), TBM_GETPOS, 0, 0)); }

    HWND Control(int id) const { return GetDlgItem(m_page, id); }
    // What a control of the page shows, by id; the HWND forms serve the controls of other
    // windows (a dialog the page opened).
    bool Visible(int id) const { return IsWindowVisible(Control(id)) != FALSE; }
    bool Enabled(int id) const { return IsWindowEnabled(Control(id)) != FALSE; }
    static bool Checked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }
    bool Checked(int id) const { return Checked(Control(id)); }
    // A control's rectangle in the page's client coordinates.
    RECT Rect(int id) const;
    // The user clicks a button or check box of the page.
    void Click(int id) const { SendMessageW(Control(id), BM_CLICK, 0, 0); }
    // The user picks entry index of a drop-down list: its selection changes and the page
    // hears of it.
    void Choose(int id, int index) const;
    // The texts of a drop-down list's entries, the item data of each, and the entry
    // selected (CB_ERR for none).
    static std::vector<std::wstring> Entries(HWND list);
    std::vector<std::wstring> Entries(int id) const { return Entries(Control(id)); }
    std::vector<DWORD_PTR> ItemData(int id) const;
    static int Selection(HWND list) { return int(SendMessageW(list, CB_GETCURSEL, 0, 0)); }
    int Selection(int id) const { return Selection(Control(id)); }
    // Delivers the messages waiting for this thread (and its windows).
    static void Pump();
    // The simulated server's call log, one call a line, and the number of times text
    // occurs in it.
    static std::wstring CallLog();
    static int LogCount(const wchar_t* text);

    std::wstring Text(int id) const;
    // A string of the module's satellite.
    static std::wstring StringOf(UINT id);
    // The folder of the test program, where the module, its satellites and the simulator's
    // programs lie beside it.
    static std::wstring ProgramFolder();
    static std::wstring ValueOf(const wchar_t* target, const wchar_t* key);
    // Waits until the server has delivered every event, pumping this thread's messages.
    static void Settle();

    // Runs action; a message box that comes up meanwhile is read and closed with OK.
    // Returns its text, empty when none came up.
    static std::wstring WithMessageBox(const std::function<void()>& action);
    // The caption of the message box that the last WithMessageBox closed.
    static std::wstring LastMessageBoxCaption();

    // Runs action, which opens a modal dialog; once the dialog shows, inside(dialog) runs
    // on this thread, from the dialog's own message loop. A dialog that is still open a
    // while after inside returned is closed with IDCANCEL. True when the dialog came up and
    // something other than that closed it.
    static bool WithDialog(const std::function<void()>& action, const std::function<void(HWND)>& inside);

    // The module id of the logo a bitmap static shows (127 to 133, told apart by their
    // sizes), 0 for none or another image.
    static int LogoShown(HWND bitmapStatic);

    // WM_COMMAND ID_HELP messages the sheet received since the page was shown.
    int HelpCommandsAtSheet() const;

    // Posts the registered window message of that name to every top-level window from
    // another process (MonitorBroadcast.exe beside the tests), as the maker's monitoring
    // libraries announce a change, and delivers what reached this thread. False when the
    // program could not run or failed.
    static bool BroadcastFromOutside(const wchar_t* message, WPARAM wParam, LPARAM lParam);

    IUnknown* m_device = nullptr;
    IUnknown* m_endpoint = nullptr;
    HWND m_sheet = nullptr;
    HWND m_page = nullptr;
    HWND m_host = nullptr;  // the window an embedded child lives in
    CWnd m_hostWnd;
};

// A page object built in storage of the test's own, for a test that shows that nothing
// reaches a page once it is gone. Destroy runs the page's destructor and then writes a
// window of the test's into the freed storage where the page kept its window handle:
// whatever still reads the gone object posts to that window. The storage lives as long as
// the program, since a component that kept a registration may call with it at any time.
template <class Page>
class CPageInStorage {
public:
    CPageInStorage() : m_page(new (Storage()) Page) {}
    ~CPageInStorage()
    {
        if (m_page)
            m_page->~Page();
    }
    CPageInStorage(const CPageInStorage&) = delete;
    CPageInStorage& operator=(const CPageInStorage&) = delete;

    Page& operator*() const { return *m_page; }

    void Destroy(HWND window)
    {
        void* slot = &static_cast<CWnd*>(m_page)->m_hWnd;
        m_page->~Page();
        m_page = nullptr;
        std::memcpy(slot, &window, sizeof(window));
    }

private:
    static void* Storage()
    {
        alignas(Page) static unsigned char storage[sizeof(Page)];
        return storage;
    }

    Page* m_page;
};

// A hidden window of the test thread that counts the messages of one id it receives.
class CMessageCounter : public CTestWindow {
public:
    explicit CMessageCounter(UINT message) : CTestWindow(L"PageTestMessageCounter", HWND_MESSAGE), m_message(message)
    {
    }
    int Count() const { return m_count; }

protected:
    bool Receive(UINT message, WPARAM, LPARAM) override
    {
        if (message != m_message)
            return false;
        ++m_count;
        return true;
    }

private:
    UINT m_message;
    int m_count = 0;
};
