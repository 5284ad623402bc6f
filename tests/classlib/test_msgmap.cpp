// Message maps and window objects: which handler a message reaches, through real windows.
#include <gtest/gtest.h>

#include <windows.h>
#include <mmsystem.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "afxwin.h"
#include "test_support.h"

namespace {

// Sends real window messages to probe windows and compares what their handlers log with the
// expected entries. CBaseProbe and CProbe have chained message maps and one shared log, so a test
// can tell whether the derived map, the base map or neither answered. The fixture makes the window
// and drops the creation entries; Take then empties the log at each check. The WindowObject tests
// instead follow the tie between a CWnd object and its window through refusal, subclassing,
// temporary objects and destruction. The globals serve the map entry and the plain callback, which
// cannot hold test locals, so the tests set them before use.
UINT g_lateMessage = 0;  // registered by the test after the window exists

// A base class with its own map, so that the derived map can override and fall back.
class CBaseProbe : public CWnd {
public:
    // Handlers of both classes append here in the order they run, so comparing the whole vector
    // checks the order as well as the choice of handler.
    std::vector<std::string> log;

protected:
    void OnBaseCommand() { log.push_back("base 100"); }
    void OnCommandBoth() { log.push_back("base 101"); }
    // The result 11 differs from the 0 of default processing, so the sender can tell that this
    // handler's answer came back.
    LRESULT OnBaseApp(WPARAM wParam, LPARAM) { log.push_back("base app " + std::to_string(wParam)); return 11; }
    DECLARE_MESSAGE_MAP()
};

// 100 and WM_APP + 1 are mapped only here and test the fall-back from the derived map; 101 is in
// both maps and tests hiding.
BEGIN_MESSAGE_MAP(CBaseProbe, CWnd)
    ON_COMMAND(100, OnBaseCommand)
    ON_COMMAND(101, OnCommandBoth)
    ON_MESSAGE(WM_APP + 1, OnBaseApp)
END_MESSAGE_MAP()

class CProbe : public CBaseProbe {
public:
    // Makes OnCreate answer -1, on which Windows destroys the new window and the creation call
    // returns NULL.
    bool failCreate = false;
    std::wstring createdName;

    // Sees every command before the map does (as a page that opens dialogs from its logos).
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The low word of wParam is the command id. Logging it before the map is searched leaves a
        // trace even of commands nobody handles: id 201 yields just "command 201".
        log.push_back("command " + std::to_string(LOWORD(wParam)));
        // The map look-up happens in the base call; without it no ON_COMMAND or notification entry
        // would run.
        return CBaseProbe::OnCommand(wParam, lParam);
    }

protected:
    // Not virtual: this runs instead of the base function of the same name because the derived
    // map's entry for 101 is found first.
    void OnCommandBoth() { log.push_back("derived 101"); }
    void OnClicked() { log.push_back("clicked 200"); }
    void OnSelChange() { log.push_back("selchange 200"); }
    void OnRange(UINT id) { log.push_back("range " + std::to_string(id)); }
    void OnHelpCommand() { log.push_back("help"); }
    // Returns the sum so that one number checks both arguments and the result: 3 and 4 must come
    // back as 7.
    LRESULT OnUser(WPARAM wParam, LPARAM lParam) { log.push_back("user"); return LRESULT(wParam + lParam); }
    LRESULT OnMixer(WPARAM, LPARAM lParam) { log.push_back("mixer " + std::to_string(lParam)); return 0; }
    LRESULT OnLate(WPARAM wParam, LPARAM) { log.push_back("late " + std::to_string(wParam)); return 77; }
    LRESULT OnThrow(WPARAM, LPARAM) { throw std::runtime_error("handler failed"); }
    void OnTimer(UINT_PTR id) { log.push_back("timer " + std::to_string(id)); }
    BOOL OnHelpInfo(HELPINFO* info) { log.push_back("helpinfo " + std::to_string(info->iCtrlId)); return TRUE; }
    int OnCreate(LPCREATESTRUCT cs)
    {
        // lpszName may be null for a window created without a title, and a std::wstring must not
        // be assigned a null pointer.
        createdName = cs->lpszName ? cs->lpszName : L"";
        log.push_back("create");
        return failCreate ? -1 : CBaseProbe::OnCreate(cs);
    }
    void OnDestroy()
    {
        // The object must still be bound while WM_DESTROY is handled; the alternative text makes a
        // too early release show up in the log.
        log.push_back(m_hWnd ? "destroy" : "destroy without window");
        CBaseProbe::OnDestroy();
    }
    // By this call the binding must be gone, the reverse of OnDestroy, so here a handle that is
    // still set is the unexpected case.
    void PostNcDestroy() override { log.push_back(m_hWnd ? "postncdestroy with window" : "postncdestroy"); }
    DECLARE_MESSAGE_MAP()
};

