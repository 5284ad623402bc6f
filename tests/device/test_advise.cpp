// Advise records, event sinks and the wrapper base against the simulated device server.
#include <functional>
#include <memory>

#include "device/moxel/MoxelExactbit.h"
#include "tests/device/SimTest.h"

namespace {

// The tests attach a wrapper to the playback feature of one simulated device, advise callbacks
// through it, and then raise events or make chosen server calls fail. An event travels from the
// server's thread through a sink to the callback, so a test waits for the server to go idle before
// it reads what was recorded. What the wrapper did towards the server is read from the call log
// and the call counts, which are cleared just before the step under test. Injected faults name a
// target and a method number, and are set right before the call they should hit.
const wchar_t kDevice[] =
    L"device dev\n"
    L"endpoint spk device=dev\n"
    L"feature dev exactbitplay on=0\n";

// The notify source of the playback feature. Of its method numbers used below, 3 is the plain
// advise, 4 the one with an event id, 5 the unadvise, and 6 and 7 switch a notification on and
// off.
const wchar_t kNotify[] = L"notify@exactbitplay@dev";

class AdviseTest : public SimTest {
protected:
    // The base starts the server afresh, so the device is loaded after it. Playback begins at
    // on=0, which makes the first Enable of a test a real change.
    void SetUp() override
    {
        SimTest::SetUp();
        Load(kDevice);
    }

    // The assertion leaves only this helper, not the test that called it. After a failed attach
    // the test runs on with a detached wrapper, whose Advise gives 0.
    static void AttachTo(CMoxelBase& wrapper)
    {
        CComRef<IUnknown> dev = Device(L"dev");
        CComRef<IUnknown> spk = Endpoint(L"spk");
        ASSERT_TRUE(wrapper.Attach(dev.get(), spk.get()));
    }
};

TEST_F(AdviseTest, EventFromTheServerThreadReachesTheCallback)
{
    CMoxelExactbitPlay play;
    AttachTo(play);
    EventRecorder events;
    ASSERT_NE(0u, play.Advise(&EventRecorder::Callback, &events));

    ASSERT_TRUE(play.Enable());
    // Enable may return before the server's thread has delivered the event; the recorder is read
    // only after this wait.
    ASSERT_TRUE(SimWaitIdle(5000));

    EXPECT_EQ(1, events.count);
    EXPECT_EQ(DWORD(MOXEL_EVENT_EXACTBIT_PLAY), events.eventId);
    EXPECT_EQ(1u, events.value) << "the new state";
    EXPECT_NE(GetCurrentThreadId(), events.thread);
    EXPECT_EQ(SimServerThreadId(), events.thread);
}

// A server may keep a sink whose unadvise it refused: once the wrapper has let go of it, it
// forwards nothing, so that no callback reaches a context (a page) that may be gone.
TEST_F(AdviseTest, ASinkTheServerKeptAfterARefusedUnadviseForwardsNothing)
{
    // Declared outside the wrapper's scope, so that an event forwarded too late would be counted
    // here instead of reaching a dead context.
    EventRecorder events;
    {
        CMoxelExactbitPlay play;
        AttachTo(play);
        ASSERT_NE(0u, play.Advise(&EventRecorder::Callback, &events));
        // The single failure is used up by the unadvise that the wrapper's destructor makes at the
        // end of this scope.
        ASSERT_TRUE(SimInjectFailure(kNotify, 5, E_FAIL, 1));
    }
    EXPECT_EQ(1, SimLiveSinks()) << "the server kept the sink";
    // The result 1 shows that the event did go out to the kept sink, so the count of 0 below means
    // that the sink held it back.
    EXPECT_EQ(1, SimRaiseEvent(L"exactbitplay@dev", MOXEL_EVENT_EXACTBIT_PLAY, 0, 1));
    ASSERT_TRUE(SimWaitIdle(5000));
    EXPECT_EQ(0, events.count);
    // Without this reset the kept sink would fail the checks in the fixture's TearDown.
    ASSERT_TRUE(SimReset()) << "the server lets go of the sink it kept";
}

// What a page that refreshes inside its callback does: read the state again through the
// wrapper, on the server's thread, and send it to a window of the UI thread.
struct RefreshingPage {
    CMoxelExactbitPlay* wrapper;
    HWND window;

