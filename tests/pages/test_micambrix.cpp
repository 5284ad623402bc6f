// The microphone reverb sub-page, embedded in a host window as the microphone effects page
// embeds it, on a simulated microphone.
#include "PageHarness.h"

#include "pages/mic/PageMicAmbrix.h"
#include "resources/resource.h"

namespace {

// A microphone product whose reverb is on at 75 % of a range from -10 to 10.
const wchar_t kMic[] =
    L"device mic recording=\"Microphone\" playback=\"\"\n"
    L"endpoint cap device=mic flow=capture\n"
    L"feature mic efxloopback offers=micreverb\n"
    L"feature mic micreverb\n"
    L"feature mic ambrixenv on=1 min=-10 max=10 value=5\n";

// Each test keeps the page object itself and calls Close before that object leaves scope, so the
// window never outlives the page behind it.
class MicAmbrixPage : public PageTest {
protected:
    // The sub-page of the microphone product, initialised and shown.
    HWND ShowOn(CPageMicAmbrix& page, const wchar_t* scenario = kMic)
    {
        // Init takes m_device, so the scenario has to be loaded before it. The null last argument
        // asks for no endpoint, which leaves the page the product alone.
        Device(scenario, L"mic", nullptr);
        // EXPECT rather than ASSERT, because an ASSERT can only stand in a function that returns
        // void. Callers test the returned window instead.
        EXPECT_TRUE(page.Init(m_device, nullptr));
        return Embed(page, IDD_MIC_AMBRIX);
    }

