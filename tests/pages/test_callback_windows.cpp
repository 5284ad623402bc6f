// The hidden monitoring-callback windows: a status message broadcast from another process
// reaches each window's owner, as the class forwards it, while the hidden window handles it.
#include "PageHarness.h"

#include <memory>
#include <vector>

#include "pages/common/CallbackWnd.h"

namespace {

// RegisterWindowMessageW gives one and the same id for the same string in every process, so these
// names are all the test and the outside program need to share.
const wchar_t kLoopmix[] = L"QZWINMSG_AudioMonitoringStatusChanged_ASIOLoopmixInputChannel";
const wchar_t kInputEndpoint[] = L"QZWINMSG_AudioMonitoringStatusChanged_AudioInputEndpoint";

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    int hiddenDepth;  // hidden windows handling a message at that moment
};

// CountingProc raises this around a hidden window's real procedure and COwner::WindowProc copies
// it into each record. A forward that is sent arrives while it is 1; one that is posted would
// arrive after the procedure returned, at 0.
int g_hiddenDepth = 0;
WNDPROC g_hiddenProcs[2] = {};

// Wraps the hidden windows' procedures to know when they are handling a message.
template <int I> LRESULT CALLBACK CountingProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ++g_hiddenDepth;
    LRESULT result = CallWindowProcW(g_hiddenProcs[I], wnd, message, wParam, lParam);
    --g_hiddenDepth;
    return result;
}

// An owner: a message-only window (broadcasts do not reach it) that records what it gets.
class COwner : public CWnd {
public:
    // The record vector is already constructed when this body runs, so messages that arrive during
    // creation can be handled.
    COwner() { CreateEx(0, AfxRegisterWndClass(0), L"owner", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr); }
    ~COwner() override { DestroyWindow(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Registered messages start at 0xC000 and private ones at WM_USER, so this keeps both
        // kinds of forward and leaves out system messages such as WM_CREATE, which would upset the
        // counts.
        if (message >= WM_USER)
            received.push_back({message, wParam, lParam, g_hiddenDepth});
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<Received> received;
};

struct Kind {
    const char* name;
    std::unique_ptr<CCallbackWndBase> (*make)(CWnd* owner);
    // A pointer to the class's static id, because the id is read only after a construction has
    // registered it.
    const UINT* registered;
    const wchar_t* message;
    const wchar_t* other;   // a message it does not follow
    const wchar_t* windowName;
    UINT forward;           // 0: the registered message itself
};

// A constructor has no address, so the table stores this function instead, instantiated for each
// class.
template <class Wnd> std::unique_ptr<CCallbackWndBase> Make(CWnd* owner)
{
    return std::make_unique<Wnd>(owner);
}

// The first three classes translate the broadcast into a private message, DDLDlg for instance into
// 1024 + 3502 = 4526; the last three have 0 and pass the registered id on.
const Kind kKinds[] = {
    {"DDLDlg", &Make<CCallbackWndDDLDlg>, &CCallbackWndDDLDlg::s_uMonitorStatusMsg, kLoopmix, kInputEndpoint,
     L"MonCallback", WM_USER + 3502},
    {"DTSInter", &Make<CCallbackWndDTSInter>, &CCallbackWndDTSInter::s_uMonitorStatusMsg, kLoopmix, kInputEndpoint,
     L"MonCallback", WM_USER + 3501},
    {"MicTestVista", &Make<CCallbackWndMicTestVista>, &CCallbackWndMicTestVista::s_uMonitorStatusMsg, kInputEndpoint,
     kLoopmix, L"MonCallbackMicTest", WM_USER + 3600},
    {"DDL", &Make<CCallbackWndDDL>, &CCallbackWndDDL::s_uMonitorStatusMsg, kLoopmix, kInputEndpoint, L"MonCallback", 0},
    {"DTS", &Make<CCallbackWndDTS>, &CCallbackWndDTS::s_uMonitorStatusMsg, kLoopmix, kInputEndpoint, L"MonCallback", 0},
    {"Encoder", &Make<CCallbackWnd>, &CCallbackWnd::s_uMonitorStatusMsg, kLoopmix, kInputEndpoint, L"MonCallback", 0},
};

using CallbackWindows = PageTest;

TEST_F(CallbackWindows, ForwardTheBroadcastToTheirOwnOwnerWhileHandlingIt)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        UINT id = RegisterWindowMessageW(kind.message);
        UINT forward = kind.forward ? kind.forward : id;
        // Declared before the hidden windows, so the owners outlive them when the scope ends.
        COwner first, second;
        std::unique_ptr<CCallbackWndBase> hidden[] = {kind.make(&first), kind.make(&second)};
        EXPECT_EQ(id, *kind.registered) << "every construction registers the class's message";
        for (auto& wnd : hidden)
            wnd->CreateHidden();
        WNDPROC counting[] = {&CountingProc<0>, &CountingProc<1>};
        for (int i = 0; i < 2; ++i) {
            HWND wnd = hidden[i]->GetSafeHwnd();
            ASSERT_NE(nullptr, wnd);
            wchar_t name[32] = {};
            GetWindowTextW(wnd, name, 32);
            EXPECT_STREQ(kind.windowName, name);
            // The system adds WS_CLIPSIBLINGS to top-level windows by itself, so it is masked out
            // before the comparison.
            EXPECT_EQ(DWORD(WS_POPUP), GetWindowLongW(wnd, GWL_STYLE) & ~DWORD(WS_CLIPSIBLINGS));
            EXPECT_EQ(nullptr, GetWindow(wnd, GW_OWNER));
            // The replaced procedure must be stored before the next message arrives, since
            // CountingProc calls through it.
            g_hiddenProcs[i] = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(counting[i])));
        }

        ASSERT_TRUE(BroadcastFromOutside(kind.message, 0x1234, 0x5678));
        for (COwner* owner : {&first, &second}) {
            // Both hidden windows get the broadcast. A window that forwarded to the wrong owner
            // would leave one count at 0 and the other at 2.
            ASSERT_EQ(1u, owner->received.size()) << "each owner hears once, from its own window";
            EXPECT_EQ(forward, owner->received[0].message);
            EXPECT_EQ(WPARAM(0x1234), owner->received[0].wParam);
            EXPECT_EQ(LPARAM(0x5678), owner->received[0].lParam);
            EXPECT_EQ(1, owner->received[0].hiddenDepth) << "sent before the hidden window returns";
        }

        // Other messages stay with the hidden window.
        ASSERT_TRUE(BroadcastFromOutside(kind.other, 1, 2));
        SendMessageW(hidden[0]->GetSafeHwnd(), WM_USER + 1, 3, 4);
        EXPECT_EQ(1u, first.received.size());
        EXPECT_EQ(1u, second.received.size());

        // An owner whose window is gone: the forward is lost, nothing else happens.
        first.DestroyWindow();
        ASSERT_TRUE(BroadcastFromOutside(kind.message, 5, 6));
        EXPECT_EQ(1u, first.received.size());
        // One record from the first broadcast and one from this: the second pair works on although
        // the first owner is gone.
        EXPECT_EQ(2u, second.received.size());
        EXPECT_TRUE(IsWindow(hidden[0]->GetSafeHwnd())) << "the owner destroys its hidden window, not the system";

        // The own procedures go back before the windows are destroyed, so teardown no longer
        // passes through the counting ones.
        for (int i = 0; i < 2; ++i)
            SetWindowLongPtrW(hidden[i]->GetSafeHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_hiddenProcs[i]));
        for (auto& wnd : hidden) {
            wnd->DestroyWindow();
            wnd.reset();
        }
    }
}

} // namespace
