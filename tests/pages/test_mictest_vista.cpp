// The microphone test over Core Audio, embedded as the microphone effects page embeds it:
// the device's microphones by their descriptions, the remembered choice, level and mute over
// the endpoint library's stand-in, and monitoring through the host's render endpoint with
// each microphone's own output mute kept aside.
#include "PageHarness.h"

#include <string>
#include <vector>

#include "host/RegApi.h"
#include "pages/mic/PageMicTestVista.h"
#include "resources/resource.h"
#include "sim/LibrarySim.h"

namespace {

const wchar_t kCommonKey[] = L"SOFTWARE\\Norvane Labs\\Common Prop Page";
const wchar_t kMixerSettings[] = L"SOFTWARE\\Norvane Labs\\Norvane Leisurix\\Mixer";
// The last part follows the scenario's device: bus 0 with product 0x1A gives USB1a, the number in
// lower-case hex. The key lies below kMixerSettings, so deleting that tree clears the saved mutes
// too.
const wchar_t kSavedMutes[] = L"SOFTWARE\\Norvane Labs\\Norvane Leisurix\\Mixer\\USB1a";
const wchar_t kRender[] = L"{sim}.spk";
const wchar_t kMic1[] = L"{sim}.mic1";
const wchar_t kMic2[] = L"{sim}.mic2";

// A USB device with the host's render endpoint and four capture endpoints: two microphones
// with an effect each, one without, and a webcam's microphone of another device.
const wchar_t kDevice[] =
    L"device dev bus=0 product=0x1A\n"
    L"device web bus=0 product=0x2B\n"
    L"endpoint spk device=dev\n"
    L"endpoint mic1 device=dev flow=capture\n"
    L"endpoint plain device=dev flow=capture\n"
    L"endpoint cam device=web flow=capture\n"
    L"endpoint mic2 device=dev flow=capture\n"
    L"feature mic1 pitchshift on=0\n"
    L"feature cam pitchshift on=0\n"
    L"feature mic2 silencer on=1\n";

// The first description is quoted here, while the second is inserted as it stands, so a case can
// pass attributes beyond the value, as value="x" fail=0x80070005 does. The microphones that must
// stay out of the list get readable names too, so a missing name cannot be what keeps them out.
std::wstring Descriptions(const wchar_t* first, const wchar_t* second)
{
    return std::wstring(L"property {sim}.mic1 description value=\"") + first + L"\"\n" +
           L"property {sim}.mic2 description " + second + L"\n" +
           L"property {sim}.plain description value=\"No effect\"\n" +
           L"property {sim}.cam description value=\"Webcam\"\n";
}

float Audio(const wchar_t* endpoint, const wchar_t* key)
{
    // The tests use levels and mutes from 0 to 1, so a read that stores nothing leaves -1, which
    // no expectation takes for a real value.
    float value = -1.0f;
    SimGetEndpointAudio(endpoint, key, &value);
    return value;
}

// An absent value reads as "<absent>" and not as an empty string, because an empty name is one
// that can be remembered: one case below writes it. The size is passed in bytes, not characters.
std::wstring Remembered()
{
    wchar_t text[260] = {};
    return CRegApi(HKEY_CURRENT_USER).ReadString(kCommonKey, L"Selected Microphone", L"<absent>", text, sizeof(text))
               ? text
               : L"<absent>";
}

// SetUp notes how many endpoint handles and callbacks are open before a page exists, and TearDown
// expects the same counts again. A test therefore has to close and uninitialise its page, and drop
// any registration it made the simulator keep, before it ends.
class MicTestVistaPage : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        ClearSettings();
        m_handles = SimEndpointHandles();
        m_callbacks = SimEndpointCallbacks();
    }
    void TearDown() override
    {
        // A failed ASSERT leaves the test body before its own Close, so the window is closed here
        // as well, ahead of the comparison of the counts.
        Close();
        EXPECT_EQ(m_handles, SimEndpointHandles()) << "the page closed its handles";
        EXPECT_EQ(m_callbacks, SimEndpointCallbacks()) << "the page unregistered its callbacks";
        ClearSettings();
        PageTest::TearDown();
    }
    static void ClearSettings()
    {
        CRegApi(HKEY_CURRENT_USER).DeleteKeyTree(kCommonKey);
        CRegApi(HKEY_CURRENT_USER).DeleteKeyTree(kMixerSettings);
    }

    // The order matters: Device creates the endpoints that the Core Audio statements then name,
    // and the page has its render endpoint and device before Embed makes the window that shows
    // them. The extra statements join the device scenario, not the descriptions. The page stays
    // the caller's, who closes and uninitialises it.
    HWND ShowPage(CPageMicTestVista& page, const std::wstring& descriptions, const wchar_t* extra = L"")
    {
        Device((std::wstring(kDevice) + extra).c_str(), L"dev", L"spk");
        CoreAudio(descriptions.c_str());
        page.SetEndpointId(kRender, L"");
        page.SetDevice(m_device, m_endpoint);
        return Embed(page, IDD_MIC_TEST_VISTA);
    }
    // The effects page's teardown, and a fresh simulator for the next case.
    void Finish(CPageMicTestVista& page)
    {
        // The window goes first, then what the page holds, then the host's references, so that
        // nothing still uses the simulator's objects when SimReset takes them away.
        Close();
        page.Uninit();
        ReleaseHost();
        ASSERT_TRUE(SimReset());
        ClearSettings();
    }