// The two entries for id 200 differ only in notification code, and the range entry covers 300, 301
// and 302. The registered-message entry names the variable g_lateMessage, whose value is still 0
// when the window is created.
BEGIN_MESSAGE_MAP(CProbe, CBaseProbe)
    ON_COMMAND(101, OnCommandBoth)
    ON_BN_CLICKED(200, OnClicked)
    ON_CBN_SELCHANGE(200, OnSelChange)
    ON_CONTROL_RANGE(BN_CLICKED, 300, 302, OnRange)
    ON_COMMAND(ID_HELP, OnHelpCommand)
    ON_MESSAGE(WM_USER + 3000, OnUser)
    ON_MESSAGE(MM_MIXM_CONTROL_CHANGE, OnMixer)
    ON_MESSAGE(WM_APP + 9, OnThrow)
    ON_REGISTERED_MESSAGE(g_lateMessage, OnLate)
    ON_WM_TIMER()
    ON_WM_HELPINFO()
    ON_WM_CREATE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

class MessageMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(probe.CreateEx(0, AfxRegisterWndClass(0), L"probe", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        // A real control window as the sender of control notifications.
        button = CreateWindowExW(0, L"BUTTON", L"b", WS_CHILD | BS_PUSHBUTTON, 0, 0, 5, 5, probe, HMENU(200),
                                 nullptr, nullptr);
        ASSERT_NE(nullptr, button);
        // Creation has already logged "create"; left in, it would appear in the first Take of each
        // test.
        probe.log.clear();
    }
    void TearDown() override { probe.DestroyWindow(); }

    // Swapping with an empty vector returns the entries and clears the log in one step, so each
    // check sees only what came after the previous one.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(probe.log);
        return taken;
    }

    CProbe probe;
    HWND button = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(MessageMapTest, CommandsReachTheEntryOfTheirCodeAndId)
{
    struct Case {
        const char* name;
        WORD code;
        WORD id;
        // Chooses whether lParam carries the button's handle. The button also stands in as sender
        // for ids such as 300, because the entries are matched by the id and code in wParam.
        bool fromControl;
        Log expected;
    };
    // An accelerator puts 1 in the high word, which is also the value of CBN_SELCHANGE; the zero
    // lParam marks it as a command without a control.
    const Case cases[] = {
        {"command of the base map", 0, 100, false, {"command 100", "base 100"}},
        {"derived entry hides the base one", 0, 101, false, {"command 101", "derived 101"}},
        {"accelerator counts as a command", 1, 100, false, {"command 100", "base 100"}},
        {"button click", BN_CLICKED, 200, true, {"command 200", "clicked 200"}},
        {"selection change of the same id", CBN_SELCHANGE, 200, true, {"command 200", "selchange 200"}},
        {"right code, other id", CBN_SELCHANGE, 201, true, {"command 201"}},
        {"right id, other code", BN_DOUBLECLICKED, 200, true, {"command 200"}},
        {"help command", 0, ID_HELP, false, {"command 57670", "help"}},
        {"first id of a range", BN_CLICKED, 300, true, {"command 300", "range 300"}},
        {"last id of a range", BN_CLICKED, 302, true, {"command 302", "range 302"}},
        {"past the range", BN_CLICKED, 303, true, {"command 303"}},
        {"range, other code", BN_DOUBLECLICKED, 301, true, {"command 301"}},
    };
    for (const Case& c : cases) {
        // The id goes in the low word and the code in the high word: id 301 with BN_DOUBLECLICKED
        // (5) gives 0x0005012D. SendMessage returns after the handlers have run, so the log is
        // complete for the next line.
        probe.SendMessage(WM_COMMAND, MAKEWPARAM(c.id, c.code), c.fromControl ? LPARAM(button) : 0);
        EXPECT_EQ(c.expected, Take()) << "case " << c.name;
    }
}