    static float Level()
    {
        // This is the raw value in the device's own range, not a percentage. wcstof gives 0 for
        // text that is no number, so a missing value would read as the middle of the range -10 to
        // 10.
        return wcstof(ValueOf(L"ambrixenv@mic", L"value").c_str(), nullptr);
    }
};

// Init's answer and IsReverbAttached are checked apart because they can differ: in the last row
// the reverb is attached, but its switch cannot be read, so the page is not usable.
TEST_F(MicAmbrixPage, InitNeedsTheReverbOnTheLoopBackAndItsState)
{
    const struct {
        const char* name;
        const wchar_t* features;
        const wchar_t* faultTarget;  // a refused call, or NULL
        int faultSlot;
        bool endpoint;
        BOOL usable;
        BOOL attached;
    } cases[] = {
        {"everything on the product", L"feature mic efxloopback offers=micreverb\nfeature mic micreverb\n"
                                      L"feature mic ambrixenv on=0\n", nullptr, 0, false, TRUE, TRUE},
        {"everything on the capture endpoint", L"feature cap efxloopback offers=micreverb\nfeature cap micreverb\n"
                                               L"feature cap ambrixenv on=0\n", nullptr, 0, true, TRUE, TRUE},
        {"no loop-back", L"feature mic micreverb\nfeature mic ambrixenv on=0\n", nullptr, 0, false, FALSE, FALSE},
        {"the loop-back offers other effects", L"feature mic efxloopback offers=silencer,pitchshift\n"
                                               L"feature mic micreverb\nfeature mic ambrixenv on=0\n",
         nullptr, 0, false, FALSE, FALSE},
        {"the loop-back refuses the question", L"feature mic efxloopback offers=micreverb\nfeature mic micreverb\n"
                                               L"feature mic ambrixenv on=0\n", L"efxloopback", 3, false, FALSE, FALSE},
        {"no environment", L"feature mic efxloopback offers=micreverb\nfeature mic micreverb\n", nullptr, 0, false,
         FALSE, FALSE},
        {"the switch cannot be read", L"feature mic efxloopback offers=micreverb\nfeature mic micreverb\n"
                                      L"feature mic ambrixenv\n", nullptr, 0, false, FALSE, TRUE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimReset();
        ReleaseHost();
        // The product and its capture endpoint are common to all rows. A row only decides which of
        // the two nodes, mic or cap, carries the features.
        Device((std::wstring(L"device mic\nendpoint cap device=mic flow=capture\n") + c.features).c_str(), L"mic",
               L"cap");
        // The fault is set between loading the scenario and Init, so that it meets Init's own
        // question to the loop-back. The count of 1 makes a single call fail.
        if (c.faultTarget) {
            ASSERT_TRUE(SimInjectFailure(c.faultTarget, c.faultSlot, E_FAIL, 1));
        }
        CPageMicAmbrix page;
        // Exactly one of the two arguments is given, so a row shows on which path the reverb was
        // found.
        EXPECT_EQ(c.usable, page.Init(c.endpoint ? nullptr : m_device, c.endpoint ? m_endpoint : nullptr));
        EXPECT_EQ(c.attached, page.IsReverbAttached());
    }
}

TEST_F(MicAmbrixPage, OpensWithTheDevicesSwitchAndLevel)
{
    CString environment;
    // The expected entry comes from the same string resource as the combo box's, so the comparison
    // does not depend on the module's language.
    environment.LoadString(IDS_AMBRIX_ENVIRONMENT);
    const std::vector<std::wstring> named = {environment.GetString()};
    const std::vector<std::wstring> none;
    const struct {
        const char* name;
        const wchar_t* scenario;
        bool stateLost;  // the switch's state goes missing between the probe and the window
        bool checked;
        bool switchEnabled;
        bool environmentEnabled;
        bool levelEnabled;
        // A reference into the two vectors above, which therefore have to be declared before the
        // table and live as long as it does.
        const std::vector<std::wstring>& entries;
        // The slider has ten steps and drops the remainder, while the text keeps it. For kMic, (5
        // - -10) / 20 is 0.75, so the text says 75% and the slider stands at 7, not 8.
        int position;
        const wchar_t* text;
    } cases[] = {
        {"reverb on at 75 %", kMic, false, true, true, true, true, named, 7, L"75%"},
        {"reverb off: only the switch", L"device mic\nfeature mic efxloopback offers=micreverb\n"
                                        L"feature mic micreverb\nfeature mic ambrixenv on=0 min=0 max=1 value=0.3\n",
         false, false, true, false, false, named, 3, L"30%"},
        {"without the switch's state nothing can be used", kMic, true, false, false, false, false, none, 0, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReleaseHost();
        ASSERT_TRUE(SimReset());
        SimClearFaults();
        CPageMicAmbrix page;
        Device(c.scenario, L"mic", nullptr);
        ASSERT_TRUE(page.Init(m_device, nullptr));
        // The fault comes after Init, whose probe must still succeed, and before Embed, whose
        // window then reads nothing. The count of -1 keeps it failing until SimClearFaults.
        if (c.stateLost) {
            ASSERT_TRUE(SimInjectFailure(L"ambrixenv@mic", 8, E_FAIL, -1));
        }
        ASSERT_NE(nullptr, Embed(page, IDD_MIC_AMBRIX));
        EXPECT_EQ(c.checked, Checked(IDC_AMBRIX_ON));
        EXPECT_EQ(c.switchEnabled, Enabled(IDC_AMBRIX_ON));
        EXPECT_EQ(c.environmentEnabled, Enabled(IDC_AMBRIX_ENVIRONMENT));
        EXPECT_EQ(c.levelEnabled, Enabled(IDC_AMBRIX_LEVEL));
        EXPECT_EQ(c.entries, Entries(IDC_AMBRIX_ENVIRONMENT));
        // An empty combo box answers CB_ERR for its selection; with the one environment in it,
        // item 0 is selected.
        EXPECT_EQ(c.entries.empty() ? CB_ERR : 0, Selection(IDC_AMBRIX_ENVIRONMENT));
        EXPECT_EQ(c.position, SliderPosition(IDC_AMBRIX_LEVEL)) << "the level on ten steps";
        EXPECT_EQ(c.text, Text(IDC_AMBRIX_LEVEL_TEXT));
        Close();
        SimClearFaults();
    }
}

TEST_F(MicAmbrixPage, TheSliderSetsTenPercentStepsAndTheTextFollowsTheDevice)
{
    CPageMicAmbrix page;
    ASSERT_NE(nullptr, ShowOn(page));
    Slide(IDC_AMBRIX_LEVEL, 3);
    // Step 3 of 10 gives -10 + 0.3 * 20 = -4, and step 7 below gives -10 + 0.7 * 20 = 4.
    EXPECT_EQ(-4.0f, Level()) << "30 % of the range from -10 to 10";
    Slide(IDC_AMBRIX_LEVEL, 7);
    EXPECT_EQ(4.0f, Level()) << "70 % of the range";
    EXPECT_EQ(L"75%", Text(IDC_AMBRIX_LEVEL_TEXT)) << "not before the device reports the change";
    Settle();
    EXPECT_EQ(L"70%", Text(IDC_AMBRIX_LEVEL_TEXT));
    EXPECT_EQ(7, SliderPosition(IDC_AMBRIX_LEVEL));
    Close();
}

TEST_F(MicAmbrixPage, SwitchingOnWritesThePresetFirst)
{
    CPageMicAmbrix page;
    ASSERT_NE(nullptr, ShowOn(page, L"device mic\nfeature mic efxloopback offers=micreverb\nfeature mic micreverb\n"
                                    L"feature mic ambrixenv on=0 min=0 max=1 value=0.5\n"));
    SimClearCallLog();
    Click(IDC_AMBRIX_ON);
    EXPECT_EQ(L"1", ValueOf(L"ambrixenv@mic", L"on"));
    // Slot -1 counts the calls of every method of the object, so this is the total number of
    // preset writes, none missing and none repeated.
    EXPECT_EQ(24, SimCallCount(L"micreverb@mic", -1)) << "every value of the preset";
    // find answers npos for an entry that is not in the log. A preset call that never came
    // therefore fails the comparison, and a switch call that never came is caught by the value
    // check above.
    EXPECT_LT(CallLog().find(L"micreverb@mic.50("), CallLog().find(L"ambrixenv@mic.6(")) << "the preset, then the switch";
    Settle();
    EXPECT_TRUE(Enabled(IDC_AMBRIX_ENVIRONMENT)) << "the device's event enables the controls";
    EXPECT_TRUE(Enabled(IDC_AMBRIX_LEVEL));

    SimClearCallLog();
    Click(IDC_AMBRIX_ON);
    EXPECT_EQ(L"0", ValueOf(L"ambrixenv@mic", L"on"));
    EXPECT_EQ(0, SimCallCount(L"micreverb@mic", -1)) << "switching off writes no preset";
    Settle();
    EXPECT_FALSE(Enabled(IDC_AMBRIX_LEVEL));
    Close();
}

TEST_F(MicAmbrixPage, SwitchAndLevelEventsRefreshFromTheServersThread)
{
    CPageMicAmbrix page;
    ASSERT_NE(nullptr, ShowOn(page));
    ASSERT_EQ(L"75%", Text(IDC_AMBRIX_LEVEL_TEXT));
    // The switch code 0x80000100 refreshes only with the values 0x80000101 or 0x80000102, while
    // the level code 0x80000401 refreshes with any value tried here. Both are heard under event
    // ids 2077 and 2086, but not under 2129.
    const struct {
        const char* name;
        DWORD eventId;
        DWORD code;
        DWORD value;
        bool refreshes;
    } events[] = {
        {"switched on", 2077, 0x80000100, 0x80000101, true},
        {"switched off, microphone's event", 2086, 0x80000100, 0x80000102, true},
        {"level", 2086, 0x80000401, 0, true},
        {"level, environment's event", 2077, 0x80000401, 7, true},
        {"switch code with another value", 2077, 0x80000100, 1, false},
        {"another code", 2077, 0x80000101, 0, false},
        {"another event", 2129, 0x80000401, 0, false},
    };
    for (const auto& e : events) {
        // The device moves its range without an event of its own: 5 becomes 50 % of 0 to 10.
        SimSetValue(L"ambrixenv@mic", L"min", L"0");
        // A count above 0 proves that the event was delivered. The rows that expect no refresh
        // thus show that the page ignored it, not that it never heard it.
        ASSERT_GT(SimRaiseEvent(L"ambrixenv@mic", e.eventId, e.code, e.value), 0) << e.name;
        Settle();
        // The page reads the level from the device again instead of taking it from the event: the
        // events carry values such as 0 or 7, yet the text becomes (5 - 0) / 10 = 50%.
        EXPECT_EQ(e.refreshes ? L"50%" : L"75%", Text(IDC_AMBRIX_LEVEL_TEXT)) << e.name;
        EXPECT_EQ(e.refreshes ? 5 : 7, SliderPosition(IDC_AMBRIX_LEVEL)) << e.name;
        SimSetValue(L"ambrixenv@mic", L"min", L"-10");
        // Changing the range back is as silent as the first change, so a known level event brings
        // the page back to 75% before the next row starts.
        SimRaiseEvent(L"ambrixenv@mic", 2077, 0x80000401, 0);
        Settle();
        ASSERT_EQ(L"75%", Text(IDC_AMBRIX_LEVEL_TEXT));
    }
    Close();
}

// The effects page makes the sub-page's window again each time it is shown: every window
// hears the device through its own sink, and none is left from the window before.
TEST_F(MicAmbrixPage, EveryWindowHearsTheDeviceOnce)
{
    CPageMicAmbrix page;
    Device(kMic, L"mic", nullptr);
    ASSERT_TRUE(page.Init(m_device, nullptr));
    for (int shown = 1; shown <= 2; ++shown) {
        ASSERT_NE(nullptr, Embed(page, IDD_MIC_AMBRIX)) << "window " << shown;
        // The result is the number of callbacks reached. A sink left over from the first window
        // would make it 2 for the second.
        EXPECT_EQ(1, SimRaiseEvent(L"ambrixenv@mic", 2077, 0x80000401, 0)) << "window " << shown;
        Settle();
        Close();
    }
    page.Uninit();
    Settle();
    EXPECT_EQ(0, SimLiveSinks());
}

TEST_F(MicAmbrixPage, UninitLeavesNoSinkAndNoReverb)
{
    CPageMicAmbrix page;
    ASSERT_NE(nullptr, ShowOn(page));
    ASSERT_EQ(1, SimRaiseEvent(L"ambrixenv@mic", 2077, 0x80000401, 0));
    // Uninit runs while the window is still open, so it has to drop the sink itself instead of
    // relying on the window's end.
    page.Uninit();
    Settle();
    EXPECT_FALSE(page.IsReverbAttached());
    EXPECT_EQ(0, SimLiveSinks());
    EXPECT_EQ(0, SimRaiseEvent(L"ambrixenv@mic", 2077, 0x80000401, 0)) << "no callback is registered";
    Close();
}

} // namespace