private:
    LONG m_handles = 0;
    LONG m_callbacks = 0;
};

TEST_F(MicTestVistaPage, ListsTheDevicesMicrophonesAndSelectsTheRememberedOne)
{
    // A remembered name is compared without regard to case, so FRONT MIC finds Front Mic, and the
    // last equal entry wins. Without a match the first entry is selected. An empty remembered name
    // is a name like any other: it matches the entry whose description could not be read, index 1.
    const struct {
        const char* name;
        const wchar_t* remembered;  // NULL: none
        const wchar_t* second;      // the second microphone's description statement
        std::vector<std::wstring> entries;
        int selected;
    } cases[] = {
        {"two equal names: the later", L"FRONT MIC", L"value=\"Front Mic\"", {L"Front Mic", L"Front Mic"}, 1},
        {"the remembered name is gone: the first", L"Rear Mic", L"value=\"Line Mic\"", {L"Front Mic", L"Line Mic"}, 0},
        {"nothing remembered", nullptr, L"value=\"Line Mic\"", {L"Front Mic", L"Line Mic"}, 0},
        {"an unreadable description: listed unnamed", L"", L"value=\"x\" fail=0x80070005", {L"Front Mic", L""}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // NULL leaves the registry value absent, which is a different case from writing an empty
        // one.
        if (c.remembered) {
            ASSERT_TRUE(CRegApi(HKEY_CURRENT_USER).WriteString(kCommonKey, L"Selected Microphone", c.remembered));
        }
        CPageMicTestVista page;
        // The two microphones differ in both level and mute, so the slider and the check box each
        // tell which one the page reads, even where the names are equal.
        ASSERT_NE(nullptr, ShowPage(page, Descriptions(L"Front Mic", c.second),
                                    L"epaudio {sim}.mic1 volume=0.25 mute=1\nepaudio {sim}.mic2 volume=0.75\n"));
        EXPECT_EQ(c.entries, Entries(IDC_MICTEST_MICROPHONE));
        EXPECT_EQ(c.selected, Selection(IDC_MICTEST_MICROPHONE));
        EXPECT_EQ(c.selected == 0 ? 25 : 75, SliderPosition(IDC_MICTEST_VOLUME)) << "the chosen microphone's volume";
        EXPECT_EQ(c.selected == 0, Checked(IDC_MICTEST_MUTE));
        EXPECT_EQ(StringOf(IDS_MICTEST_START), Text(IDC_MICTEST_MONITOR));

        // Choosing writes the entry's name, and the level and mute follow the choice.
        Choose(IDC_MICTEST_MICROPHONE, 1 - c.selected);
        // In the first case both entries read Front Mic, so the name cannot tell which was chosen.
        // The level can: moving from index 1 to index 0 must show 25 and a checked mute, the state
        // of mic1.
        EXPECT_EQ(c.entries[size_t(1 - c.selected)], Remembered());
        EXPECT_EQ(c.selected == 0 ? 75 : 25, SliderPosition(IDC_MICTEST_VOLUME));
        EXPECT_EQ(c.selected != 0, Checked(IDC_MICTEST_MUTE));
        Finish(page);
    }
}

// The only capture endpoint has no effect, so it does not count as one of the page's microphones.
// The page must still open with an empty list, no selection and the slider at 0, and a click on
// the button must do nothing.
TEST_F(MicTestVistaPage, WithoutAMicrophoneNothingIsListedOrSwitched)
{
    CPageMicTestVista page;
    Device(L"device dev bus=0\nendpoint spk device=dev\nendpoint plain device=dev flow=capture\n", L"dev", L"spk");
    page.SetEndpointId(kRender, L"");
    page.SetDevice(m_device, m_endpoint);
    ASSERT_NE(nullptr, Embed(page, IDD_MIC_TEST_VISTA));
    EXPECT_TRUE(Entries(IDC_MICTEST_MICROPHONE).empty());
    EXPECT_EQ(-1, Selection(IDC_MICTEST_MICROPHONE));
    EXPECT_EQ(0, SliderPosition(IDC_MICTEST_VOLUME));
    Click(IDC_MICTEST_MONITOR);
    // The pattern stops after the opening of an endpoint id, so it would count a start for
    // whichever endpoint the page might have picked.
    EXPECT_EQ(0, LogCount(L"QZStartGlobalMonitorAudioInputEndpoint({sim}")) << "no microphone to monitor";
    Close();
    page.Uninit();
}

TEST_F(MicTestVistaPage, FollowsOtherProgramsButNotItsOwnVolume)
{
    CPageMicTestVista page;
    ASSERT_NE(nullptr, ShowPage(page, Descriptions(L"Front Mic", L"value=\"Line Mic\"")));
    const HWND slider = Control(IDC_MICTEST_VOLUME);

    // With the log emptied, the write counted below can only come from the slide.
    SimClearCallLog();
    Slide(IDC_MICTEST_VOLUME, 30);
    EXPECT_EQ(0.3f, Audio(kMic1, L"volume"));
    // The log shows the float nearest to 0.3 with nine digits. One write is enough and more are
    // allowed, since a single slide may report several positions.
    EXPECT_LT(0, LogCount(L"QZSetMasterVolume({sim}.mic1,1,0.300000012,{1A457C1F-BE34-4F63-9702-A30056964AA0})"))
        << "written with the volume's context";
    // Were the page's own change shown again, the slider would go back to 30.
    SendMessageW(slider, TBM_SETPOS, TRUE, 77);
    // TBM_SETPOS moves the thumb without notifying the parent, so the endpoint still holds 0.3
    // while the slider shows 77. Settle lets a pending notice arrive, and only an echo could bring
    // back 30.
    Settle();
    EXPECT_EQ(77, SliderPosition(IDC_MICTEST_VOLUME)) << "its own volume change is not echoed";

    ASSERT_TRUE(SimSetEndpointAudio(kMic1, L"volume", 0.6f));
    ASSERT_TRUE(SimSetEndpointAudio(kMic1, L"mute", 1.0f));
    Settle();
    EXPECT_EQ(60, SliderPosition(IDC_MICTEST_VOLUME)) << "another program's volume";
    EXPECT_TRUE(Checked(IDC_MICTEST_MUTE));
    // The level of mic2 changes while mic1 is selected; a page that took any microphone's notice
    // would show 10.
    ASSERT_TRUE(SimSetEndpointAudio(kMic2, L"volume", 0.1f));
    Settle();
    EXPECT_EQ(60, SliderPosition(IDC_MICTEST_VOLUME)) << "another microphone's change is not this one's";

    Click(IDC_MICTEST_MUTE);
    // The other program had set the mute to 1, and the click starts from that shown state. A page
    // that had missed the notice would write 1 again.
    EXPECT_EQ(0.0f, Audio(kMic1, L"mute"));

    // Monitoring switched by another program shows through the hidden window.
    ASSERT_TRUE(SimSetInputMonitoring(kMic1, kRender, TRUE));
    Settle();
    EXPECT_EQ(StringOf(IDS_MICTEST_STOP), Text(IDC_MICTEST_MONITOR));
    ASSERT_TRUE(SimSetInputMonitoring(kMic1, kRender, FALSE));
    Settle();
    EXPECT_EQ(StringOf(IDS_MICTEST_START), Text(IDC_MICTEST_MONITOR));

    Close();
    page.Uninit();
    EXPECT_EQ(nullptr, FindWindowW(nullptr, L"MonCallbackMicTest")) << "the hidden window is gone";
}

TEST_F(MicTestVistaPage, ClosingStopsEveryMonitoredMicrophoneWithItsOwnMute)
{
    CPageMicTestVista page;
    ASSERT_NE(nullptr, ShowPage(page, Descriptions(L"Front Mic", L"value=\"Line Mic\""),
                                L"epaudio {sim}.mic1 outmute=1\nepaudio {sim}.mic2 outmute=0\n"));
    // Two microphones are monitored at once, with different mutes beforehand: mic1 has 1 and mic2
    // has 0. Each start saves the mute it finds and then mutes the output, and choosing another
    // microphone does not stop the first.
    Click(IDC_MICTEST_MONITOR);
    EXPECT_EQ(StringOf(IDS_MICTEST_STOP), Text(IDC_MICTEST_MONITOR));
    EXPECT_TRUE(SimInputMonitorActive(kMic1, kRender));
    EXPECT_EQ(1, LogCount(L"QZStartGlobalMonitorAudioInputEndpoint({sim}.mic1,{sim}.spk,0xFFFFFFFF) = 0x00000000"));
    Choose(IDC_MICTEST_MICROPHONE, 1);
    EXPECT_EQ(StringOf(IDS_MICTEST_START), Text(IDC_MICTEST_MONITOR)) << "the second microphone is not monitored";
    Click(IDC_MICTEST_MONITOR);
    EXPECT_TRUE(SimInputMonitorActive(kMic2, kRender));
    const CRegApi registry(HKEY_CURRENT_USER);
    // The default 0xDEAD is neither mute state, so a value that was not saved fails instead of
    // passing for 0 or 1.
    EXPECT_EQ(1u, registry.ReadDword(kSavedMutes, L"MicPlaybackMute_{sim}.mic1", 0xDEAD));
    EXPECT_EQ(0u, registry.ReadDword(kSavedMutes, L"MicPlaybackMute_{sim}.mic2", 0xDEAD));
    EXPECT_EQ(1.0f, Audio(kMic1, L"outmute"));
    EXPECT_EQ(1.0f, Audio(kMic2, L"outmute")) << "muted while monitored";

    // Nothing was stopped by a click, and mic1 is no longer the selected one, so the page has to
    // stop more than its current choice.
    Close();
    page.Uninit();
    EXPECT_FALSE(SimInputMonitorActive(kMic1, kRender));
    EXPECT_FALSE(SimInputMonitorActive(kMic2, kRender));
    EXPECT_EQ(1.0f, Audio(kMic1, L"outmute")) << "each microphone gets its own mute back";
    EXPECT_EQ(0.0f, Audio(kMic2, L"outmute"));
}

// A stop that cannot tell whether a microphone is monitored, or cannot give it its mute
// back, says so; that microphone stays monitored and muted, and the next stop gives it back.
TEST_F(MicTestVistaPage, AStopThatCannotGiveTheMuteBackSaysSoAndTheNextOneDoes)
{
    for (const wchar_t* refused : {L"QZGetGlobalMonitorAudioInputEndpointStatus",
                                   L"QZSetMuteForTheOutputVolumeOfAudioInputEndpoint"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(refused)));
        CPageMicTestVista page;
        ASSERT_NE(nullptr, ShowPage(page, Descriptions(L"Front Mic", L"value=\"Line Mic\""),
                                    L"epaudio {sim}.mic1 outmute=0\n"));
        Click(IDC_MICTEST_MONITOR);
        ASSERT_EQ(1.0f, Audio(kMic1, L"outmute"));
        // The failure applies once and is injected after the start, so it meets the stop and
        // leaves the start's own muting alone. The second stop then finds the library answering
        // again.
        ASSERT_TRUE(SimInjectFailure(refused, -1, SIM_QZ_NO_RESPONSE, 1));
        EXPECT_FALSE(page.StopAllMonitoring());
        EXPECT_TRUE(SimInputMonitorActive(kMic1, kRender));
        EXPECT_EQ(1.0f, Audio(kMic1, L"outmute"));
        EXPECT_TRUE(page.StopAllMonitoring()) << "the next stop";
        EXPECT_FALSE(SimInputMonitorActive(kMic1, kRender));
        EXPECT_EQ(0.0f, Audio(kMic1, L"outmute"));
        Finish(page);
    }
}