TEST_F(MessageMapTest, MessagesReachTheirHandlersWithTheirArguments)
{
    EXPECT_EQ(7, probe.SendMessage(WM_USER + 3000, 3, 4));
    EXPECT_EQ(Log{"user"}, Take());

    probe.SendMessage(MM_MIXM_CONTROL_CHANGE, 0, 42);
    EXPECT_EQ(Log{"mixer 42"}, Take());

    EXPECT_EQ(11, probe.SendMessage(WM_APP + 1, 5)) << "a message only the base map handles";
    EXPECT_EQ(Log{"base app 5"}, Take());

    // Sent directly, so no real timer is needed; wParam is where WM_TIMER carries the timer id.
    probe.SendMessage(WM_TIMER, 1971);
    EXPECT_EQ(Log{"timer 1971"}, Take());

    HELPINFO help = {};
    help.cbSize = sizeof(help);
    help.iCtrlId = 2104;
    EXPECT_EQ(TRUE, probe.SendMessage(WM_HELP, 0, LPARAM(&help)));
    EXPECT_EQ(Log{"helpinfo 2104"}, Take());

    // Unmapped messages get the window's default processing.
    probe.SetWindowText(L"new text");
    CString text;
    probe.GetWindowText(text);
    EXPECT_STREQ(L"new text", text.GetString());
    // WM_SETTEXT and WM_GETTEXT have no entry in either map, so the text changes without a log
    // entry.
    EXPECT_TRUE(Take().empty());
}

TEST_F(MessageMapTest, RegisteredMessageIdIsReadWhenDispatching)
{
    g_lateMessage = 0;
    // WM_NULL is message 0, the same number the unregistered variable holds, so a plain comparison
    // of ids would call OnLate here.
    probe.SendMessage(WM_NULL, 1);
    EXPECT_TRUE(Take().empty()) << "an id not registered yet must not match message 0";

    // The map was built long before this assignment. The entry can match only if the variable is
    // read at each dispatch rather than copied once.
    g_lateMessage = RegisterWindowMessageW(L"ClassLibTest.LateRegisteredMessage");
    ASSERT_NE(0u, g_lateMessage);
    EXPECT_EQ(77, probe.SendMessage(g_lateMessage, 3));
    EXPECT_EQ(Log{"late 3"}, Take());

    ASSERT_TRUE(probe.PostMessage(g_lateMessage, 4));
    // A posted message waits in the queue until this thread pumps, unlike the sent one above.
    classlib_test::PumpUntil([&] { return !probe.log.empty(); });
    EXPECT_EQ(Log{"late 4"}, Take());
    // The variable outlives the fixture, so it goes back to the unregistered state for later
    // tests.
    g_lateMessage = 0;
}

// OnThrow raises a C++ exception, which must not unwind through the system code that called the
// window procedure. The sender gets 0 instead.
TEST_F(MessageMapTest, ExceptionInAHandlerStaysInsideTheWindowProcedure)
{
    EXPECT_EQ(0, probe.SendMessage(WM_APP + 9));
    EXPECT_EQ(7, probe.SendMessage(WM_USER + 3000, 3, 4)) << "the window keeps working";
}

