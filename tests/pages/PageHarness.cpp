/*
 * Runs property pages and child dialogs on the test's own thread. Show, Embed or AdoptSheet brings
 * up the window under test, the action methods send it the messages that a user's input would
 * cause, and Close and ReleaseHost take everything down again. Window procedures and timer
 * callbacks get no pointer to the fixture, so what they share with it lies in file-level
 * variables, which hold one sheet, one message box watch and one dialog watch at a time. A modal
 * box or dialog blocks the code that opened it, so thread timers ticking in its message loop find
 * it and answer it.
 */
#include "PageHarness.h"

#include <commctrl.h>
#include <objbase.h>
#include <shlwapi.h>

#include <cwchar>

namespace {

HMODULE g_satellite = nullptr;
// The sheet on show, or null. PumpAll offers it the messages first, and both window searches skip
// it, because a property sheet has the dialog class "#32770" too.
HWND g_sheet = nullptr;
WNDPROC g_sheetProc = nullptr;
int g_helpCommands = 0;

LRESULT CALLBACK CountingSheetProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The test's sheet handles help itself, as a host sheet with help would; passed on,
    // the system's sheet would hand the command to the page again.
    if (message == WM_COMMAND && LOWORD(wParam) == ID_HELP) {
        ++g_helpCommands;
        return 0;
    }
    return CallWindowProcW(g_sheetProc, wnd, message, wParam, lParam);
}

// Empties the queue without waiting for more. A message that the sheet takes as dialog input must
// not be dispatched a second time; the rest go the usual way.
void PumpAll()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!g_sheet || !PropSheet_IsDialogMessage(g_sheet, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

struct BoxWatch {
    std::wstring text;
    std::wstring caption;
    bool closed = false;
} g_box;

// TRUE lets the enumeration go on, FALSE ends it. The closed flag stops a tick that comes before
// the posted IDOK has taken effect from answering again, so an action may raise one box only.
BOOL CALLBACK CloseMessageBox(HWND wnd, LPARAM)
{
    wchar_t cls[16] = {};
    GetClassNameW(wnd, cls, 16);
    if (wnd == g_sheet || wcscmp(cls, L"#32770") != 0 || !IsWindowVisible(wnd) || g_box.closed)
        return TRUE;
    wchar_t text[512] = {};
    // The text static of a system message box has the id -1, which is 0xFFFF in 16 bits.
    GetDlgItemTextW(wnd, 0xFFFF, text, 512);
    g_box.text = text;
    GetWindowTextW(wnd, text, 512);
    g_box.caption = text;
    g_box.closed = true;
    // Posted rather than sent, so that this callback returns before the box ends the loop that
    // called it.
    PostMessageW(wnd, WM_COMMAND, IDOK, 0);
    return FALSE;
}

void CALLBACK WatchForMessageBox(HWND, UINT, UINT_PTR, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), CloseMessageBox, 0);
}

struct DialogWatch {
    std::function<void(HWND)> inside;
    HWND dialog = nullptr;
    bool busy = false;   // inside() runs (and may pump messages, which ticks the timer)
    int ticksAfter = 0;
    bool forced = false;
} g_dialog;

// Ticks until the harness closes a dialog that inside() left open.
const int kTicksBeforeClosing = 100;

// Takes the first visible top-level dialog of the thread besides the sheet. A message box has the
// same window class and would be taken as well.
BOOL CALLBACK FindDialog(HWND wnd, LPARAM)
{
    wchar_t cls[16] = {};
    GetClassNameW(wnd, cls, 16);
    if (wnd == g_sheet || wcscmp(cls, L"#32770") != 0 || !IsWindowVisible(wnd))
        return TRUE;
    g_dialog.dialog = wnd;
    return FALSE;
}