// A click that stops the monitoring but cannot give the mute back keeps the saved mute in
// force: a later start does not save the mute that monitoring left over it, and the next
// stop, or the page's close, gives the user's own back.
TEST_F(MicTestVistaPage, AMuteThatDidNotComeBackStaysSavedForTheNextStop)
{
    // Both rounds bring the output to a mute of 1 with 0 saved. The first then starts and stops
    // again, the second closes the page.
    for (bool again : {true, false}) {
        SCOPED_TRACE(again ? "started and stopped again" : "the page closed");
        CPageMicTestVista page;
        ASSERT_NE(nullptr, ShowPage(page, Descriptions(L"Front Mic", L"value=\"Line Mic\""),
                                    L"epaudio {sim}.mic1 outmute=0\n"));
        Click(IDC_MICTEST_MONITOR);
        ASSERT_EQ(1.0f, Audio(kMic1, L"outmute"));
        ASSERT_TRUE(SimInjectFailure(L"QZSetMuteForTheOutputVolumeOfAudioInputEndpoint", -1, SIM_QZ_NO_RESPONSE, 1));
        Click(IDC_MICTEST_MONITOR);
        ASSERT_FALSE(SimInputMonitorActive(kMic1, kRender));
        ASSERT_EQ(1.0f, Audio(kMic1, L"outmute")) << "the mute did not come back";
        if (again) {
            // The output's mute is 1 now, left over from monitoring. Were this start to save it,
            // the following stop would give back 1 instead of the user's 0.
            Click(IDC_MICTEST_MONITOR);
            EXPECT_TRUE(SimInputMonitorActive(kMic1, kRender));
            Click(IDC_MICTEST_MONITOR);
        } else {
            Close();
            page.Uninit();
        }
        EXPECT_FALSE(SimInputMonitorActive(kMic1, kRender));
        EXPECT_EQ(0.0f, Audio(kMic1, L"outmute")) << "the user's own mute is back";
        // After the closing round this closes and uninitialises the page a second time, so both
        // calls have to bear being repeated.
        Finish(page);
    }
}