// A window whose painting fails.
class CFailingPainter : public CWnd {
public:
    int paints = 0;

protected:
    void OnPaint()
    {
        // Counted before the throw, so a failed paint still counts as one.
        ++paints;
        // BeginPaint has not run at this point, so the handler itself leaves the update region as
        // it was.
        throw std::runtime_error("painting failed");
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFailingPainter, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(WindowObject, AFailedPaintLeavesTheWindowValid)
{
    CFailingPainter painter;
    ASSERT_TRUE(painter.CreateEx(0, AfxRegisterWndClass(0), L"painter", WS_POPUP | WS_VISIBLE, 0, 0, 60, 60,
                                 nullptr, nullptr));
    painter.Invalidate();
    // Sends WM_PAINT at once, without the queue, as long as the update region is not empty; hence
    // the Invalidate before it and the visible window.
    painter.UpdateWindow();
    EXPECT_EQ(1, painter.paints);
    EXPECT_FALSE(::GetUpdateRect(painter, nullptr, FALSE)) << "else WM_PAINT would come again at once, for ever";
    painter.DestroyWindow();
}

// Another component's subclass over a window, which notes how deeply calls through it nest;
// beyond a few it stops passing them on.
WNDPROC g_foreignPrevious = nullptr;
// The depth is the number of calls now in progress; the deepest value is kept after they return,
// for the test to read.
int g_foreignDepth = 0;
int g_foreignDeepest = 0;

LRESULT CALLBACK ForeignSubclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Ends a chain that leads back to this procedure before it exhausts the stack; such a loop
    // shows as a deepest value of 4.
    if (g_foreignDepth >= 4)
        return 0;
    ++g_foreignDepth;
    if (g_foreignDepth > g_foreignDeepest)
        g_foreignDeepest = g_foreignDepth;
    LRESULT result = CallWindowProcW(g_foreignPrevious, hwnd, message, wParam, lParam);
    --g_foreignDepth;
    return result;
}

TEST(WindowObject, BindingAgainBelowAForeignSubclassPassesEachMessageOnOnce)
{
    CProbe first;
    ASSERT_TRUE(first.CreateEx(0, AfxRegisterWndClass(0), L"bound", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    HWND hwnd = first.m_hWnd;
    // Returns the procedure that was in place for the first object, which the foreign subclass
    // keeps calling even after that object lets go.
    g_foreignPrevious = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ForeignSubclass)));
    // The first object lets go while the foreign subclass sits above the library.
    first.UnsubclassWindow();

    CProbe second;
    ASSERT_TRUE(second.SubclassWindow(hwnd));
    // Reset only after the second binding, so that just the WM_SETTEXT below is measured. Were the
    // lower procedure to lead back to the foreign one, the value would climb to 2 and on to 4.
    g_foreignDeepest = 0;
    EXPECT_TRUE(SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"again")));
    EXPECT_EQ(1, g_foreignDeepest) << "the message went through the foreign subclass once";
    wchar_t text[16] = {};
    GetWindowTextW(hwnd, text, 16);
    EXPECT_STREQ(L"again", text) << "and reached the window's own procedure";
    EXPECT_EQ(7, SendMessageW(hwnd, WM_USER + 3000, 3, 4)) << "the new object's map";
    EXPECT_EQ(Log{"user"}, second.log);

    // The layers come off from the top: the second object, then the foreign procedure, then the
    // window itself.
    second.UnsubclassWindow();
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_foreignPrevious));
    DestroyWindow(hwnd);
}