    static HRESULT WINAPI Callback(DWORD, DWORD, DWORD, void* context)
    {
        auto* page = static_cast<RefreshingPage*>(context);
        BOOL on = FALSE;
        if (!page->wrapper->IsEnabled(&on))
            return E_FAIL;
        // SendMessage blocks the server's thread until the window's thread answers, so a wait
        // there that did not pump messages would deadlock. Off is sent as 2 because the window's
        // user data starts at 0, which thus still means that nothing was shown.
        SendMessageW(page->window, WM_APP, on ? 1 : 2, 0);
        return S_OK;
    }
};

LRESULT CALLBACK ShownStateProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP) {
        SetWindowLongPtrW(window, GWLP_USERDATA, static_cast<LONG_PTR>(wParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(AdviseTest, ACallbackMayCallTheServerAndSendToTheUiThread)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ShownStateProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"DeviceTestShownState";
    RegisterClassW(&wc);
    HWND window = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, window);

    CMoxelExactbitPlay play;
    AttachTo(play);
    RefreshingPage page{&play, window};
    ASSERT_NE(0u, play.Advise(&RefreshingPage::Callback, &page));
    ASSERT_TRUE(play.Enable());
    ASSERT_TRUE(SimWaitIdle(5000)) << "waiting pumps the messages the callback sends";
    EXPECT_EQ(1, GetWindowLongPtrW(window, GWLP_USERDATA)) << "the refreshed state: on";

    ASSERT_TRUE(play.Disable());
    ASSERT_TRUE(SimWaitIdle(5000));
    EXPECT_EQ(2, GetWindowLongPtrW(window, GWLP_USERDATA)) << "the refreshed state: off";
    // The window goes only after the wait, when no callback is still sending to it.
    DestroyWindow(window);
}

TEST_F(AdviseTest, UnadvisingOneRecordLeavesTheOtherWorking)
{
    CMoxelExactbitPlay play;
    AttachTo(play);
    EventRecorder first, second;
    DWORD cookie1 = play.Advise(&EventRecorder::Callback, &first);
    // A second advise on the same wrapper makes a record of its own, with its own cookie and
    // context.
    DWORD cookie2 = play.Advise(&EventRecorder::Callback, &second);
    ASSERT_NE(0u, cookie1);
    ASSERT_NE(cookie1, cookie2);

    EXPECT_TRUE(play.Unadvise(cookie1));
    EXPECT_FALSE(play.Unadvise(cookie1)) << "no record holds it any more";
    // Taken after the two calls above, so that the comparison covers the call with cookie 0 alone.
    int unadvises = SimCallCount(kNotify, 5);
    EXPECT_FALSE(play.Unadvise(0));
    EXPECT_EQ(unadvises, SimCallCount(kNotify, 5)) << "cookie 0 never reaches the server";

    EXPECT_EQ(1, SimRaiseEvent(L"exactbitplay@dev", MOXEL_EVENT_EXACTBIT_PLAY, 0, 1));
    ASSERT_TRUE(SimWaitIdle(5000));
    EXPECT_EQ(0, first.count);
    EXPECT_EQ(1, second.count);
}

TEST_F(AdviseTest, DestroyingAnAdvisedWrapperUnadvisesEachRecordOnce)
{
    DWORD cookie1, cookie2;
    {
        CMoxelExactbitPlay play;
        AttachTo(play);
        EventRecorder events;
        cookie1 = play.Advise(&EventRecorder::Callback, &events);
        cookie2 = play.Advise(&EventRecorder::Callback, &events);
        ASSERT_NE(0u, cookie1);
        ASSERT_NE(0u, cookie2);
        // From here the log and the counts hold only what the destructor does.
        SimClearCallLog();
    }
    EXPECT_EQ(2, SimCallCount(kNotify, 5)) << CallLog();
    EXPECT_TRUE(LogHas((std::wstring(kNotify) + L".5(" + std::to_wstring(cookie1) + L") = 0x00000000").c_str()));
    EXPECT_TRUE(LogHas((std::wstring(kNotify) + L".5(" + std::to_wstring(cookie2) + L") = 0x00000000").c_str()));
    // The fixture checks that the feature object, the notify source and the sinks are gone.
}

TEST_F(AdviseTest, AFailedUnadviseKeepsItsRecordAndIsRetried)
{
    DWORD cookie;
    {
        CMoxelExactbitPlay play;
        AttachTo(play);
        EventRecorder events;
        cookie = play.Advise(&EventRecorder::Callback, &events);
        ASSERT_NE(0u, cookie);
        // Fails one call only: the explicit Unadvise uses it up, and the retry from the destructor
        // succeeds.
        ASSERT_TRUE(SimInjectFailure(kNotify, 5, E_FAIL, 1));
        EXPECT_FALSE(play.Unadvise(cookie));
        EXPECT_EQ(1, SimLiveSinks()) << "the server still holds the sink";
        // Drops the refused call from the count, so the 1 expected below is the retry alone.
        SimClearCallLog();
    }
    EXPECT_EQ(1, SimCallCount(kNotify, 5)) << CallLog();
    EXPECT_TRUE(LogHas((std::wstring(kNotify) + L".5(" + std::to_wstring(cookie) + L") = 0x00000000").c_str()))
        << CallLog();
}

// An advise that gives no usable cookie: what is left behind, and what destruction does.
struct RefusedAdvise {
    const char* name;
    bool attach;
    std::function<void()> fault;
    int sinksAliveAfterAdvise;      // held by the wrapper's record or by the server
    int unadvisesAtDestruction;
};

TEST_F(AdviseTest, AnAdviseWithoutCookieLeavesNothingBehind)
{
    // The last two cases both leave one sink alive, but with different holders. With cookie 0 it
    // is the wrapper's record, hence one unadvise at destruction; in the last case it is the
    // server alone, and with no record there is nothing to unadvise.
    const RefusedAdvise cases[] = {
        {"detached wrapper", false, [] {}, 0, 0},
        {"object without notify source", true, [] { SimInjectFailure(L"exactbitplay", 0, E_NOINTERFACE, 1); }, 0, 0},
        {"server refuses", true, [] { SimInjectFailure(L"notify", 3, E_FAIL, 1); }, 0, 0},
        // Success with cookie 0: the record is kept and unadvised with its cookie.
        {"cookie 0", true, [] { SimInjectFailure(L"notify", 3, S_OK, 1); }, 1, 1},
        // The server took a reference before failing and drops it later on its thread:
        // the sink must outlive the failed advise.
        {"server keeps the sink", true,
         [] { SimInjectFault(L"notify", 3, SIM_FAULT_KEEP_SINK, E_FAIL, 1, -1); }, 1, 0},
    };
    for (const RefusedAdvise& c : cases) {
        SCOPED_TRACE(c.name);
        {
            CMoxelExactbitPlay play;
            if (c.attach)
                AttachTo(play);
            // Set after attaching, so that AttachTo cannot use up the one failure meant for
            // Advise.
            c.fault();
            EventRecorder events;
            EXPECT_EQ(0u, play.Advise(&EventRecorder::Callback, &events));
            EXPECT_EQ(m_sinks + c.sinksAliveAfterAdvise, CNotifySink::LiveCount());
            SimClearCallLog();
        }
        EXPECT_EQ(c.unadvisesAtDestruction, SimCallCount(L"notify", 5));
        // A sink the server kept is dropped on its own thread, so the live counts are final only
        // now. Checking them inside the loop ties a leak to its case.
        ASSERT_TRUE(SimWaitIdle(5000));
        EXPECT_EQ(m_sinks, CNotifySink::LiveCount());
        EXPECT_EQ(0, SimLiveSinks());
        EXPECT_EQ(m_objects, SimLiveObjects());
        // A fault that was not used up must not hit the next case.
        SimClearFaults();
    }
}

TEST_F(AdviseTest, RestoreDefaultsGoesThroughTheRestoreInterface)
{
    struct Case {
        const char* name;
        bool attach;  // and switch bit-matched playback on, away from its default
        std::function<void()> fault;
        HRESULT expected;
        // "1" means that playback is still on, so the restore did not take place.
        const wchar_t* stateAfter;
    };
    const Case cases[] = {
        {"detached", false, [] {}, E_FAIL, L"0"},
        {"restored", true, [] {}, S_OK, L"0"},
        {"no restore interface", true, [] { SimInjectFailure(L"exactbitplay", 0, E_NOINTERFACE, 1); }, E_NOINTERFACE, L"1"},
        {"restore refused", true, [] { SimInjectFailure(L"restore", 3, E_ACCESSDENIED, 1); }, E_ACCESSDENIED, L"1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The device outlives the cases, and a failed restore leaves it on: "no restore interface"
        // ends at 1, and the next case must not inherit that.
        ASSERT_TRUE(SimSetValue(L"exactbitplay@dev", L"on", L"0"));
        CMoxelExactbitPlay play;
        if (c.attach) {
            AttachTo(play);
            ASSERT_TRUE(play.Enable());
        }
        c.fault();
        // A detached wrapper answers E_FAIL itself; otherwise the caller gets the very code with
        // which the server refused, not a general failure.
        EXPECT_EQ(c.expected, play.RestoreDefaults());
        EXPECT_EQ(c.stateAfter, Value(L"exactbitplay@dev", L"on"));
        SimClearFaults();
    }
}

TEST_F(AdviseTest, AttachObjectRefusesEnumeratorsAndCloneSharesTheObject)
{
    CComRef<IUnknown> enumerator;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_MoxelEndpointEnum, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                     reinterpret_cast<void**>(enumerator.put())));
    CMoxelExactbitPlay play;
    AttachTo(play);

    CMoxelBase base;
    EXPECT_FALSE(base.AttachObject(nullptr));
    EXPECT_FALSE(base.AttachObject(enumerator.get()));
    // A refused object leaves the wrapper empty, ready for the attach that follows.
    EXPECT_EQ(nullptr, base.m_pUnknown);
    ASSERT_TRUE(base.AttachObject(play.m_pUnknown));

    // The caller owns the clone. It shares the server object but keeps its own advise records, so
    // the Enable made through play below raises an event for the clone's callback.
    std::unique_ptr<CMoxelBase> clone(base.Clone());
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(play.m_pUnknown, clone->m_pUnknown);
    EventRecorder events;
    ASSERT_NE(0u, clone->Advise(&EventRecorder::Callback, &events));
    ASSERT_TRUE(play.Enable());
    ASSERT_TRUE(SimWaitIdle(5000));
    EXPECT_EQ(1, events.count) << "a page can take any server object's events through a bare wrapper";

    CMoxelBase empty;
    EXPECT_EQ(nullptr, empty.Clone());
}