TEST_F(MicTestVistaPage, AFailedSwitchShowsWhatTheLibrarySays)
{
    CPageMicTestVista page;
    ASSERT_NE(nullptr, ShowPage(page, Descriptions(L"Front Mic", L"value=\"Line Mic\""),
                                L"epaudio {sim}.mic1 outmute=0\n"));
    // Only the first start is refused, so the same button serves for the failed attempt and for
    // the one that works.
    ASSERT_TRUE(SimInjectFailure(L"QZStartGlobalMonitorAudioInputEndpoint", -1, 5, 1));
    Click(IDC_MICTEST_MONITOR);
    EXPECT_FALSE(SimInputMonitorActive(kMic1, kRender));
    EXPECT_EQ(StringOf(IDS_MICTEST_START), Text(IDC_MICTEST_MONITOR)) << "the caption is read back";
    EXPECT_EQ(0.0f, Audio(kMic1, L"outmute")) << "a start that failed leaves the output as it was";
    Click(IDC_MICTEST_MONITOR);
    EXPECT_TRUE(SimInputMonitorActive(kMic1, kRender)) << "the next click starts, as the caption said";
    Click(IDC_MICTEST_MONITOR);
    EXPECT_EQ(0.0f, Audio(kMic1, L"outmute")) << "stopping gives back the mute it had before both starts";
    Close();
    page.Uninit();
}