// A thread's temporary objects are its own: another thread's look-ups do not delete them,
// also when their windows are gone (a device server's callback thread and the UI thread).
TEST(WindowObject, ATemporaryObjectLastsWhileAnotherThreadLooksUpWindows)
{
    HWND doomed = CreateWindowExW(0, L"STATIC", L"doomed", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(doomed && other);
    // Two manual-reset events fix the order: held says that the thread has its temporary object,
    // goOn lets it use the object again.
    HANDLE held = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE goOn = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HWND named = nullptr;
    std::thread callback([&] {
        CWnd* wnd = CWnd::FromHandle(doomed);
        SetEvent(held);
        // The time limit keeps a failed test from hanging in join.
        WaitForSingleObject(goOn, 5000);
        // Reads through the pointer obtained before the wait; had the look-up on the main thread
        // deleted the object, this would touch freed memory.
        named = wnd->m_hWnd;
    });
    WaitForSingleObject(held, 5000);
    // Only the thread that created a window can destroy it, so this happens here and not in the
    // callback thread.
    DestroyWindow(doomed);
    EXPECT_EQ(other, CWnd::FromHandle(other)->m_hWnd) << "a look-up of this thread";
    SetEvent(goOn);
    // After the join, named can be read without a lock.
    callback.join();
    EXPECT_EQ(doomed, named) << "the other thread's object still names its window";
    DestroyWindow(other);
    CloseHandle(held);
    CloseHandle(goOn);
}

TEST(WindowObject, LifeFromCreationToDestructionAndAgain)
{
    CProbe probe;
    probe.failCreate = true;
    EXPECT_FALSE(probe.CreateEx(0, AfxRegisterWndClass(0), L"refused", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr));
    EXPECT_EQ(nullptr, probe.m_hWnd);
    EXPECT_EQ(L"refused", probe.createdName) << "WM_CREATE reached the object with the creation parameters";
    ASSERT_FALSE(probe.log.empty());
    // Just the first and last entries are checked for a refused window; what is logged between
    // them is left open.
    EXPECT_EQ("create", probe.log.front());
    EXPECT_EQ("postncdestroy", probe.log.back()) << "the object let go of the failed window";
    probe.log.clear();

    probe.failCreate = false;
    ASSERT_TRUE(probe.CreateEx(0, AfxRegisterWndClass(0), L"second", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr));
    // Kept because m_hWnd is cleared on destruction, while the look-ups afterwards still need the
    // old handle value.
    HWND hwnd = probe.m_hWnd;
    EXPECT_TRUE(probe.IsWindow());
    EXPECT_EQ(&probe, CWnd::FromHandlePermanent(hwnd));
    EXPECT_EQ(&probe, CWnd::FromHandle(hwnd));

    EXPECT_TRUE(probe.DestroyWindow());
    EXPECT_EQ(nullptr, probe.m_hWnd);
    EXPECT_FALSE(probe.IsWindow());
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hwnd));
    // The exact texts also prove that the handle was still set in OnDestroy and already cleared in
    // PostNcDestroy.
    EXPECT_EQ((Log{"create", "destroy", "postncdestroy"}), probe.log);
    EXPECT_FALSE(probe.DestroyWindow()) << "without a window DestroyWindow does nothing";
}

TEST(WindowObject, ChildWindowsAndTheirObjects)
{
    CProbe parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"parent", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));

    // Create adds WS_CHILD and uses the id; the child's own messages reach its object.
    CProbe child;
    // Left 10 and right 40 give the width of 30 checked below.
    RECT rect = {10, 20, 40, 50};
    ASSERT_TRUE(child.Create(AfxRegisterWndClass(0), L"child", WS_VISIBLE, rect, &parent, 1234));
    EXPECT_TRUE(child.GetStyle() & WS_CHILD);
    EXPECT_EQ(1234, child.GetDlgCtrlID());
    EXPECT_EQ(&child, parent.GetDlgItem(1234));
    EXPECT_EQ(&parent, child.GetParent());
    CRect placed;
    child.GetWindowRect(placed);
    // GetWindowRect answers in screen coordinates; converting them to the parent's client area
    // makes left comparable with the 10 passed to Create.
    parent.ScreenToClient(placed);
    EXPECT_EQ(10, placed.left);
    EXPECT_EQ(30, placed.Width());

    // A control without an object of its own gets a temporary one; a missing one NULL.
    HWND plain = CreateWindowExW(0, L"STATIC", L"plain", WS_CHILD, 0, 0, 5, 5, parent, HMENU(77), nullptr,
                                 nullptr);
    CWnd* temporary = parent.GetDlgItem(77);
    ASSERT_NE(nullptr, temporary);
    EXPECT_EQ(plain, temporary->m_hWnd);
    // The temporary object just made for this window must not count as a permanent one.
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(plain));
    EXPECT_EQ(nullptr, parent.GetDlgItem(78));

    parent.DestroyWindow();
    EXPECT_EQ(nullptr, child.m_hWnd) << "destroying the parent lets go of the child's window too";
}

} // namespace