// The first tick that finds a dialog runs inside() on it, once; later ticks count how long the
// dialog stays open after that.
void CALLBACK WatchForDialog(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_dialog.busy)
        return;
    if (!g_dialog.dialog) {
        EnumThreadWindows(GetCurrentThreadId(), FindDialog, 0);
        if (g_dialog.dialog) {
            // Without the flag, ticks during a long inside() would add to ticksAfter and could
            // cancel the dialog while inside() still works on it.
            g_dialog.busy = true;
            g_dialog.inside(g_dialog.dialog);
            g_dialog.busy = false;
        }
        return;
    }
    // Compared with ==, so the cancel is posted once. At 50 ms a tick, 100 ticks are about 5
    // seconds; ticks while the dialog is hidden do not count.
    if (IsWindow(g_dialog.dialog) && IsWindowVisible(g_dialog.dialog) && ++g_dialog.ticksAfter == kTicksBeforeClosing) {
        g_dialog.forced = true;
        PostMessageW(g_dialog.dialog, WM_COMMAND, IDCANCEL, 0);
    }
}

// The sizes of the module's logos (resources/mkresources.py).
const struct {
    // No two logos share both width and height, so LogoShown can go from a bitmap's size to its
    // id: 124 by 40 is 129, 116 by 40 is 130.
    int id;
    LONG width;
    LONG height;
} kLogoSizes[] = {{127, 160, 48}, {128, 120, 40}, {129, 124, 40}, {130, 116, 40},
                  {131, 96, 32},  {132, 112, 36}, {133, 80, 28}};

// The application object the pages find: its instance, this program, carries the module's
// logos (pages_tests.rc).
CWinApp* g_app = nullptr;

} // namespace

void PageTest::SetUpTestSuite()
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    // The pages' templates and strings come from the en-US satellite, as in the module.
    std::wstring path = ProgramFolder() + L"\\en-US\\Quennet.dll.mui";
    g_satellite = LoadLibraryW(path.c_str());
    ASSERT_NE(nullptr, g_satellite) << "the en-US satellite beside the tests";
    AfxSetResourceHandle(g_satellite);
    g_app = new CWinApp(L"pages_tests");
    g_app->m_hInstance = GetModuleHandleW(nullptr);
}

void PageTest::TearDownTestSuite()
{
    delete g_app;
    g_app = nullptr;
    // Set back before the satellite is unloaded, so that no resource lookup goes to a freed
    // module.
    AfxSetResourceHandle(GetModuleHandleW(nullptr));
    FreeLibrary(g_satellite);
    CoUninitialize();
}

void PageTest::SetUp()
{
    ASSERT_TRUE(SimReset());
    ASSERT_TRUE(CaSimReset());
    SimClearFaults();
    g_helpCommands = 0;
}

// The order matters: the page goes first, then the host's own references, then pending events are
// delivered. Only after that must the live counts be zero.
void PageTest::TearDown()
{
    Close();
    ReleaseHost();
    Settle();
    EXPECT_EQ(0, SimLiveObjects()) << "the page released every device object";
    EXPECT_EQ(0, SimLiveSinks()) << "the page unadvised every sink";
    EXPECT_EQ(0, CaSimLiveObjects()) << "the page released every Core Audio object";
}

void PageTest::CoreAudio(const wchar_t* scenario)
{
    ASSERT_TRUE(CaSimLoadScenario(scenario)) << CaSimLastError();
}