// The library may keep a registration whose unregister it refused and call it later: the
// call reaches neither the page for a microphone it no longer shows nor a page that is gone.
TEST_F(MicTestVistaPage, ACallbackTheLibraryKeptReachesNoPageThatIsGone)
{
    // The counter is declared outside the block so that it outlives the page and can still count
    // posts after Destroy.
    CMessageCounter posts(CPageMicTestVista::WM_MICTEST_VOLUME);
    {
        CPageInStorage<CPageMicTestVista> page;
        ASSERT_NE(nullptr, ShowPage(*page, Descriptions(L"Front Mic", L"value=\"Line Mic\""),
                                    L"epaudio {sim}.mic1 volume=0.25\nepaudio {sim}.mic2 volume=0.75\n"));
        // Choosing mic2 makes the page unregister from mic1. With that refused, the library still
        // calls the old registration when mic1 changes, and a page that believed it would show 40.
        ASSERT_TRUE(SimInjectFailure(L"QZUnregisterVolumeCallback", -1, SIM_QZ_NO_RESPONSE, 1));
        Choose(IDC_MICTEST_MICROPHONE, 1);
        ASSERT_EQ(75, SliderPosition(IDC_MICTEST_VOLUME));
        ASSERT_TRUE(SimSetEndpointAudio(kMic1, L"volume", 0.4f));
        Settle();
        EXPECT_EQ(75, SliderPosition(IDC_MICTEST_VOLUME)) << "the microphone chosen before is not shown";

        Close();
        // Injected after Close, so the refusal meets the unregistering that Destroy brings about
        // and the registration for mic2 is kept as well.
        ASSERT_TRUE(SimInjectFailure(L"QZUnregisterVolumeCallback", -1, SIM_QZ_NO_RESPONSE, 1));
        page.Destroy(posts.get());
    }
    ASSERT_TRUE(SimSetEndpointAudio(kMic1, L"volume", 0.5f));
    ASSERT_TRUE(SimSetEndpointAudio(kMic2, L"volume", 0.6f));
    Settle();
    EXPECT_EQ(0, posts.Count()) << "posts through the page that is gone";
    // One registration is left from the change of microphone and one from the page's end. Dropping
    // them here also brings the callback count back to what TearDown expects.
    EXPECT_EQ(2, SimDropEndpointCallbacks()) << "the registrations the library kept";
}

} // namespace