TEST_F(AdviseTest, AdviseExAndEnableNotifyPassTheirValuesOn)
{
    CMoxelExactbitPlay play;
    AttachTo(play);
    EventRecorder events;
    // Done before the log is cleared, so that obtaining the source does not mix with the calls
    // checked below.
    ASSERT_NE(0u, play.Advise(&EventRecorder::Callback, &events));  // obtains the source
    SimClearCallLog();

    EXPECT_NE(0u, play.AdviseEx(7, &EventRecorder::Callback, &events));
    // EnableNotify gives 0 in all three calls, whether or not the server was reached, so only the
    // log tells them apart. The values 7, 5 and 6 differ so that each can be traced to its method.
    EXPECT_EQ(0u, play.EnableNotify(TRUE, 5));
    EXPECT_EQ(0u, play.EnableNotify(FALSE, 6));
    EXPECT_EQ(0u, play.EnableNotify(TRUE, 0));

    EXPECT_TRUE(LogHas(L"notify@exactbitplay@dev.4(7,")) << CallLog();
    EXPECT_TRUE(LogHas(L"notify@exactbitplay@dev.6(5)")) << CallLog();
    EXPECT_TRUE(LogHas(L"notify@exactbitplay@dev.7(6)")) << CallLog();
    // Of the two calls with TRUE, the one with 5 reaches method 6 and the one with 0 stops in the
    // wrapper, which makes 1.
    EXPECT_EQ(1, SimCallCount(kNotify, 6)) << "value 0 switches nothing";
}

} // namespace