// Two points mapped from the screen make a rectangle in the page's client coordinates, the ones
// mouse messages to the page carry.
RECT PageTest::Rect(int id) const
{
    RECT rect = {};
    GetWindowRect(Control(id), &rect);
    MapWindowPoints(nullptr, m_page, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// CB_SETCURSEL sends no notification of its own, so the CBN_SELCHANGE of a user's choice is sent
// by hand.
void PageTest::Choose(int id, int index) const
{
    HWND list = Control(id);
    SendMessageW(list, CB_SETCURSEL, index, 0);
    SendMessageW(m_page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

std::vector<std::wstring> PageTest::Entries(HWND list)
{
    std::vector<std::wstring> entries;
    int count = int(SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // CB_GETLBTEXT takes no buffer size, so entries must be shorter than 128 characters.
        wchar_t text[128] = {};
        SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
    }
    return entries;
}

std::vector<DWORD_PTR> PageTest::ItemData(int id) const
{
    std::vector<DWORD_PTR> data;
    HWND list = Control(id);
    int count = int(SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        data.push_back(DWORD_PTR(SendMessageW(list, CB_GETITEMDATA, i, 0)));
    return data;
}

void PageTest::Pump()
{
    PumpAll();
}

int PageTest::LogCount(const wchar_t* text)
{
    std::wstring log = CallLog();
    int count = 0;
    // The search resumes one character on, so overlapping matches count: "aa" is found twice in
    // "aaa".
    for (size_t at = log.find(text); at != std::wstring::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

// A null name leaves that host object null. The pointers are overwritten without a release, so
// call ReleaseHost before loading another scenario.
void PageTest::Device(const wchar_t* scenario, const wchar_t* device, const wchar_t* endpoint)
{
    ASSERT_TRUE(SimLoadScenario(scenario)) << SimLastError();
    m_device = device ? SimGetDevice(device) : nullptr;
    m_endpoint = endpoint ? SimGetEndpoint(endpoint) : nullptr;
}

void PageTest::ReleaseHost()
{
    if (m_device)
        m_device->Release();
    if (m_endpoint)
        m_endpoint->Release();
    // Makes a second call harmless, as when a test has released the objects and TearDown does so
    // again.
    m_device = m_endpoint = nullptr;
}

HWND PageTest::Show(CPropertyPage& page)
{
    HPROPSHEETPAGE handle = CreatePropertySheetPageW(page.GetPSP().AsApi());
    PROPSHEETHEADERW header = {};
    header.dwSize = sizeof(header);
    // A modeless sheet makes PropertySheetW return at once with the window; its messages are then
    // handled only when the test pumps.
    header.dwFlags = PSH_MODELESS | PSH_NOAPPLYNOW;
    header.hInstance = GetModuleHandleW(nullptr);
    header.pszCaption = L"Host sheet";
    header.nPages = 1;
    header.phpage = &handle;
    g_helpCommands = 0;
    m_sheet = g_sheet = reinterpret_cast<HWND>(PropertySheetW(&header));
    if (!m_sheet)
        return nullptr;
    g_sheetProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(m_sheet, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingSheetProc)));
    PumpAll();
    m_page = PropSheet_GetCurrentPageHwnd(m_sheet);
    return m_page;
}

// The sheet is not subclassed, so its help commands are not counted, and m_page stays as it was.
// Close destroys this sheet like one from Show.
void PageTest::AdoptSheet(HWND sheet)
{
    m_sheet = g_sheet = sheet;
    g_helpCommands = 0;
    PumpAll();
}

void PageTest::Close()
{
    if (m_sheet) {
        DestroyWindow(m_sheet);
        PumpAll();
    }
    m_sheet = g_sheet = nullptr;
    if (m_host) {
        // The wrapper lets go of the window before it is destroyed.
        m_hostWnd.Detach();
        DestroyWindow(m_host);
        PumpAll();
        m_host = nullptr;
    }
    m_page = nullptr;
}

HWND PageTest::Embed(CDialog& child, UINT templateId)
{
    static const wchar_t kHostClass[] = L"PageHarnessHost";
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kHostClass;
    // From the second call on this fails because the class exists already; the result is ignored,
    // as the class stays usable.
    RegisterClassW(&wc);
    m_host = CreateWindowExW(WS_EX_CONTROLPARENT, kHostClass, L"Host page", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40,
                             40, 520, 360, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!m_host || !m_hostWnd.Attach(m_host))
        return nullptr;
    if (!child.Create(templateId, &m_hostWnd))
        return nullptr;
    child.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    PumpAll();
    m_page = child.GetSafeHwnd();
    return m_page;
}

// TBM_SETPOS does not notify the parent, so the scroll messages of a drag follow by hand: track,
// drop, end. They go to the slider's direct parent, which need not be m_page.
void PageTest::Slide(int id, int position) const
{
    HWND slider = Control(id);
    HWND parent = GetParent(slider);
    LPARAM from = reinterpret_cast<LPARAM>(slider);
    SendMessageW(slider, TBM_SETPOS, TRUE, position);
    SendMessageW(parent, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position), from);
    SendMessageW(parent, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), from);
    SendMessageW(parent, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), from);
}

std::wstring PageTest::Text(int id) const
{
    wchar_t text[512] = {};
    GetDlgItemTextW(m_page, id, text, 512);
    return text;
}

std::wstring PageTest::ProgramFolder()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    PathRemoveFileSpecW(path);
    return path;
}

std::wstring PageTest::StringOf(UINT id)
{
    CString text;
    text.LoadString(id);
    return text.GetString();
}

std::wstring PageTest::ValueOf(const wchar_t* target, const wchar_t* key)
{
    wchar_t value[256] = {};
    SimGetValue(target, key, value, 256);
    return value;
}

// Waits first and pumps second, so that messages the events posted to this thread are handled too.
void PageTest::Settle()
{
    EXPECT_TRUE(SimWaitIdle(5000)) << "the server delivered its events";
    PumpAll();
}

// The timer ticks only while the action pumps messages, as a box's own loop does. Without a box
// the result is empty; the caption stays readable until the next call.
std::wstring PageTest::WithMessageBox(const std::function<void()>& action)
{
    g_box = BoxWatch();
    UINT_PTR timer = SetTimer(nullptr, 0, 50, WatchForMessageBox);
    action();
    KillTimer(nullptr, timer);
    return g_box.text;
}

std::wstring PageTest::LastMessageBoxCaption()
{
    return g_box.caption;
}

std::wstring PageTest::CallLog()
{
    int length = SimGetCallLog(nullptr, 0);
    // One place more for the terminator, cut off again below: a log of 10 characters is read into
    // 11.
    std::wstring log(size_t(length) + 1, L'\0');
    SimGetCallLog(&log[0], length + 1);
    log.resize(size_t(length));
    return log;
}

// True only if a dialog appeared and closed without the harness's cancel; false when none
// appeared.
bool PageTest::WithDialog(const std::function<void()>& action, const std::function<void(HWND)>& inside)
{
    g_dialog = DialogWatch();
    g_dialog.inside = inside;
    UINT_PTR timer = SetTimer(nullptr, 0, 50, WatchForDialog);
    action();
    KillTimer(nullptr, timer);
    bool closedByOthers = g_dialog.dialog && !g_dialog.forced;
    // Also drops the copy of inside, whose captures may refer to the caller's locals.
    g_dialog = DialogWatch();
    return closedByOthers;
}

int PageTest::LogoShown(HWND bitmapStatic)
{
    HGDIOBJ image = reinterpret_cast<HGDIOBJ>(SendMessageW(bitmapStatic, STM_GETIMAGE, IMAGE_BITMAP, 0));
    BITMAP info = {};
    if (!image || !GetObjectW(image, sizeof(info), &info))
        return 0;
    for (const auto& logo : kLogoSizes)
        if (logo.width == info.bmWidth && logo.height == info.bmHeight)
            return logo.id;
    return 0;
}

int PageTest::HelpCommandsAtSheet() const
{
    PumpAll();
    return g_helpCommands;
}

bool PageTest::BroadcastFromOutside(const wchar_t* message, WPARAM wParam, LPARAM lParam)
{
    std::wstring program = ProgramFolder() + L"\\MonitorBroadcast.exe";
    // CreateProcessW may write to its command line, so this has to be a writable array.
    wchar_t command[512];
    swprintf(command, 512, L"\"%ls\" %ls 0x%lX 0x%lX", program.c_str(), message, static_cast<unsigned long>(wParam),
             static_cast<unsigned long>(lParam));
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(program.c_str(), command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    // The program's post reaches this thread's windows while it waits here.
    DWORD waited = WAIT_TIMEOUT;
    for (int round = 0; round < 200 && waited != WAIT_OBJECT_0; ++round) {
        // Wakes for the process's end, for new messages or after 50 ms, so 200 rounds wait 10
        // seconds at most.
        waited = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 50, QS_ALLINPUT);
        PumpAll();
    }
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    // Handles what was posted just before the program ended.
    PumpAll();
    return waited == WAIT_OBJECT_0 && exitCode == 0;
}
